#include "stockin/TfrmWZ_WZRKTR.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "printing/DocumentPrints.h"
#include "components/GridColumn.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "stockin/StockInFlow.h"
#include "stockin/StockInFlowLists.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "stockin/StockInReversal.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> reversalListColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"入库单号"_s, 100),
            ReadOnlyColumn(u"RCKBMC"_s, u"入库类型"_s, 80),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            YmdColumn(u"QRRQ00"_s, u"确认日期"_s, 80),
            ReadOnlyColumn(u"CGYGXM"_s, u"采购员"_s, 70),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160)};
}

QList<WzGridColumn> reversalLineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 80), FooterKind::Text, u"合计："_s),
        WithFooter(YmdColumn(u"FPRQ00"_s, u"发票日期"_s, 70), FooterKind::Count),
        ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 63),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
        ReadOnlyColumn(u"WZLBMC"_s, u"类型"_s, 80),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"CGJ000"_s, u"单价(元)"_s, 69),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
        WithFooter(NumberColumn(u"ZJE000"_s, u"入库金额"_s, 80, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
        NumberColumn(u"YXQ000"_s, u"有效期"_s, 60),
    };
    columns << ExtFieldColumns();
    columns << HiddenColumn(ReadOnlyColumn(u"RCKMXH"_s, u"明细号"_s, 60));
    return columns;
}

} // namespace

TfrmWZ_WZRKTR::TfrmWZ_WZRKTR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZRKTR"_s);
    setWindowTitle(u"入库单更正"_s);
    buildLayout();
}

TfrmWZ_WZRKTR::~TfrmWZ_WZRKTR() = default;

void TfrmWZ_WZRKTR::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    auto add = [&](const QString &name, const QString &caption, void (TfrmWZ_WZRKTR::*slot)()) {
        return AddToolButton(toolBar, name, caption, this, slot);
    };
    add(u"TBtnConfirm"_s, u"更正(&Q)"_s, &TfrmWZ_WZRKTR::TBtnConfirmClick);
    add(u"TBtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_WZRKTR::TBtnRefreshClick);
    add(u"TBtnPrint"_s, u"打印(&P)"_s, &TfrmWZ_WZRKTR::TBtnPrintClick);
    add(u"TBtnExit"_s, u"退出(&X)"_s, &TfrmWZ_WZRKTR::TBtnExitClick);

    QWidget *header = MakeHeadingDateRow(this, u"入 库 单 更 正"_s, u"入库日期"_s, m_start, m_end);

    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    m_panes = MakeReversalPanes(this, toolBar, reversalListColumns(),
                                reversalLineColumns(amountFormat),
                                [this] { currentDocumentChanged(); });
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    m_panes->layOut(this, toolBar, header);
}

void TfrmWZ_WZRKTR::FormShow()
{
    const WzParameters &params = wzParams();
    const QDate today = ServerClock::now().date();
    m_start->setDate(today);
    m_end->setDate(today);
    ApplySizeColumns(*m_lines, params);
    ApplyExtFieldColumns(*m_lines, params);
    // The list stays empty until 刷新.
}

void TfrmWZ_WZRKTR::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void TfrmWZ_WZRKTR::readList()
{
    const WzParameters &params = wzParams();
    const DocumentListDates dates = ListQueryDates(m_start->date(), m_end->date());
    const QString cutOff = ReversalCutOffDate(DocumentDataModule().dbHis(), params);
    m_panes->docs->read(
        ReversalListQuery(session().DeptId, dates, cutOff, params.WZ_YQRWSH_GZCZ));
    if (m_panes->docs->rowCount() == 0)
        currentDocumentChanged();
}

void TfrmWZ_WZRKTR::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    if (doc.id == 0) {
        m_panes->showLines(nullptr);
    } else {
        const DocumentListQuery lines = ReversalLinesQuery(doc.id);
        m_panes->showLines(&lines);
    }
}

void TfrmWZ_WZRKTR::TBtnConfirmClick()
{
    if (ReverseChosenLines(*m_panes, NoReversalLineMessage(), PrintStockInNote))
        TBtnRefreshClick();
}

void TfrmWZ_WZRKTR::TBtnRefreshClick()
{
    m_panes->reread([this] { readList(); });
}

void TfrmWZ_WZRKTR::TBtnPrintClick()
{
    PrintCurrentCorrectionDocument(*m_panes, PrintStockInNote);
}

void TfrmWZ_WZRKTR::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZRKTR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    FocusDateRangeKey(key, shift, m_start, m_end);
}
