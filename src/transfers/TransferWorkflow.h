#pragma once

#include <QString>
#include <QtGlobal>

class TfrmDB;

// The status changes of a transfer-out ('36') that the transfer windows make, each one
// transaction on the data module's main session. Each acts only on a transfer of its
// own storeroom still in the status it leaves: a transfer another workstation changed
// since the window read it is refused with DocumentChangedMessage() and nothing is
// written. Database errors are thrown as DbError after the transaction was rolled back.

struct TransferConfirmation
{
    qint64 docId = 0;
    qint64 storeId = 0;     // the login storeroom, the sender
    QString userCode;       // the confirmer's login code
    QString applicant;      // the document's applicant (CGYGBH), the transfer-in's maker
    QString requisitions;   // the linked requisitions (KSQLDH), "" or "0" for none
};

// A confirmation the database refused (rolled back): its title and text.
struct TransferRefusal
{
    QString caption;
    QString message;
    bool refused() const { return !message.isEmpty(); }
};

class TransferWorkflow
{
public:
    explicit TransferWorkflow(TfrmDB &dm);

    // SP_WZ_DBCKQR: '1' -> '2', the goods out of the sender's batches and into the
    // receiver's transfer-in; the linked requisitions record the transfer; one commit.
    // A refusal of the procedure is returned after everything was rolled back; a
    // requisition text that names no numbers is thrown before anything is written.
    TransferRefusal confirm(const TransferConfirmation &c);
    // '2' -> '3' with the auditor, date and time.
    void audit(qint64 docId, qint64 storeId, qint64 userId);
    // '1' -> '4'.
    void voidDocument(qint64 docId, qint64 storeId);

private:
    TfrmDB &m_dm;
};
