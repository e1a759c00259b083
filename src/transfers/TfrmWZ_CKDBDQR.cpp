/*
 * Offers a storeroom its entered transfers out and lets the user confirm, void or reopen them. The
 * window supplies the columns, the receiver entries and the query, while its base class holds the
 * list, the filters and the run over the selection. Confirming and voiding go to TransferFlow,
 * which asks the questions itself; changing a document goes to the input window through the shared
 * hand-off. The receiver entries and the query must name the same status, "1", or the filter would
 * offer receivers that do not match the list.
 */
#include "transfers/TfrmWZ_CKDBDQR.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "components/ChildForms.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/RequisitionLinks.h"
#include "transfers/TransferFlow.h"
#include "transfers/TransferLists.h"

#include <QDateEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmWZ_CKDBDQR::TfrmWZ_CKDBDQR(QWidget *parent)
    : OutDocumentListWindow(u"frmWZ_CKDBDQR"_s, u"调拨单确认"_s, TransferConfirmListColumns(),
                            false, parent)
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"确认(&Q)"_s, this, &TfrmWZ_CKDBDQR::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_CKDBDQR::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnModify"_s, u"修改(&E)"_s, this, &TfrmWZ_CKDBDQR::TBtnModifyClick);
    AddToolButton(toolBar, u"TBtnDelete"_s, u"作废(&D)"_s, this, &TfrmWZ_CKDBDQR::TBtnDeleteClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_CKDBDQR::TBtnExitClick);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &TfrmWZ_CKDBDQR::TBtnModifyClick);
    layOut(toolBar);
}

TfrmWZ_CKDBDQR::~TfrmWZ_CKDBDQR() = default;

void TfrmWZ_CKDBDQR::FormShow()
{
    showCommon();
    // Voiding comes before the list is read, so the documents it voids are no longer listed as
    // entered. If the database fails here, the window ends its opening with neither the saved
    // layout nor the list loaded.
    if (m_settings.variant(u"1")) {
        try {
            VoidOpenOutDocumentsOfOtherMonths(hisDb(), m_settings.deptId);
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, DocumentDataErrorMessage(), e.fullText());
            return;
        }
    }
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    TBtnRefreshClick();
}

QList<ComboEntry> TfrmWZ_CKDBDQR::receiverEntries()
{
    return TransferReceiverEntries(hisDb(), m_settings.deptId, u"1"_s, true);
}

DocumentListQuery TfrmWZ_CKDBDQR::listQuery() const
{
    return TransferList(m_settings.deptId, u"1"_s, CmbSHF->currentValue(), StartDate->date(),
                        EndDate->date());
}

void TfrmWZ_CKDBDQR::TBtnRefreshClick()
{
    refresh();
}

void TfrmWZ_CKDBDQR::TBtnConfirmClick()
{
    runOverSelection([this](const QList<OutDocument> &docs, const auto &makeCurrent) {
        return TransferFlow(DocumentDataModule(), m_settings).confirmDocuments(docs, makeCurrent);
    });
}

void TfrmWZ_CKDBDQR::TBtnDeleteClick()
{
    // A refresh follows only a completed void. When the user declines or the document is not
    // voidable, the list stays as it is and no message appears.
    const TransferVoidResult result
        = TransferFlow(DocumentDataModule(), m_settings).voidDocument(currentDocument());
    if (result.outcome == TransferVoidResult::Outcome::Voided)
        TBtnRefreshClick();
    else if (result.outcome == TransferVoidResult::Outcome::Failed)
        ShowDocumentFlowError(result.error);
}

void TfrmWZ_CKDBDQR::TBtnModifyClick()
{
    const OutDocument doc = currentDocument();
    // Id 0 means there is no current document. Transfers whose remark contains 退库 are not handed
    // over either; TransferFlow::voidDocument refuses the same ones.
    if (doc.id == 0 || doc.remark.contains(u"退库"_s))
        return;
    // The input window takes the transfer when it is made; one already open keeps its
    // own document.
    handOff().EditDocId = QString::number(doc.id);
    // The id has to be set before this call, and it is cleared afterwards so that an input window
    // opened later does not pick up a leftover document.
    OpenChildForm(u"frmWZ_CKDBDSR"_s);
    handOff().EditDocId.clear();
    close();
}

void TfrmWZ_CKDBDQR::TBtnExitClick()
{
    close();
}

void TfrmWZ_CKDBDQR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    OutDocumentListWindow::FormKeyDown(sender, key, shift);
    // A key the base class has set to 0 counts as used up and must not act on the list a second
    // time.
    if (key != 0)
        listKeys(sender, key, shift);
}
