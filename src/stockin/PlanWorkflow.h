#pragma once

#include <QString>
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

private:
    // Runs a guarded update in its own transaction; throws unless it changed one row.
    void changeStatus(const QString &sql, const QVariantList &params, qint64 planNo);
    // Throws the refusal, with what the plan looks like now in its details.
    [[noreturn]] void refuse(qint64 planNo);

    SqlSession &m_db;
    qint64 m_deptId;
    qint64 m_userId;
};
