/*
 * Changes or deletes a purchase plan only while it has the expected status and belongs to the
 * user's department. For status changes these conditions stand in the update itself, so the number
 * of changed rows tells whether the plan still qualified. On a mismatch refuse reads the plan
 * again and throws, which leaves the transaction before its commit.
 */
#include "stockin/PlanWorkflow.h"

#include "common/DbError.h"
#include "common/SqlSession.h"
#include "stockin/PlanRules.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The planning department or the purchasing storeroom.
const QString kEitherDept = u" and (JHKSBH = ? or CGKSBH = ?)"_s;

// The database server's clock gives date and time. The placeholder comes before those of the where
// clause, so the user id is bound first.
const QString kStampAudit = u"CGQRRQ = to_char(clock_timestamp(), 'YYYYMMDD'),"
                            " CGQRSJ = to_char(clock_timestamp(), 'HH24:MI:SS'), CGQRR0 = ?"_s;

} // namespace

PlanWorkflow::PlanWorkflow(SqlSession &db, qint64 deptId, qint64 userId)
    : m_db(db), m_deptId(deptId), m_userId(userId)
{
}

void PlanWorkflow::confirm(qint64 planNo)
{
    changeStatus(u"update WZ_CGJH00 set CGJHBZ = '1' where CGJHDH = ? and CGJHBZ = '0'"_s
                     + kEitherDept,
                 {planNo, m_deptId, m_deptId}, planNo);
}

void PlanWorkflow::autoAudit(qint64 planNo)
{
    changeStatus(u"update WZ_CGJH00 set CGJHBZ = '2', "_s + kStampAudit
                     + u" where CGJHDH = ? and CGJHBZ = '1'"_s + kEitherDept,
                 {m_userId, planNo, m_deptId, m_deptId}, planNo);
}

void PlanWorkflow::deletePlan(qint64 planNo)
{
    Transaction tx(m_db);
    // The row lock keeps the status from changing between this check and the deletes.
    QSqlQuery locked = m_db.exec(u"select CGJHDH from WZ_CGJH00 where CGJHDH = ? and CGJHBZ = '0'"_s
                                     + kEitherDept + u" for update"_s,
                                 {planNo, m_deptId, m_deptId});
    if (!locked.next())
        refuse(planNo);
    m_db.exec(u"delete from WZ_CGJHMX where CGJHDH = ?"_s, {planNo});
    if (m_db.exec(u"delete from WZ_CGJH00 where CGJHDH = ?"_s, {planNo}).numRowsAffected() != 1)
        refuse(planNo);
    tx.commit();
}

void PlanWorkflow::changeStatus(const QString &sql, const QVariantList &params, qint64 planNo)
{
    Transaction tx(m_db);
    if (m_db.exec(sql, params).numRowsAffected() != 1)
        refuse(planNo);
    tx.commit();
}

void PlanWorkflow::refuse(qint64 planNo)
{
    // This text stands if the plan is gone; otherwise its present status and departments replace
    // it.
    QString details = u"采购计划单[%1]不存在"_s.arg(planNo);
    QSqlQuery now = m_db.select(u"select CGJHBZ, JHKSBH, CGKSBH from WZ_CGJH00 where CGJHDH = ?"_s,
                                {planNo});
    if (now.next())
        details = u"采购计划单[%1]当前状态为“%2”，计划科室%3，采购仓库%4"_s.arg(
            QString::number(planNo), planStatusName(now.value(0).toString()),
            now.value(1).toString(), now.value(2).toString());
    throw DbError(PlanChangedElsewhereMessage(), details);
}
