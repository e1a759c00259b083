/*
 * Supplies the return-specific parts of the shared correction window: captions, columns, printing
 * and the two queries. The base class drives the flow and calls listQuery and linesQuery when it
 * needs them, both built from rules shared with the other return windows.
 */
#include "returns/TfrmWZ_WZTKTR.h"

#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "printing/DocumentPrints.h"
#include "returns/ReturnListColumns.h"
#include "returns/ReturnListFlow.h"

using namespace Qt::StringLiterals;

TfrmWZ_WZTKTR::TfrmWZ_WZTKTR(QWidget *parent)
    : DocumentCorrectionFrame(u"frmWZ_WZTKTR"_s, u"退库单更正"_s, parent)
{
    CorrectionFrameSetup setup;
    setup.heading = u"退 库 单 更 正"_s;
    setup.dateCaption = u"退库日期"_s;
    setup.listColumns = InCorrectionListColumns(u"退库单号"_s);
    setup.lineColumns = ReturnReversalLineColumns(CorrectionAmountFormat());
    setup.noLineMessage = NoReturnLineChosenMessage();
    setup.print = PrintStockInNote;
    buildFrame(setup);
}

TfrmWZ_WZTKTR::~TfrmWZ_WZTKTR() = default;

void TfrmWZ_WZTKTR::FormShow()
{
    m_mode = ReturnWindowMode(this, wzParams().WZ_WZTKZHTKXS);
    if (!m_mode)
        return;
    // The mode must be set before the base class runs, because listQuery gives no query without
    // it.
    DocumentCorrectionFrame::FormShow();
    ApplyReturnUnitColumns(*m_lines, *m_mode);
    // The same columns serve both modes: captions speak of stock-in when the mode works in
    // packages, and of stock-out otherwise.
    const bool packages = m_mode->packages();
    SetGridFieldCaption(*m_list, u"RCKBMC"_s, packages ? u"入库类型"_s : u"出库类型"_s);
    SetGridFieldCaption(*m_list, u"RCKDH0"_s, packages ? u"入库单号"_s : u"出库单号"_s);
}

std::optional<DocumentListQuery> TfrmWZ_WZTKTR::listQuery(const DocumentListDates &dates,
                                                          const QString &cutOff) const
{
    if (!m_mode)
        return std::nullopt;
    return ReturnReversalListQuery(*m_mode, session().DeptId, dates, cutOff,
                                   wzParams().WZ_YQRWSH_GZCZ);
}

DocumentListQuery TfrmWZ_WZTKTR::linesQuery(qint64 docId) const
{
    return ReturnLinesQuery(docId);
}
