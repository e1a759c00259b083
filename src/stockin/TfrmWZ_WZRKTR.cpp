/*
 * Fits the shared correction frame to stock-ins by giving it captions, columns, a print routine
 * and two queries. The constructor collects the fixed parts in a setup and passes it to
 * buildFrame; the overrides build the queries for the document list and for the lines of one
 * document.
 */
#include "stockin/TfrmWZ_WZRKTR.h"

#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/GridColumn.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/DocumentPrints.h"
#include "stockin/StockInReversal.h"

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> reversalLineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns = StockInLineHeadColumns();
    columns << QList<WzGridColumn> {
        ReadOnlyColumn(u"WZLBMC"_s, u"类型"_s, 80),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"CGJ000"_s, u"单价(元)"_s, 69),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
        WithFooter(NumberColumn(u"ZJE000"_s, u"入库金额"_s, 80, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
        NumberColumn(u"YXQ000"_s, u"有效期"_s, 60),
    };
    // The site's extension fields follow the fixed columns, and the hidden line number RCKMXH
    // comes last.
    columns << ExtFieldColumns();
    columns << HiddenColumn(ReadOnlyColumn(u"RCKMXH"_s, u"明细号"_s, 60));
    return columns;
}

} // namespace

TfrmWZ_WZRKTR::TfrmWZ_WZRKTR(QWidget *parent)
    : DocumentCorrectionFrame(u"frmWZ_WZRKTR"_s, u"入库单更正"_s, parent)
{
    CorrectionFrameSetup setup;
    setup.heading = u"入 库 单 更 正"_s;
    setup.dateCaption = u"入库日期"_s;
    setup.listColumns = InCorrectionListColumns(u"入库单号"_s);
    setup.lineColumns = reversalLineColumns(CorrectionAmountFormat());
    setup.noLineMessage = NoReversalLineMessage();
    setup.print = PrintStockInNote;
    // The setup has to be complete at this point, since this call builds the frame from it.
    buildFrame(setup);
}

TfrmWZ_WZRKTR::~TfrmWZ_WZRKTR() = default;

std::optional<DocumentListQuery> TfrmWZ_WZRKTR::listQuery(const DocumentListDates &dates,
                                                          const QString &cutOff) const
{
    // Department and site parameter are read on each call, not stored when the window is built.
    return ReversalListQuery(session().DeptId, dates, cutOff, wzParams().WZ_YQRWSH_GZCZ);
}

DocumentListQuery TfrmWZ_WZRKTR::linesQuery(qint64 docId) const
{
    return ReversalLinesQuery(docId);
}
