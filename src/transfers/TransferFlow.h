#pragma once

#include "documents/DocumentFlow.h"
#include "documents/OutDocumentLists.h"
#include "documents/OutDocumentSettings.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class TfrmDB;

// The texts of confirming, auditing and voiding transfers.
QString ConfirmTransferQuestion(const QString &number);
QString AuditTransferQuestion(const QString &number);
QString VoidTransferQuestion(const QString &number);
QString TransferVoidedMessage();

// The print of a transfer-out: the stock-out print template when entry 2 of
// WZ_DJSFSYZDYGS names one, else the built-in note; reversal prints the correction note.
void PrintTransferNote(qint64 docId, const OutDocumentSettings &settings, bool reversal = false);

struct TransferVoidResult
{
    enum class Outcome { NotAllowed, Declined, Voided, Failed };
    Outcome outcome = Outcome::NotAllowed;
    DocumentFlowError error;
};

// Confirming, auditing and voiding transfers as the confirmation and audit windows do
// it: each document a transaction of its own, each after its own question; a run over
// several ends at the first No or failure, the earlier documents done. Questions go
// through the presenter; errors come back for the window to show.
class TransferFlow
{
public:
    TransferFlow(TfrmDB &dm, OutDocumentSettings settings);

    using MakeCurrent = std::function<void(int index)>;
    // Confirms the transfers one by one: the question, the recipient's identification
    // when one linked to requisitions is checked, SP_WZ_DBCKQR with the requisition link,
    // then the print (without asking when the user's option says so) and the automatic
    // audit where it is switched on.
    DocumentRunResult confirmDocuments(const QList<OutDocument> &docs,
                                       const MakeCurrent &makeCurrent = {});
    // Audits the transfers one by one, each after its question, offering the print each
    // time.
    DocumentRunResult auditDocuments(const QList<OutDocument> &docs,
                                     const MakeCurrent &makeCurrent = {});
    // Voids one entered transfer after its question (not one a department returned).
    TransferVoidResult voidDocument(const OutDocument &doc);

private:
    // Audits the transfer; a database error fails the run (false).
    bool audit(qint64 docId, DocumentRunResult &result);

    TfrmDB &m_dm;
    OutDocumentSettings m_settings;
};
