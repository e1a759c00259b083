#pragma once

#include "documents/DocumentFlow.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"
#include "losses/LossSettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

class SqlSession;
class TfrmDB;

// What the loss audit and the loss query read, and the status changes of a loss.

// The texts of the audit.
QString AuditLossQuestion(const QString &number);
QString VoidLossQuestion(const QString &number);
QString LossAuditedPrintQuestion();
QString ReplacementRequisitionQuestion();
QString ReplacementRequisitionSavedMessage();
QString ReplacementRequisitionFailedMessage();
QString LossVoidedMessage();
QString LossListHint();

// The loss departments with entered losses the storeroom owns, by id.
QList<ComboEntry> LossDepartmentEntries(SqlSession &db, qint64 storeroom);
// The entered losses of a loss department that the storeroom owns, by number.
DocumentListQuery EnteredLossList(qint64 storeroom, const QString &lossDepartment);
// The storeroom's losses made in a date range (either order), every status, by number.
DocumentListQuery LossQueryList(qint64 storeroom, const QDate &start, const QDate &end);
// Every column of a loss's lines, in line order.
DocumentListQuery LossLines(qint64 docId);

// The status changes of a loss, each one transaction on the data module's main session.
// Each changes the loss only while it is still entered ('1'), a loss ('27') and owned
// by the storeroom: a loss another workstation audited or voided meanwhile is refused
// with DocumentChangedMessage and nothing is written.
class LossWorkflow
{
public:
    LossWorkflow(TfrmDB &dm, const LossSettings &settings, bool storeroom);

    enum class Audit { Audited, Shortage, Failed };
    // '1' -> '3' at once, stamped with the user as confirmer and the server's date and
    // time as confirmation and audit (no auditor), and, in a storeroom, the lines taken
    // out of their batches (DecrementBatchesForLoss); then the commit. A shortage has
    // been rolled back and shown; any other failure is rolled back and put into error.
    Audit audit(qint64 docId, DocumentFlowError &error);
    // '1' -> '4'; no stock moves. Throws DbError after rolling back.
    void voidLoss(qint64 docId);
    // A replacement requisition of the department for the loss's lines: entered ('0'),
    // no storeroom asked, one line per loss line, in a transaction of its own. Returns
    // its number; throws DbError after rolling back.
    qint64 replacementRequisition(qint64 docId);

private:
    void changeStatus(const QString &sql, const QVariantList &params, qint64 docId);

    TfrmDB &m_dm;
    LossSettings m_settings;
    bool m_storeroom;
};

// Prints a loss: through the print template of entry 5 when it is set, else the drawn
// loss note.
void PrintLoss(qint64 docId, const LossSettings &settings);
