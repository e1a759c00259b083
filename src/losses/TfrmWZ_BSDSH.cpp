/*
 * Lets a storeroom audit, void, print or hand on the losses entered for it, one loss department at
 * a time. The refresh fills the department box, the chosen department fills the loss list, and the
 * current loss fills the lines, so each step empties what hangs below it. The buttons act on the
 * current loss and leave the status changes to LossWorkflow. After an audit or a voiding the
 * refresh runs again, since the loss is no longer an entered one and has to leave the list.
 */
#include "losses/TfrmWZ_BSDSH.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "components/ChildForms.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/DocumentStatus.h"
#include "documents/LossDecrement.h"
#include "losses/LossRules.h"
#include "losses/LossWorkflow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The title of the yes/no questions in this window.
const QString kAsk = u"询问"_s;

// No status column is needed, as the list holds entered losses only.
QList<WzGridColumn> listColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"报损单号"_s, 110), YmdColumn(u"KDRQ00"_s, u"报损日期"_s, 90),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
}

} // namespace

TfrmWZ_BSDSH::TfrmWZ_BSDSH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_BSDSH"_s);
    setWindowTitle(u"报损单审核"_s);

    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"确认(&Q)"_s, this, &TfrmWZ_BSDSH::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_BSDSH::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnModify"_s, u"修改(&E)"_s, this, &TfrmWZ_BSDSH::TBtnModifyClick);
    AddToolButton(toolBar, u"TBtnDelete"_s, u"作废(&D)"_s, this, &TfrmWZ_BSDSH::TBtnDeleteClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_BSDSH::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_BSDSH::TBtnExitClick);
    toolBar->addWidget(MakeToolButton(toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(u"报损科室"_s, header));
    CmbBSKS = new TExpandComboBox(header);
    CmbBSKS->setObjectName(u"CmbBSKS"_s);
    CmbBSKS->setMinimumWidth(160);
    row->addWidget(CmbBSKS);
    auto *alt1 = new QLabel(u"(&1)"_s, header);
    alt1->setBuddy(CmbBSKS);
    row->addWidget(alt1);
    row->addStretch(1);
    // Connected to every index change, which is why the refresh blocks the box's signals while it
    // refills it.
    connect(CmbBSKS, &QComboBox::currentIndexChanged, this, &TfrmWZ_BSDSH::CmbBSKSChange);

    // The two decimals are provisional; FormShow sets the line columns again with the configured
    // number.
    m_panes = std::make_unique<DocumentFlowPanes>(this, listColumns(),
                                                  LossAuditLineColumns(AmountDisplayFormat(2)));
    m_panes->list->setObjectName(u"DBGridEhWCKD"_s);
    m_panes->lines->setObjectName(u"DBGridEhWCKMX"_s);
    connect(m_panes->list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_BSDSH::currentDocumentChanged);
    // Covers a click on the row that is already current, for which the selection model reports no
    // change.
    connect(m_panes->list, &QAbstractItemView::clicked, this, &TfrmWZ_BSDSH::currentDocumentChanged);
    AddListNavigator(toolBar, m_panes->list, [this](int r) { m_panes->makeRowCurrent(r); });
    m_panes->layOut(this, toolBar, header);
}

// The panes' type is complete only in this source file, and the unique_ptr needs that to delete
// them.
TfrmWZ_BSDSH::~TfrmWZ_BSDSH() = default;

WzDataGrid *TfrmWZ_BSDSH::documentGrid() const
{
    return m_panes->list;
}

WzDataGrid *TfrmWZ_BSDSH::lineGrid() const
{
    return m_panes->lines;
}

