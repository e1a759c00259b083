#pragma once

#include "components/GridColumn.h"

#include <QList>
#include <QString>
#include <QVariantList>

class QStandardItemModel;
class SqlSession;

// The lines of price adjustments as the confirmation and query windows show them: the
// rows of VW_WZ_PCTJMX with the differences and totals of PriceAdjustLineTotals.

// The price columns' format by the amount decimals ("0.0000", "0.000", "0.00").
QString PriceAdjustPriceFormat(int decimals);

// The lines grid of the confirmation window (DBGridEh2), TJLSH0 and KCID00 hidden.
QList<WzGridColumn> PriceAdjustConfirmLineColumns(int decimals);
// The grid of the query window (DBGridEh1), KCID00 hidden.
QList<WzGridColumn> PriceAdjustQueryColumns(int decimals);

// Reads the rows of sql into the model: every column of the read, named by its field,
// then CGJCJ0, LSJCJ0, CGZJE0, LSZJE0, XCGZJE and XLSZJE. Throws DbError, leaving the
// model as it was.
void ReadPriceAdjustLines(QStandardItemModel &model, SqlSession &db, const QString &sql,
                          const QVariantList &params, int decimals);

// The open adjustments of the storeroom entered in the range ('YYYYMMDD', inclusive, as
// given), in id order: the confirmation window's list.
QString OpenPriceAdjustListSql();
// The lines of one adjustment.
QString PriceAdjustLinesSql();
// The lines of the storeroom's adjustments confirmed in the range, each line once.
QString ConfirmedPriceAdjustLinesSql();
