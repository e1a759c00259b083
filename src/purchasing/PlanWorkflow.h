#pragma once

#include "purchasing/PlanLine.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class SqlSession;

// The status changes of a purchase plan, each one transaction on the given session. Each
// changes the plan only from the status it must be in and only for the departments that
// may make it (planning department or purchasing storeroom, as each change says): a plan
// that another workstation moved since the window read it is refused with
// PlanChangedElsewhereMessage and nothing is written. Errors are thrown as DbError after
// the transaction was rolled back; the window shows them.
class PlanWorkflow
{
public:
    PlanWorkflow(SqlSession &db, qint64 deptId, qint64 userId);

    // '0' -> '1', by the planning department or the purchasing storeroom.
    void confirm(qint64 planNo);
    // '1' -> '2' right after a confirmation (entry 0 of AutoAuditFlags), by the same
    // departments; stamps the auditor, date and time.
    void autoAudit(qint64 planNo);
    // Deletes an entered plan, its lines first.
    void deletePlan(qint64 planNo);

    // '1' -> '2' by the purchasing storeroom; stamps the auditor, date and time.
    void audit(qint64 planNo);
    // '1' -> '0' by the purchasing storeroom: the plan goes back to its planner.
    void returnPlan(qint64 planNo);

    // Merges confirmed plans of the purchasing storeroom into a new confirmed plan whose
    // lines are theirs grouped and summed; the sources become '3'.
    struct MergeResult
    {
        enum class Outcome { Merged, CategoriesDiffer };
        Outcome outcome = Outcome::Merged;
        qint64 planNo = 0;
    };
    MergeResult merge(const QList<qint64> &planNos);

    // '2' -> '4' by the purchasing storeroom, the transferring user as CGQRR0; the
    // database makes the stock-ins then. The stored lines are checked first: a missing
    // price, supplier or actual quantity, or a negative quantity, refuses the transfer
    // with lineMessage set and nothing changed.
    struct TransferResult
    {
        QString lineMessage;
        bool transferred() const { return lineMessage.isEmpty(); }
    };
    TransferResult transfer(qint64 planNo);

    // The audit window's edits: per plan (in list order) its purchase method id and,
    // for plans whose lines it shows, each line with a supplier name gets that name
    // (trimmed) and its price. Only plans still confirmed in the purchasing storeroom.
    struct AuditEdits
    {
        qint64 planNo = 0;
        QString methodId;
        QList<PlanLine> lines;
    };
    void saveAuditEdits(const QList<AuditEdits> &plans);
    // The transfer window's edits: supplier name, actual quantity and price of the
    // changed lines of an audited plan of the purchasing storeroom.
    void saveTransferEdits(qint64 planNo, const QList<PlanLine> &lines);

private:
    // Runs a guarded update in its own transaction; throws unless it changed one row.
    void changeStatus(const QString &sql, const QVariantList &params, qint64 planNo);
    // Throws the refusal, with what the plan looks like now in its details.
    [[noreturn]] void refuse(qint64 planNo);
    // Locks the department's audited plan ('2') inside the caller's transaction;
    // refused when it is no longer one.
    void lockAuditedPlan(qint64 planNo);

    SqlSession &m_db;
    qint64 m_deptId;
    qint64 m_userId;
};
