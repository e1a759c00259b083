/*
 * Lets the storeroom confirm, void or reopen its entered stock-outs. The base window holds the
 * list, the filters and the handling of a selection; this class supplies the list query, the
 * receiver choices and the actions. Confirming and voiding are passed to a StockOutFlow made for
 * that one call from the current settings. Modifying changes nothing here: it leaves the document
 * number and mode in the shared hand-off, opens the input window and closes this one.
 */
#include "stockout/TfrmWZ_WZCKQR.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "components/ChildForms.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockout/RequisitionWidgets.h"
#include "stockout/StockOutFlow.h"
#include "documents/OutDocumentListWidgets.h"
#include "documents/OutDocumentLists.h"
#include "stockout/StockOutWorkflow.h"

#include <QDateEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmWZ_WZCKQR::TfrmWZ_WZCKQR(QWidget *parent)
    : OutDocumentListWindow(u"frmWZ_WZCKQR"_s, u"出库单确认"_s, StockOutConfirmListColumns(), true,
                         parent)
{
    // Entries with no handler and a final false have no action in this window.
    QToolBar *toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnConfirm", u"确认(&Q)", [this] { TBtnConfirmClick(); }},
               {u"TBtnRefresh", u"刷新(&R)", [this] { TBtnRefreshClick(); }},
               {u"TBtnModify", u"修改(&E)", [this] { TBtnModifyClick(); }},
               {u"TBtnDelete", u"作废(&D)", [this] { TBtnDeleteClick(); }},
               {u"TBtnPrint", u"打印(&P)", nullptr, false},
               {u"TBtnOption", u"选项(&O)", [this] { TBtnOptionClick(); }},
               {u"TBtnHelp", u"帮助(&H)", nullptr, false},
               {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }}});
    // A double click takes the same path as the modify button, including its checks.
    connect(m_list, &QAbstractItemView::doubleClicked, this, &TfrmWZ_WZCKQR::TBtnModifyClick);
    layOut(toolBar);
}

TfrmWZ_WZCKQR::~TfrmWZ_WZCKQR() = default;

void TfrmWZ_WZCKQR::FormShow()
{
    showCommon();
    // When this answers false the opening ends here: no layout is loaded and no list is read.
    if (!VoidOtherMonthsOnOpen(DocumentDataModule(), m_settings))
        return;
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    TBtnRefreshClick();
}

QList<ComboEntry> TfrmWZ_WZCKQR::receiverEntries()
{
    return ConfirmReceiverEntries(hisDb(), m_settings.deptId);
}

DocumentListQuery TfrmWZ_WZCKQR::listQuery() const
{
    return StockOutConfirmList(m_settings.deptId, CmbSHF->currentValue(), StartDate->date(),
                               EndDate->date());
}

void TfrmWZ_WZCKQR::TBtnRefreshClick()
{
    refresh();
}

void TfrmWZ_WZCKQR::TBtnConfirmClick()
{
    // The base window supplies the selected documents and a callback for making one of them
    // current, which the flow receives along with the list.
    runOverSelection([this](const QList<OutDocument> &docs, const auto &makeCurrent) {
        return StockOutFlow(DocumentDataModule(), m_settings).confirmDocuments(docs, makeCurrent);
    });
}

void TfrmWZ_WZCKQR::TBtnDeleteClick()
{
    const StockOutVoidResult result
        = StockOutFlow(DocumentDataModule(), m_settings).voidDocument(currentDocument());
    // Only a completed void changes the list, so only that outcome reads it again. A refused or
    // declined one ends without a further message here.
    switch (result.outcome) {
    case StockOutVoidResult::Outcome::Voided:
        TBtnRefreshClick();
        break;
    case StockOutVoidResult::Outcome::Failed:
        ShowDocumentFlowError(result.error);
        break;
    case StockOutVoidResult::Outcome::NotAllowed:
    case StockOutVoidResult::Outcome::Declined:
        break;
    }
}

void TfrmWZ_WZCKQR::TBtnModifyClick()
{
    const OutDocument doc = currentDocument();
    // Nothing is handed over without a current document, or when the remark marks the stock-out as
    // coming from a department return.
    if (doc.id == 0 || StockOutFromDeptReturn(doc.remark))
        return;
    // Both values must be in place before the window is opened, since it may take them while it is
    // being shown.
    handOff().EditDocId = QString::number(doc.id);
    handOff().CkEditMode = u"MODIFY"_s;
    OpenChildForm(u"frmWZ_WZCKSR"_s);
    // An input window that was open already keeps its own document: the hand-off is not
    // left for a later one.
    handOff().CkEditMode.clear();
    close();
}

void TfrmWZ_WZCKQR::TBtnOptionClick()
{
    m_list->chooseColumns(objectName());
}

void TfrmWZ_WZCKQR::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZCKQR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    OutDocumentListWindow::FormKeyDown(sender, key, shift);
    // A key of 0 was already used up by the base class and must not trigger a list action as well.
    if (key != 0)
        listKeys(sender, key, shift);
}
