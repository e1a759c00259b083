/*
 * Shows the held stock-outs in a list with the lines of the current one below, and passes or
 * returns the current one. RequisitionPanes owns both grids and their rows; the window gives it
 * the columns and the line query and asks it for the current requisition. Both decisions follow
 * one path: check that there is something to decide, ask the user, change the database, then clear
 * the lines and read the list again. The list read and both changes catch database errors here,
 * and a failed change leaves the panes as they were.
 */
#include "stockout/TfrmWZ_TSQLSH.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockout/RequisitionProcessing.h"
#include "stockout/RequisitionRules.h"
#include "stockout/RequisitionWidgets.h"
#include "stockout/SpecialRequisitionAudit.h"

#include <QSplitter>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

QList<WzGridColumn> heldColumns()
{
    return {WithFooter(ReadOnlyColumn(u"CKBMMC"_s, u"请领仓库"_s, 100), FooterKind::Text, u"合  计"_s),
            YmdColumn(u"QRRQ00"_s, u"请领日期"_s, 90),
            ReadOnlyColumn(u"QLBMMC"_s, u"请领科室"_s, 100),
            ReadOnlyColumn(u"QLRXM0"_s, u"请领人"_s, 70)};
}

QList<WzGridColumn> heldLineColumns()
{
    return RequisitionItemColumns()
        << QList<WzGridColumn> {NumberColumn(u"WZSL00"_s, u"请领数量"_s, 70),
                                NumberColumn(u"SFSL00"_s, u"实发数量"_s, 70),
                                NumberColumn(u"KCSL00"_s, u"库存数量"_s, 70)};
}

} // namespace

TfrmWZ_TSQLSH::TfrmWZ_TSQLSH(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_TSQLSH"_s);
    setWindowTitle(u"特殊请领审核"_s);
    buildLayout();
}

TfrmWZ_TSQLSH::~TfrmWZ_TSQLSH() = default;

WzDataGrid *TfrmWZ_TSQLSH::requisitionGrid() const
{
    return m_panes->list;
}

WzDataGrid *TfrmWZ_TSQLSH::lineGrid() const
{
    return m_panes->lines;
}

qint64 TfrmWZ_TSQLSH::currentNumber() const
{
    return m_panes->currentNumber();
}

// The stock-out number is not among the columns shown; it is taken from the row's data by field
// name. An empty or non-numeric value converts to 0.
qint64 TfrmWZ_TSQLSH::currentStockOut() const
{
    return m_panes->currentValue(u"WZRCID"_s).toLongLong();
}

void TfrmWZ_TSQLSH::buildLayout()
{
    QToolBar *toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnConfirm", u"通过(&Q)", [this] { TBtnConfirmClick(); }},
               {u"ToolButton1", u"退回(&T)", [this] { ToolButton1Click(); }},
               {u"TBtnLocate", u"查找(&L)", [this] { TBtnLocateClick(); }},
               {u"BtnRefresh", u"刷新(&R)", [this] { BtnRefreshClick(); }},
               {u"BtnExit", u"退出(&X)", [this] { BtnExitClick(); }},
               {u"BtnHelp", u"帮助(&H)", nullptr, false}});

    m_panes = std::make_unique<RequisitionPanes>(this, heldColumns(), heldLineColumns());
    // The stock in packages is the login storeroom's.
    m_panes->lineQuery = [](qint64 number) {
        // The department is read from the session each time lines are queried, not once when the
        // window is built.
        return HeldRequisitionLines(number, session().DeptId);
    };
    AddRequisitionNavigator(toolBar, m_panes->list);
    // A click moves the user straight from the list to the quantities of that requisition, ready
    // for walking down with Enter.
    connect(m_panes->list, &QAbstractItemView::clicked, this, [this] { toQuantities(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_panes->splitter, 1);
}

void TfrmWZ_TSQLSH::FormShow()
{
    // The field rules are applied to the line grid on every show, before the refresh fills the
    // panes, so changed parameters take effect without rebuilding the window.
    ApplyRequisitionLineFieldRules(*m_panes->lines, wzParams());
    BtnRefreshClick();
}

void TfrmWZ_TSQLSH::FormClose()
{
    TfrmQueryModel::FormClose();
    // The hand-off values are shared between windows, so the department filter is set back to the
    // match-all pattern and does not outlive this window.
    handOff().ReqDeptFilter = u"%"_s;
    m_panes->clearLines();
    m_panes->listRows->clear();
}

void TfrmWZ_TSQLSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first. Setting key to 0 below marks it as used up.
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (shift == Qt::AltModifier && key == Qt::Key_1) {
        m_panes->list->setFocus();
        key = 0;
    } else if (shift == Qt::AltModifier && key == Qt::Key_2) {
        m_panes->lines->setFocus();
        key = 0;
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift == Qt::NoModifier
               && KeyFromWithin(sender, m_panes->lines)) {
        // Enter walks down the lines on the quantities.
        const int row = m_panes->lines->currentIndex().row() + 1;
        // On the last line the cell stays where it is. With 3 lines and row 2 current, the next
        // row would be 3, which is not below the count, yet Enter is still consumed. With no
        // current cell the row is -1, so Enter goes to row 0.
        if (row < m_panes->lines->gridModel()->rowCount())
            MoveToCell(*m_panes->lines, row, u"WZSL00"_s);
        key = 0;
    }
}

