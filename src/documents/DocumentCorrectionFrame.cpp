/*
 * Lists the documents of a date range, shows the lines of the current one, and reverses or prints
 * on request. A derived window hands its texts, columns, procedure and print function to
 * buildFrame, which must run first because the panes, both grids and the date pickers are set
 * there. After that, readList asks the derived window's listQuery what to load, and
 * currentDocumentChanged fills the lower grid through linesQuery. The free functions supply column
 * sets that the windows can put into their setup.
 */
#include "documents/DocumentCorrectionFrame.h"

#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QToolBar>

using namespace Qt::StringLiterals;

QString CorrectionAmountFormat()
{
    return AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
}

QList<WzGridColumn> InCorrectionListColumns(const QString &numberCaption)
{
    return {ReadOnlyColumn(u"RCKDH0"_s, numberCaption, 100),
            ReadOnlyColumn(u"RCKBMC"_s, u"入库类型"_s, 80),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            YmdColumn(u"QRRQ00"_s, u"确认日期"_s, 80),
            ReadOnlyColumn(u"CGYGXM"_s, u"采购员"_s, 70),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160)};
}

QList<WzGridColumn> OutLineItemColumns()
{
    // There is no money total here: the name column carries the footer label, GG0000 the row
    // count, and a caller appends its own summed amount column.
    return {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        WithFooter(ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 80), FooterKind::Count),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
        ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 100),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 69),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
    };
}

QList<WzGridColumn> OutCorrectionLineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns = OutLineItemColumns();
    columns << WithFooter(NumberColumn(u"CKZJE0"_s, u"出库金额"_s, 80, amountFormat), FooterKind::Sum)
            << ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80)
            << NumberColumn(u"YXQ000"_s, u"有效期"_s, 60);
    columns << ExtFieldColumns();
    // The extra columns come before this hidden one, so its position shifts with the length of
    // ExtFieldColumns; it is better found by field name than by index.
    columns << HiddenColumn(ReadOnlyColumn(u"RCKMXH"_s, u"明细号"_s, 60));
    return columns;
}

QList<WzGridColumn> OutCorrectionListColumns(const QString &numberCaption)
{
    return {ReadOnlyColumn(u"RCKDH0"_s, numberCaption, 100),
            ReadOnlyColumn(u"SHBMMC"_s, u"接受科室"_s, 120),
            ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 80),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80), ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
}

DocumentCorrectionFrame::~DocumentCorrectionFrame() = default;

void DocumentCorrectionFrame::buildFrame(const CorrectionFrameSetup &setup)
{
    // These are copied because setup is only borrowed for this call, while the button handlers
    // need the values at every later click.
    m_noLineMessage = setup.noLineMessage;
    m_procedure = setup.procedure;
    m_print = setup.print;
    setLineGridKeys(setup.lineGridKeys);

    QToolBar *toolBar = MakeWindowToolBar(this);
    using Frame = DocumentCorrectionFrame;
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"更正(&Q)"_s, this, &Frame::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &Frame::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &Frame::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &Frame::TBtnExitClick);

    QWidget *header = makeDatesHeader(setup.heading, setup.dateCaption, setup.outDocumentNames);
    // The hook is optional, and calling an empty std::function would throw. Its row argument is
    // null if the header's layout is not a QHBoxLayout.
    if (setup.extendHeader)
        setup.extendHeader(header, qobject_cast<QHBoxLayout *>(header->layout()));

    // The callback dereferences m_panes, which is assigned only once MakeReversalPanes has
    // returned, so it must not fire during that call.
    m_panes = MakeReversalPanes(this, toolBar, setup.listColumns, setup.lineColumns,
                                [this] { currentDocumentChanged(); });
    // The base class reaches the grids through these two pointers, and its FormShow and
    // FormKeyDown use m_lines, so they must be set before the window is shown.
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    if (setup.outDocumentNames) {
        m_list->setObjectName(u"DBGridEhWCKD"_s);
        m_lines->setObjectName(u"DBGridEhWCKMX"_s);
    }
    m_panes->layOut(this, toolBar, header);
}

void DocumentCorrectionFrame::FormActivate()
{
    DocumentDatesFrame::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void DocumentCorrectionFrame::readList()
{
    const WzParameters &params = wzParams();
    const DocumentListDates dates = ListQueryDates(m_start->date(), m_end->date());
    const std::optional<DocumentListQuery> query
        = listQuery(dates, ReversalCutOffDate(DocumentDataModule().dbHis(), params));
    // Without a query both grids keep what they show.
    if (!query)
        return;
    m_panes->docs->read(*query);
    // An empty list has no row to become current, so the lines are updated by hand here; otherwise
    // those of an earlier document could stay on screen.
    if (m_panes->docs->rowCount() == 0)
        currentDocumentChanged();
}

void DocumentCorrectionFrame::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    m_panes->showLinesOf(doc.id, [this](qint64 id) { return linesQuery(id); });
}

bool DocumentCorrectionFrame::currentIsReversal() const
{
    return CurrentDocumentIsReversal(*m_panes);
}

void DocumentCorrectionFrame::TBtnConfirmClick()
{
    // The list is read again only after a successful reversal; on false it stays as it was.
    if (ReverseChosenLines(*m_panes, m_procedure, m_noLineMessage, m_print))
        TBtnRefreshClick();
}

void DocumentCorrectionFrame::TBtnRefreshClick()
{
    m_panes->reread([this] { readList(); });
}

void DocumentCorrectionFrame::TBtnPrintClick()
{
    if (m_list->gridModel()->rowCount() == 0)
        return;
    const FlowDocument doc = m_panes->currentDocument();
    // An id of 0 is the default of FlowDocument and stands for no document. The second argument
    // tells the print a reversal from an ordinary document: reversal 512 gives m_print("512", 1).
    if (doc.id != 0)
        m_print(QString::number(doc.id), currentIsReversal() ? 1 : 0);
}

