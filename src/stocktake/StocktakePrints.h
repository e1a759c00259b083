#pragma once

#include "printing/BandedReport.h"

#include <QPair>
#include <QString>
#include <QtGlobal>

class SqlSession;

// The stocktake prints: the number texts their columns show, the rows of each layout and
// the count sheet's signature row. The layouts are the files "TfrmWZ_PDDDY" (count
// sheet), "TfrmWZ_PDSYDY" and its site forms "_VY" (site "3") and "_VZ" (site "4"),
// "TfrmWZ_PDPYDY" (gains), "TfrmWZ_PDPKDY" (losses) and "TfrmWZ_PDHZDY" (summary).

// A quantity or price as the count sheet and the P&L tables show it: zero or empty
// prints blank, a value between -1 and 1 with its leading zero ("0.5"), others plainly.
QString QuantityText(const QString &value);
// The plain number text without the leading zero (0.5 -> ".5", -0.5 -> "-.5"); zero
// prints "0", or blank with blankZero; empty stays empty.
QString PlainNumberText(const QString &value, bool blankZero = false);
// An amount of the P&L tables: "%10.4f", "%9.3f" or "%8.2f" by WZ_SYDJJEBLSWXS ("4",
// "3", anything else); empty prints as zero.
QString PrintAmountText(const QString &value, const QString &WZ_SYDJJEBLSWXS);
// An amount of the summary: three decimals, at least one digit before the point.
QString SummaryAmountText(const QString &value);

// The count sheet's lines (sheet 0: none, the empty count sheet), by line, without
// those of zero book quantity when skipZeroBook.
ReportDataset CountSheetRows(SqlSession &db, qint64 sheetId, bool skipZeroBook);

enum class ProfitLossForm {
    Default, // total row first
    Gains, // lines and total of gains only
    Losses, // lines and total of losses only
    Site3, // numbered lines with their reason, total row first
    Site4, // no category column, total row last
};
// The P&L rows of a sheet with the total row (name "合计："); hideZero leaves out lines
// whose book and counted quantities are both zero (the total still sums every line).
ReportDataset ProfitLossRows(SqlSession &db, qint64 sheetId, ProfitLossForm form, bool hideZero,
                             const QString &WZ_SYDJJEBLSWXS);
// The layout file of a P&L form.
QString ProfitLossLayout(ProfitLossForm form);
// The P&L form of the site variant WZ_YYGXH ("3", "4", else the default).
ProfitLossForm ProfitLossFormOfSite(const QString &WZ_YYGXH);
// The first two footer signatures of the default P&L table as the query window prints
// it: "仓库主管:" and "监盘人:" for site "9", else "审批人:" and "复核人:".
QPair<QString, QString> QueryProfitLossSignatures(const QString &WZ_YYGXH);

// The summary's rows of a run of SP_WZ_PDHZDY; hideZero leaves out rows whose amount
// before and counted amount are both zero.
ReportDataset SummaryRows(SqlSession &db, qint64 runId, bool hideZero);

// The count sheet's signature row: with full off, "院长：", "财务：" and "监盘人：" are
// hidden, "主管：", "仓管：" and "盘点人：" move left into their places, "科主任：" stays
// where it is and the page number moves left by the width the row lost.
void ApplySignatureRow(BandedReport &report, bool full);

// The name column of the count sheet wrapped by its GBK bytes to the label's width.
void WrapCountSheetNames(ReportDataset &rows, const BandedLayout &layout);