// A requisition's lines are looked at on their quantities.
void TfrmWZ_TSQLSH::toQuantities()
{
    // An empty requisition has no cell to go to, so the focus is left alone.
    if (m_panes->lineRows->rowCount() > 0)
        MoveToCell(*m_panes->lines, 0, u"WZSL00"_s);
}

void TfrmWZ_TSQLSH::BtnRefreshClick()
{
    try {
        m_panes->readList(HeldRequisitionList());
    } catch (const DbError &e) {
        // After a failed read the old rows are dropped, so that no decision is made on a list that
        // could not be renewed.
        m_panes->listRows->clear();
        ShowErrorDialog({}, e);
    }
}

bool TfrmWZ_TSQLSH::haveRequisition() const
{
    // Both conditions are needed: a current requisition whose lines are absent cannot be passed or
    // returned.
    return currentNumber() != 0 && m_panes->lineRows->rowCount() > 0;
}

void TfrmWZ_TSQLSH::showChangeError(const DbError &error)
{
    // The case of a requisition changed in the meantime is recognised by its message text, so that
    // text must stay identical to the one raised. Such an error is shown as it is; others get a
    // general text with the server's own message beside it.
    if (error.message() == RequisitionChangedMessage())
        ShowErrorDialog(u"错误"_s, error);
    else
        ShowErrorDialog(u"错误"_s, u"数据出错.*"_s, error.serverTextOrMessage());
}

void TfrmWZ_TSQLSH::TBtnConfirmClick()
{
    // The check runs before the question, so without a requisition the user is not asked at all.
    if (!haveRequisition() || !AskYesNo(PassQuestion(), kAsk))
        return;
    try {
        PassHeldStockOut(hisDb(), currentStockOut());
    } catch (const DbError &e) {
        showChangeError(e);
        return;
    }
    ShowInfo(PassedMessage());
    // The lines belong to a requisition that has just been decided. They are cleared before the
    // refresh so that they do not linger if the list read fails.
    m_panes->clearLines();
    BtnRefreshClick();
}

void TfrmWZ_TSQLSH::ToolButton1Click()
{
    if (!haveRequisition() || !AskYesNo(ReturnQuestion(), kAsk))
        return;
    try {
        // Returning needs both numbers, since the stock-out is voided and its requisition goes
        // back to processing.
        ReturnHeldStockOut(hisDb(), currentStockOut(), currentNumber());
    } catch (const DbError &e) {
        showChangeError(e);
        return;
    }
    ShowInfo(ReturnedMessage());
    m_panes->clearLines();
    BtnRefreshClick();
}

void TfrmWZ_TSQLSH::TBtnLocateClick()
{
    m_panes->list->filterByColumn();
}

void TfrmWZ_TSQLSH::BtnExitClick()
{
    close();
}
