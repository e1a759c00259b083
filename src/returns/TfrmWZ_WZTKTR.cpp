#include "returns/TfrmWZ_WZTKTR.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentReversal.h"
#include "printing/DocumentPrints.h"
#include "returns/ReturnListColumns.h"
#include "returns/ReturnListFlow.h"

#include <QDateEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmWZ_WZTKTR::TfrmWZ_WZTKTR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZTKTR"_s);
    setWindowTitle(u"退库单更正"_s);
    buildLayout();
}

TfrmWZ_WZTKTR::~TfrmWZ_WZTKTR() = default;

void TfrmWZ_WZTKTR::buildLayout()
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"更正(&Q)"_s, this, &TfrmWZ_WZTKTR::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_WZTKTR::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZTKTR::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZTKTR::TBtnExitClick);

    QWidget *header = MakeHeadingDateRow(this, u"退 库 单 更 正"_s, u"退库日期"_s, m_start, m_end);
    const QString amountFormat
        = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed()));
    m_panes = MakeReversalPanes(this, toolBar, ReturnReversalListColumns(),
                                ReturnReversalLineColumns(amountFormat),
                                [this] { currentDocumentChanged(); });
    m_list = m_panes->list;
    m_lines = m_panes->lines;
    m_panes->layOut(this, toolBar, header);
}

void TfrmWZ_WZTKTR::FormShow()
{
    m_mode = ReturnWindowMode(this, wzParams().WZ_WZTKZHTKXS);
    if (!m_mode)
        return;
    const WzParameters &params = wzParams();
    const QDate today = ServerClock::now().date();
    m_start->setDate(today);
    m_end->setDate(today);
    ApplySizeColumns(*m_lines, params);
    ApplyReturnUnitColumns(*m_lines, *m_mode);
    const bool packages = m_mode->packages();
    SetGridFieldCaption(*m_list, u"RCKBMC"_s, packages ? u"入库类型"_s : u"出库类型"_s);
    SetGridFieldCaption(*m_list, u"RCKDH0"_s, packages ? u"入库单号"_s : u"出库单号"_s);
    ApplyExtFieldColumns(*m_lines, params);
    // The list stays empty until 刷新.
}

void TfrmWZ_WZTKTR::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void TfrmWZ_WZTKTR::readList()
{
    if (!m_mode)
        return;
    const WzParameters &params = wzParams();
    const DocumentListDates dates = ListQueryDates(m_start->date(), m_end->date());
    const QString cutOff = ReversalCutOffDate(DocumentDataModule().dbHis(), params);
    m_panes->docs->read(ReturnReversalListQuery(*m_mode, session().DeptId, dates, cutOff,
                                                params.WZ_YQRWSH_GZCZ));
    if (m_panes->docs->rowCount() == 0)
        currentDocumentChanged();
}

void TfrmWZ_WZTKTR::currentDocumentChanged()
{
    const FlowDocument doc = m_panes->currentDocument();
    if (doc.id == 0) {
        m_panes->showLines(nullptr);
    } else {
        const DocumentListQuery lines = ReturnLinesQuery(doc.id);
        m_panes->showLines(&lines);
    }
}

void TfrmWZ_WZTKTR::TBtnConfirmClick()
{
    if (ReverseChosenLines(*m_panes, NoReturnLineChosenMessage(), PrintStockInNote))
        TBtnRefreshClick();
}

void TfrmWZ_WZTKTR::TBtnRefreshClick()
{
    m_panes->reread([this] { readList(); });
}

void TfrmWZ_WZTKTR::TBtnPrintClick()
{
    PrintCurrentCorrectionDocument(*m_panes, PrintStockInNote);
}

void TfrmWZ_WZTKTR::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZTKTR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    FocusDateRangeKey(key, shift, m_start, m_end);
}
