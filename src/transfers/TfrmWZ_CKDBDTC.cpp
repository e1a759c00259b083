#include "transfers/TfrmWZ_CKDBDTC.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridColumn.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentReversal.h"
#include "documents/OutDocumentSettings.h"
#include "transfers/TransferFlow.h"
#include "transfers/TransferLists.h"

#include <QDateEdit>
#include <QSqlRecord>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> listColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"调拨单号"_s, 100),
            ReadOnlyColumn(u"SHBMMC"_s, u"接受科室"_s, 120),
            ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 80),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80), ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
}

QList<WzGridColumn> lineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        WithFooter(ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 80), FooterKind::Count),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
        ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 100),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 69),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
        WithFooter(NumberColumn(u"CKZJE0"_s, u"出库金额"_s, 80, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
        NumberColumn(u"YXQ000"_s, u"有效期"_s, 60),
    };
    columns << ExtFieldColumns();
    columns << HiddenColumn(ReadOnlyColumn(u"RCKMXH"_s, u"明细号"_s, 60));
    return columns;
}

} // namespace

TfrmWZ_CKDBDTC::TfrmWZ_CKDBDTC(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_CKDBDTC"_s);
    setWindowTitle(u"调拨单更正"_s);
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"更正(&Q)"_s, this, &TfrmWZ_CKDBDTC::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_CKDBDTC::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_CKDBDTC::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_CKDBDTC::TBtnExitClick);

    QWidget *header = MakeHeadingDateRow(this, u"调 拨 单 更 正"_s, u"出库日期"_s, m_start, m_end);
    m_start->setObjectName(u"StartDate"_s);
    m_end->setObjectName(u"EndDate"_s);
    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    m_panes = MakeReversalPanes(this, toolBar, listColumns(), lineColumns(amountFormat),
                                [this] { currentDocumentChanged(); });
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    m_list->setObjectName(u"DBGridEhWCKD"_s);
    m_lines->setObjectName(u"DBGridEhWCKMX"_s);
    m_panes->layOut(this, toolBar, header);
}

TfrmWZ_CKDBDTC::~TfrmWZ_CKDBDTC() = default;

void TfrmWZ_CKDBDTC::FormShow()
{
    const WzParameters &params = wzParams();
    const QDate today = ServerClock::now().date();
    m_start->setDate(today);
    m_end->setDate(today);
    ApplySizeColumns(*m_lines, params);
    ApplyExtFieldColumns(*m_lines, params);
    TBtnRefreshClick();
}

void TfrmWZ_CKDBDTC::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void TfrmWZ_CKDBDTC::readList()
{
    const WzParameters &params = wzParams();
    m_panes->docs->read(TransferReversalList(session().DeptId,
                                             ListQueryDates(m_start->date(), m_end->date()),
                                             ReversalCutOffDate(DocumentDataModule().dbHis(), params),
                                             params.WZ_YQRWSH_GZCZ));
    if (m_panes->docs->rowCount() == 0)
        currentDocumentChanged();
}

void TfrmWZ_CKDBDTC::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    if (doc.id == 0) {
        m_panes->showLines(nullptr);
        return;
    }
    const DocumentListQuery lines = TransferReversalLines(doc.id);
    m_panes->showLines(&lines);
}

void TfrmWZ_CKDBDTC::TBtnConfirmClick()
{
    if (m_list->gridModel()->rowCount() == 0)
        return;
    const FlowDocument doc = m_panes->currentDocument();
    const QString lineIds = JoinSelectedValues(*m_lines, u"RCKMXH"_s, u"*"_s);
    if (doc.id == 0 || lineIds.isEmpty()) {
        ShowInfo(u"请先选择需要冲销的调拨批次,再做冲销操作."_s);
        return;
    }
    ReversalResult result;
    try {
        result = ReverseDocumentLines(DocumentDataModule(), ReversalProcedure::Transfer, doc.id,
                                      lineIds, session().UserId, session().DeptId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    ShowInfo(ReversalDoneMessage());
    if (AskYesNo(PrintReversalQuestion(), u"询问"_s))
        PrintTransferNote(result.docId.toLongLong(), OutDocumentSettings::current(), true);
    TBtnRefreshClick();
}

void TfrmWZ_CKDBDTC::TBtnRefreshClick()
{
    m_panes->reread([this] { readList(); });
}

void TfrmWZ_CKDBDTC::TBtnPrintClick()
{
    if (m_list->gridModel()->rowCount() == 0)
        return;
    const FlowDocument doc = m_panes->currentDocument();
    if (doc.id == 0)
        return;
    const QString status = m_panes->docs->record(m_list->gridModel()->sourceRow(m_list->currentIndex().row()))
                               .value(u"ZTBZ00"_s)
                               .toString()
                               .trimmed();
    PrintTransferNote(doc.id, OutDocumentSettings::current(), status == u"5"_s);
}

void TfrmWZ_CKDBDTC::TBtnExitClick()
{
    close();
}

void TfrmWZ_CKDBDTC::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key)
        CorrectionWindowKeys(this, *m_lines, sender, key, shift, m_start, m_end);
}