// Settings come first, since the storeroom check, the columns and the refresh all depend on them.
// When the check fails, the error is shown and m_storeroom keeps its former value, which is true
// in a new window.
void TfrmWZ_BSDSH::FormShow()
{
    m_settings = LossSettings::current();
    try {
        m_storeroom = IsStoreroom(hisDb(), m_settings.deptId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    WzDataGrid &lines = *m_panes->lines;
    lines.setColumns(LossAuditLineColumns(AmountDisplayFormat(m_settings.decimals)));
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    ApplyLossColumnRules(lines, m_settings);
    TBtnRefreshClick();
}

void TfrmWZ_BSDSH::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(LossListHint());
}

// Keeps the chosen department over a reread by its text, not its index, because the entries can
// shift: a department at index 2 moves to 1 when one before it has no entered losses left. If the
// department itself has gone, findText gives -1 and no department stays selected.
void TfrmWZ_BSDSH::TBtnRefreshClick()
{
    const QString remembered = CmbBSKS->currentIndex() >= 0 ? CmbBSKS->currentText() : QString();
    m_panes->reread([&] {
        const QList<ComboEntry> entries = LossDepartmentEntries(hisDb(), m_settings.deptId);
        {
            // Filling the box and setting its index would each run CmbBSKSChange, with a query for
            // a selection that is only passing. The single call below does the work once the box
            // is settled.
            const QSignalBlocker block(CmbBSKS);
            fillComboEntries(*CmbBSKS, entries);
            if (!entries.isEmpty() && !remembered.isEmpty())
                CmbBSKS->setCurrentIndex(CmbBSKS->findText(remembered));
        }
        m_panes->docs->clear();
        m_panes->showLines(nullptr);
        CmbBSKSChange();
    });
}

// Both panes are emptied before the check of the index, so with no department selected nothing of
// the former one remains on screen.
void TfrmWZ_BSDSH::CmbBSKSChange()
{
    m_panes->docs->clear();
    m_panes->showLines(nullptr);
    if (CmbBSKS->currentIndex() < 0)
        return;
    try {
        m_panes->docs->read(EnteredLossList(m_settings.deptId, CmbBSKS->currentValue()));
        m_panes->list->clearFilter();
        if (m_panes->list->gridModel()->rowCount() > 0)
            m_panes->makeRowCurrent(0);
        // Called outright so that the lines also follow when making row 0 current raises no
        // signal.
        currentDocumentChanged();
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
}

FlowDocument TfrmWZ_BSDSH::currentDocument() const
{
    return m_panes->currentDocument();
}

// With no current loss the id is 0 and is passed on all the same; showLinesOf gets LossLines as
// the query to build for an id.
void TfrmWZ_BSDSH::currentDocumentChanged()
{
    const FlowDocument doc = currentDocument();
    m_panes->showLinesOf(doc.id, LossLines);
}

// The loss is copied out of the list first, so the audit, the print and the requisition all work
// on the same one whatever the list does meanwhile. The print and the requisition are offered only
// after a committed audit, and neither can undo it: a failed requisition is reported and the
// window carries on to the refresh.
void TfrmWZ_BSDSH::TBtnConfirmClick()
{
    const FlowDocument doc = currentDocument();
    if (doc.id == 0)
        return;
    if (!AskYesNo(AuditLossQuestion(doc.number), kAsk))
        return;
    LossWorkflow flow(DocumentDataModule(), m_settings, m_storeroom);
    DocumentFlowError error;
    switch (flow.audit(doc.id, error)) {
    case LossWorkflow::Audit::Audited:
        break;
    case LossWorkflow::Audit::Shortage:
        // The workflow has already shown the shortage, so a second message here would only repeat
        // it.
        return;
    case LossWorkflow::Audit::Failed:
        ShowDocumentFlowError(error);
        return;
    }
    if (AskYesNo(LossAuditedPrintQuestion(), kAsk))
        PrintLoss(doc.id, m_settings);
    if (AskYesNo(ReplacementRequisitionQuestion(), kAsk)) {
        try {
            flow.replacementRequisition(doc.id);
            ShowMsg(ReplacementRequisitionSavedMessage(), 3);
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, ReplacementRequisitionFailedMessage(), e.serverTextOrMessage());
        }
    }
    // Comes last and whatever the answers were, because the audited loss has to leave the list in
    // each case.
    TBtnRefreshClick();
}

// Nothing is refreshed after a failure, so the loss stays in the list.
void TfrmWZ_BSDSH::TBtnDeleteClick()
{
    const FlowDocument doc = currentDocument();
    if (doc.id == 0)
        return;
    if (!AskYesNo(VoidLossQuestion(doc.number), kAsk))
        return;
    try {
        LossWorkflow(DocumentDataModule(), m_settings, m_storeroom).voidLoss(doc.id);
    } catch (const DbError &e) {
        // A loss that another workstation changed meanwhile arrives as a DbError too. It is told
        // apart by its message text, so voidLoss and this test must go on using the same
        // DocumentChangedMessage.
        if (e.message() == DocumentChangedMessage())
            ShowErrorDialog(u"错误"_s, e.message(), e.databaseText());
        else
            ShowErrorDialog(u"错误"_s, DocumentDataErrorMessage(), e.serverTextOrMessage());
        return;
    }
    ShowMsg(LossVoidedMessage(), 3);
    TBtnRefreshClick();
}

void TfrmWZ_BSDSH::TBtnModifyClick()
{
    const FlowDocument doc = currentDocument();
    if (doc.id == 0)
        return;
    // The id and the mode must be set before the window opens, because its FormShow reads them and
    // clears the mode.
    handOff().EditDocId = QString::number(doc.id);
    handOff().BsdEditMode = u"MODIFY"_s;
    OpenChildForm(u"frmWZ_BSDSR"_s);
    close();
}

void TfrmWZ_BSDSH::TBtnPrintClick()
{
    const FlowDocument doc = currentDocument();
    if (doc.id != 0)
        PrintLoss(doc.id, m_settings);
}

void TfrmWZ_BSDSH::TBtnExitClick()
{
    close();
}

// Handles Alt+1 anywhere in the window and the remaining keys only in the line grid or a widget
// inside it. A key set to 0 counts as used up and goes no further.
void TfrmWZ_BSDSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (shift.testFlag(Qt::AltModifier) && key == Qt::Key_1) {
        CmbBSKS->setFocus();
        key = 0;
        return;
    }
    WzDataGrid *lines = m_panes->lines;
    auto *widget = qobject_cast<QWidget *>(sender);
    if (!widget || (widget != lines && !lines->isAncestorOf(widget)))
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Qt reports Shift+Tab as Key_Backtab, so Shift is added to make the direction plain to
        // the navigation.
        GridTabNavigate(this, *lines, key, key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        return;
    }
    const QModelIndex current = lines->currentIndex();
    // With 3 lines, row 2 is the last one (3 - 1). Without a current cell this is false, so Down
    // then passes through to the grid.
    const bool lastLine = current.isValid() && current.row() == lines->gridModel()->rowCount() - 1;
    // The keys that could add or delete a line are swallowed, as the lines are only looked at
    // here.
    if ((key == Qt::Key_Down && lastLine) || key == Qt::Key_Insert
        || (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier))) {
        key = 0;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter moves down one row in the same column; on the last line it does nothing but is
        // still used up.
        if (current.isValid() && !lastLine)
            lines->setCurrentIndex(current.sibling(current.row() + 1, current.column()));
        key = 0;
    }
}
