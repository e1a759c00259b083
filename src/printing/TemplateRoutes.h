#pragma once

#include "printing/TemplatePrint.h"

#include <QString>
#include <QtGlobal>

// The template prints of documents: the statements handed to the print-template engine.
// Every value enters them bound: the document id, and the texts computed here (the
// category breakdown and the totals), which stand before the view's columns.

struct TemplatePrintJob
{
    TemplateStatement master; // one row: the document's header
    TemplateStatement detail; // its lines
    QString mode;          // "0" preview, any other text prints at once
    QString templateNo;    // the CustomFormatFlags entry as it is
};

// The detail views of the document kinds.
inline constexpr char16_t kStockInDetailView[] = u"VW_WZ_RCK000_DSQL_RK";
inline constexpr char16_t kStockOutDetailView[] = u"VW_WZ_RCK000_DSQL_CK";
inline constexpr char16_t kLossDetailView[] = u"VW_WZ_RCK000_DSQL_BS";

// A stock-movement document: the master row QZ0000 ("其中：" + breakdown + ")"), QZ0001
// (breakdown + ")"), ZJEXX0 (the total with 2 decimals), ZJEDX0 (the total in Chinese
// capitals, "-" before a negative one), then every column of VW_WZ_RCK000_MSQL; the
// detail rows ZJE000 as text with the decimals of amounts, then every column of the
// detail view, in line order. Reads the breakdown; throws DbError.
TemplatePrintJob DocumentTemplateJob(qint64 docId, const QString &detailView,
                                     const QString &mode, const QString &templateNo,
                                     int amountDecimals);
// A purchase plan by its number: VW_WZ_CGJH00_MSQL and its lines VW_WZ_CGJH00_DSQL in
// CGMXID order.
TemplatePrintJob PlanTemplateJob(qint64 planNo, const QString &mode, const QString &templateNo);

// Hands the job to the print-template engine (PrintByTemplate).
void RunTemplatePrint(const TemplatePrintJob &job);

// The total of a document as the template prints write it: in figures with 2 decimals,
// and in Chinese capitals with "-" in front of a negative amount.
struct TotalTexts
{
    QString figures;
    QString words;
};
TotalTexts DocumentTotalTexts(qint64 tenThousandths);
