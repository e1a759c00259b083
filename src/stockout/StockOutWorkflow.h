#pragma once

#include "documents/RequisitionLinks.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <optional>

class TfrmDB;
class Transaction;

// The status changes of an out-document that the stock-out windows make. Each is one
// transaction on the data module's main session, and each changes the document only
// from the status it must be in, in its own storeroom and among the kinds the stock-out
// windows list: a document another workstation confirmed, voided or audited since the
// window read it is refused with DocumentChangedMessage and nothing is written.
// Database errors are thrown as DbError after the transaction was rolled back.

// How a confirmation is stamped and what goes with it.
struct StockOutConfirmation
{
    qint64 docId = 0;
    qint64 storeId = 0;
    qint64 userId = 0;
    QString userCode; // the confirmer's login code, for the storeroom receipt
    // The confirmation date: confirmDate ('YYYYMMDD') when given; else, with
    // useChosenDate, the stock-out date chosen on the document; else the server's date.
    QString confirmDate;
    bool useChosenDate = false;
    bool deptLedger = false; // WZ_SFQYEJKF: the department ledger is kept
    bool storeReceipt = false; // WZ_WZCKSFZJQLCKKC: an issue to a storeroom is received there
    bool linkRequisitions = false; // the requisitions record the confirmed document
    bool afterSave = false; // right after the input window saved it: a loss may be confirmed too
};

// A confirmation the storeroom receipt refused (rolled back): its title and text.
struct StockOutRefusal
{
    QString caption;
    QString message;
    bool refused() const { return !message.isEmpty(); }
};

class StockOutWorkflow
{
public:
    explicit StockOutWorkflow(TfrmDB &dm);

    // '1' -> '2' with the confirmer, date and time; the status trigger takes the lines
    // out of their batches. Then, in the same transaction: the requisitions the document
    // was made from record it, the department ledger copy (for the issue types that
    // reach a department), and the receipt by the receiving storeroom. A refusal of the
    // receipt is returned after everything was rolled back.
    StockOutRefusal confirm(const StockOutConfirmation &c);
    // '2' -> '3' with the auditor, date and time; no effect on stock. afterSave: the
    // audit that follows the confirmation right after saving, which may be a loss's.
    void audit(qint64 docId, qint64 storeId, qint64 userId, bool afterSave = false);
    // '1' -> '4'.
    void voidDocument(qint64 docId, qint64 storeId);
    // Site "1": every out-document of the storeroom still entered that was made in
    // another month (year and month) than the server's, of any kind, becomes '4', and
    // the open charge orders of the patient retail documents among them '6'. Returns
    // how many documents.
    int voidOtherMonths(qint64 storeId);

    // A patient retail document: in one transaction '1' -> '2' (its lines leave their
    // batches), its charge order executed (SP_YJ_YWZX00: the patient is charged) and
    // '2' -> '3', each stamped with the user and the server's time. A shortage, an
    // order that is no longer open or a document changed elsewhere charges and posts
    // nothing. userCode is the executing login code.
    void confirmRetail(qint64 docId, qint64 storeId, qint64 userId, const QString &userCode);
    // A patient retail document '1' -> '4' and its open charge order '6'.
    void voidRetail(qint64 docId, qint64 storeId);

    static QString DocumentChangedMessage();

    // The department ledger copy of a confirmed document: one row per line whose
    // material the receiver does not charge itself and that is neither of class '9'
    // nor excluded; the movement code follows the type. Runs in the open transaction.
    void copyToDepartmentLedger(qint64 docId, qint64 userId);

private:
    StockOutRefusal confirmInTransaction(const StockOutConfirmation &c, const QString &date,
                                         Transaction &tx);
    // Runs a guarded status update; throws unless it changed exactly one row.
    void changeStatus(const QString &sql, const QVariantList &params, qint64 docId);

    TfrmDB &m_dm;
};

// The type names whose confirmation is copied into the department ledger.
bool TypeReachesDepartmentLedger(const QString &typeName);

