/*
 * Lists a storeroom's confirmed transfers out, audits the selected ones and prints the current
 * one. It fills in the same hooks as the confirmation window but works on status "2", both for the
 * receiver entries and for the query. The questions, the audit and the print offered after it are
 * left to TransferFlow.
 */
#include "transfers/TfrmWZ_CKDBDSH.h"

#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "transfers/TransferFlow.h"
#include "transfers/TransferLists.h"

#include <QDateEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmWZ_CKDBDSH::TfrmWZ_CKDBDSH(QWidget *parent)
    : OutDocumentListWindow(u"frmWZ_CKDBDSH"_s, u"调拨单审核"_s, TransferAuditListColumns(), false,
                            parent)
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"审核(&Q)"_s, this, &TfrmWZ_CKDBDSH::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_CKDBDSH::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_CKDBDSH::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_CKDBDSH::TBtnExitClick);
    layOut(toolBar);
}

TfrmWZ_CKDBDSH::~TfrmWZ_CKDBDSH() = default;

void TfrmWZ_CKDBDSH::FormShow()
{
    // The common part comes first because the refresh builds its query from the settings and from
    // the receiver and date filters.
    showCommon();
    TBtnRefreshClick();
}

QList<ComboEntry> TfrmWZ_CKDBDSH::receiverEntries()
{
    return TransferReceiverEntries(hisDb(), m_settings.deptId, u"2"_s, false);
}

DocumentListQuery TfrmWZ_CKDBDSH::listQuery() const
{
    return TransferList(m_settings.deptId, u"2"_s, CmbSHF->currentValue(), StartDate->date(),
                        EndDate->date());
}

void TfrmWZ_CKDBDSH::TBtnRefreshClick()
{
    refresh();
}

void TfrmWZ_CKDBDSH::TBtnConfirmClick()
{
    // TransferFlow gets makeCurrent so that it can make a document the current one before asking
    // about it; the user then sees which row the question means.
    runOverSelection([this](const QList<OutDocument> &docs, const auto &makeCurrent) {
        return TransferFlow(DocumentDataModule(), m_settings).auditDocuments(docs, makeCurrent);
    });
}

void TfrmWZ_CKDBDSH::TBtnPrintClick()
{
    // Printing from the tool bar changes nothing and takes the current document, not the
    // selection. With an empty list or a document id of 0 it does nothing.
    const OutDocument doc = currentDocument();
    if (m_list->gridModel()->rowCount() == 0 || doc.id == 0)
        return;
    PrintTransferNote(doc.id, m_settings);
}

void TfrmWZ_CKDBDSH::TBtnExitClick()
{
    close();
}

void TfrmWZ_CKDBDSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    OutDocumentListWindow::FormKeyDown(sender, key, shift);
    if (key != 0)
        listKeys(sender, key, shift);
}
