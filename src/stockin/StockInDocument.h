#pragma once

#include "stockin/StockInLine.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class QSqlRecord;
class SqlSession;

// The header of a stock-in document as the input window shows it (VW_WZ_RCK000),
// every value as trimmed text.
struct StockInHeader
{
    QString RCKID0;
    QString RCKDH0; // number
    QString RCKLX0; // type code
    QString RCKBMC; // type name
    QString KFBMBH; // storeroom
    QString CGYGBH; // buyer
    QString CGYGXM; // buyer's name
    QString FHBMBH; // supplier id, empty when the name was typed
    QString FHBMMC; // supplier name as entered
    QString QRRQBC; // stock-in date chosen in site variant "3"
    QString ZTBZ00;
    QString KDRQ00;

    static StockInHeader fromRecord(const QSqlRecord &record);
};

// The document while it is an unconfirmed stock-in (direction '1', status '1') of any
// storeroom; nothing when it is gone, confirmed or not a stock-in.
std::optional<StockInHeader> LoadStockInHeader(SqlSession &db, const QString &docId);
// Its lines in the package view, in the order they were saved.
std::vector<StockInLine> LoadStockInLines(SqlSession &db, const QString &docId);
// The unconfirmed stock-ins of a storeroom, oldest first: what 上一单 and 下一单 step
// through; the last one is what the window shows when it has no document of its own.
QList<qint64> UnconfirmedStockIns(SqlSession &db, qint64 storeroom);
