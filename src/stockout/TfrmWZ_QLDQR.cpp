/*
 * Lists the department's requisitions that await confirmation and lets the user approve, delete or
 * edit the current one. Each of these actions takes its number from the current row and does
 * nothing when that is 0. Approving and deleting ask first, call the store and then read the list
 * again; a database error is shown and ends the action before that. Editing passes the number to
 * the input window through the shared hand-off and closes this window.
 */
#include "stockout/TfrmWZ_QLDQR.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/GridLayouts.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockout/RequisitionRules.h"
#include "stockout/RequisitionStore.h"
#include "stockout/RequisitionWidgets.h"

#include <QSplitter>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

} // namespace

TfrmWZ_QLDQR::TfrmWZ_QLDQR(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_QLDQR"_s);
    setWindowTitle(u"请领单确认"_s);
    buildLayout();
}

TfrmWZ_QLDQR::~TfrmWZ_QLDQR() = default;

WzDataGrid *TfrmWZ_QLDQR::requisitionGrid() const
{
    return m_panes->list;
}

WzDataGrid *TfrmWZ_QLDQR::lineGrid() const
{
    return m_panes->lines;
}

qint64 TfrmWZ_QLDQR::currentNumber() const
{
    return m_panes->currentNumber();
}

void TfrmWZ_QLDQR::buildLayout()
{
    // Requisitions have no print of their own: 打印 stays out of sight.
    QToolBar *toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnConfirm", u"确认(&Q)", [this] { TBtnConfirmClick(); }},
               {u"BtnRefresh", u"刷新(&R)", [this] { BtnRefreshClick(); }},
               {u"TBtnModify", u"修改(&E)", [this] { TBtnModifyClick(); }},
               {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
               {u"BtnPrint", u"打印(&P)", nullptr, false},
               {u"TBtnOption", u"选项(&O)", [this] { TBtnOptionClick(); }},
               {u"BtnExit", u"退出(&X)", [this] { BtnExitClick(); }},
               {u"BtnHelp", u"帮助(&H)", nullptr}});

    m_panes = std::make_unique<RequisitionPanes>(this, ConfirmRequisitionColumns(),
                                                 ConfirmRequisitionLineColumns());
    AddRequisitionNavigator(toolBar, m_panes->list);
    // The handler ignores the clicked index and works on the current row, which the mouse press
    // has already moved to the row under the pointer.
    connect(m_panes->list, &QAbstractItemView::doubleClicked, this, &TfrmWZ_QLDQR::TBtnModifyClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_panes->splitter, 1);
}

void TfrmWZ_QLDQR::FormShow()
{
    ApplyRequisitionLineFieldRules(*m_panes->lines, wzParams());
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    BtnRefreshClick();
}

void TfrmWZ_QLDQR::FormClose()
{
    TfrmQueryModel::FormClose();
    m_panes->clearLines();
    m_panes->listRows->clear();
}

// Also run after an approval or a deletion, so the list shows what the database now holds. If the
// query fails the list is emptied instead of keeping rows that may be out of date.
void TfrmWZ_QLDQR::BtnRefreshClick()
{
    m_panes->lines->setFocus();
    try {
        m_panes->readList(ConfirmRequisitionList(RequisitionSettings::current().deptId));
    } catch (const DbError &e) {
        m_panes->listRows->clear();
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_QLDQR::TBtnConfirmClick()
{
    const qint64 number = currentNumber();
    // A requisition without lines is not approved, and the button then does nothing, without a
    // message.
    if (number == 0 || m_panes->lineRows->rowCount() == 0)
        return;
    if (!AskYesNo(u"该请领单将审核通过,是否继续?"_s, kAsk))
        return;
    const RequisitionSettings settings = RequisitionSettings::current();
    try {
        ApproveRequisition(hisDb(), number, settings.deptId, settings.userId);
    } catch (const DbError &e) {
        ShowRequisitionError(e);
        return;
    }
    ShowInfo(ApprovedMessage());
    // Clears the approved requisition's lines before the list is read again, so they are gone even
    // if that reading fails.
    m_panes->clearLines();
    BtnRefreshClick();
}

void TfrmWZ_QLDQR::TBtnModifyClick()
{
    const qint64 number = currentNumber();
    // The number is written even when no row is current: 1250 becomes "1250" and 0 an empty
    // string, which replaces whatever an earlier edit left there.
    handOff().QldEditNo = number != 0 ? QString::number(number) : QString();
    if (handOff().QldEditNo.isEmpty())
        return;
    // Number and mode must both be set before the window opens, because its FormShow reads them to
    // choose between changing and adding.
    handOff().QldEditMode = u"MODIFY"_s;
    OpenChildForm(u"frmWZ_QLDSR"_s);
    close();
}

void TfrmWZ_QLDQR::TBtnDeleteClick()
{
    // Unlike approval, deletion does not look at the lines, so an empty requisition can be removed
    // too. The number is taken before the question, so the answer applies to the row that was
    // current when the button was pressed.
    const qint64 number = currentNumber();
    if (number == 0)
        return;
    if (!AskYesNo(u"该请领单将删除,是否继续?"_s, kAsk))
        return;
    try {
        DeleteRequisition(hisDb(), number, RequisitionSettings::current().deptId);
    } catch (const DbError &e) {
        ShowRequisitionError(e);
        return;
    }
    ShowMsg(u"请领单删除成功！"_s, 3);
    BtnRefreshClick();
}

void TfrmWZ_QLDQR::TBtnOptionClick()
{
    m_panes->lines->chooseColumns(objectName());
}

void TfrmWZ_QLDQR::BtnExitClick()
{
    close();
}
