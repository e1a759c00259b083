/*
 * Moves a purchase plan (header in WZ_CGJH00, lines in WZ_CGJHMX) through the states kept in
 * CGJHBZ: '0' entered, '1' confirmed, '2' audited, '3' merged into another plan, '4' transferred.
 * The expected state and department stand in the SQL itself, and a header update that misses its
 * row ends in refuse, whose exception leaves the open Transaction uncommitted. Single-statement
 * moves go through changeStatus; deletion, merging and transfer take several statements and
 * therefore lock the plan rows first. The department and user are fixed for the life of the
 * object.
 */
#include "purchasing/PlanWorkflow.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "purchasing/PlanRules.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The planning department or the purchasing storeroom.
const QString kEitherDept = u" and (JHKSBH = ? or CGKSBH = ?)"_s;

// Holds one placeholder that stands before those of the where clause, so the user id must be the
// first bound value wherever this is used. Date and time come from the database clock, not the
// workstation's.
const QString kStampAudit = u"CGQRRQ = to_char(clock_timestamp(), 'YYYYMMDD'),"
                            " CGQRSJ = to_char(clock_timestamp(), 'HH24:MI:SS'), CGQRR0 = ?"_s;

} // namespace

PlanWorkflow::PlanWorkflow(SqlSession &db, qint64 deptId, qint64 userId)
    : m_db(db), m_deptId(deptId), m_userId(userId)
{
}

// The where clause is the check: if two workstations confirm plan 12, the second update finds '1'
// instead of '0', changes no row and is refused.
void PlanWorkflow::confirm(qint64 planNo)
{
    // The department is bound twice because kEitherDept has two placeholders.
    changeStatus(u"update WZ_CGJH00 set CGJHBZ = '1' where CGJHDH = ? and CGJHBZ = '0'"_s
                     + kEitherDept,
                 {planNo, m_deptId, m_deptId}, planNo);
}

// Needs status '1', so confirm must have committed before. The two are separate transactions: when
// this one is refused, the plan stays confirmed.
void PlanWorkflow::autoAudit(qint64 planNo)
{
    changeStatus(u"update WZ_CGJH00 set CGJHBZ = '2', "_s + kStampAudit
                     + u" where CGJHDH = ? and CGJHBZ = '1'"_s + kEitherDept,
                 {m_userId, planNo, m_deptId, m_deptId}, planNo);
}

void PlanWorkflow::deletePlan(qint64 planNo)
{
    Transaction tx(m_db);
    // The row lock keeps the plan at '0' until the commit, so nobody can confirm it between this
    // check and the deletes, which name the plan by its number alone.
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

// Unlike autoAudit, this matches the purchasing storeroom only; a planning department that is not
// also the storeroom changes no row and is refused.
void PlanWorkflow::audit(qint64 planNo)
{
    changeStatus(u"update WZ_CGJH00 set CGJHBZ = '2', "_s + kStampAudit
                     + u" where CGJHDH = ? and CGJHBZ = '1' and CGKSBH = ?"_s,
                 {m_userId, planNo, m_deptId}, planNo);
}

// Leaves the audit stamp columns as they are. Back at '0', the plan can be confirmed or deleted
// again.
void PlanWorkflow::returnPlan(qint64 planNo)
{
    changeStatus(u"update WZ_CGJH00 set CGJHBZ = '0'"
                 " where CGJHDH = ? and CGJHBZ = '1' and CGKSBH = ?"_s,
                 {planNo, m_deptId}, planNo);
}

// Locks the sources, checks their categories, stores the new header, marks the sources '3' and
// then groups their lines. Two lines alike but for quantities 3 and 5 become one line of 8, placed
// where the earlier of them stood (lowest CGMXID). GHDWID and SCCJID take part in the grouping,
// but the new line's ids are looked up again by supplier and manufacturer name. SGSL00 is not
// carried over.
PlanWorkflow::MergeResult PlanWorkflow::merge(const QList<qint64> &planNos)
{
    MergeResult result;
    QStringList numbers;
    for (qint64 n : planNos)
        numbers << QString::number(n);
    // A PostgreSQL array literal such as {12,15}, bound as one value, so the SQL text is the same
    // for any number of plans.
    const QString set = u"{"_s + numbers.join(u',') + u"}"_s;
    const int count = int(planNos.size());

    // Locking in CGJHDH order makes merges with overlapping plans wait for each other instead of
    // deadlocking.
    Transaction tx(m_db);
    // The sources are locked: two workstations merging the same plans merge them once.
    QSqlQuery sources = m_db.exec(u"select CGJHDH, JHLB00 from WZ_CGJH00"
                                  " where CGJHDH = any(?::bigint[]) and CGJHBZ = '1'"
                                  " and CGKSBH = ? order by CGJHDH for update"_s,
                                  {set, m_deptId});
    QStringList categories;
    int locked = 0;
    while (sources.next()) {
        ++locked;
        if (!categories.contains(sources.value(1).toString()))
            categories << sources.value(1).toString();
    }
    // Fewer rows than plans means one of them is no longer confirmed in this storeroom. The loop
    // looks for the first such plan so that the refusal names it.
    if (locked != count) {
        for (qint64 n : planNos) {
            if (m_db.scalar(u"select 1 from WZ_CGJH00 where CGJHDH = ? and CGJHBZ = '1'"
                            " and CGKSBH = ?"_s,
                            {n, m_deptId})
                    .isValid())
                continue;
            refuse(n);
        }
        // Reached when each plan passes on its own, as when the list names plan 12 twice: count is
        // 2 but one row was locked.
        refuse(planNos.first());
    }
    // Returns without a commit, so the locks go and nothing is changed. An empty list ends here
    // too, having no category at all.
    if (categories.size() != 1) {
        result.outcome = MergeResult::Outcome::CategoriesDiffer;
        return result;
    }

    // Drawn before the inserts because the header and the lines both need it. A sequence does not
    // roll back, so a merge that fails later leaves a gap in the numbers.
    result.planNo = m_db.scalar(u"select nextval('SQ_WZ_CGJH00_CGJHDH')"_s).toLongLong();
    m_db.exec(u"insert into WZ_CGJH00 (CGJHDH, CGKSBH, JHKSBH, JHLB00, CGJHRQ, CGJHSJ, CGJHR0,"
              " CGJHBZ) values (?, ?, ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
              " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, '1')"_s,
              {result.planNo, m_deptId, m_deptId, categories.first(), m_userId});
    const int merged = m_db.exec(u"update WZ_CGJH00 set CGJHBZ = '3', "_s + kStampAudit
                                     + u" where CGJHDH = any(?::bigint[]) and CGJHBZ = '1'"
                                       " and CGKSBH = ?"_s,
                                 {m_userId, set, m_deptId})
                             .numRowsAffected();
    if (merged != count)
        refuse(planNos.first());
    // Lines alike in every column but the quantity become one line. The columns are
    // grouped as they are stored here, trimmed, so empty and missing values are alike.
    m_db.exec(
        u"insert into WZ_CGJHMX (CGMXID, CGJHDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00,"
        " CGDJ00, GYSMC0, ZBXH00, BZ0000, KCZSL0, ZBQNM0, SCCJZW, XZZD01, XZZD02, XZZD03,"
        " XZZD04, JHSL00, GHDWID, SCCJID)"
        " select nextval('SQ_WZ_CGJHMX_CGMXID'), ?, g.WZID00, g.WZMC00, g.WZSXMC, g.WZGG00,"
        " g.WZXH00, g.WZDW00, g.CGDJ00, g.GYSMC0, g.ZBXH00, g.BZ0000, g.KCZSL0, g.ZBQNM0,"
        " g.SCCJZW, g.XZZD01, g.XZZD02, g.XZZD03, g.XZZD04, g.JHSL00,"
        " (select min(s.GHDWID) from VW_BM_WZGHDW s where s.GHDWMC = g.GYSMC0),"
        " (select min(c.CJID00) from VW_BM_WZSCCJ c where c.SCCJZW = g.SCCJZW)"
        " from (select WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00, CGDJ00, GYSMC0,"
        "              ZBXH00, BZ0000, KCZSL0, ZBQNM0, SCCJZW, XZZD01, XZZD02, XZZD03, XZZD04,"
        "              sum(JHSL00) as JHSL00, min(CGMXID) as first"
        "         from (select WZID00, nullif(trim(WZMC00), '') as WZMC00,"
        "                      nullif(trim(WZSXMC), '') as WZSXMC,"
        "                      nullif(trim(WZGG00), '') as WZGG00,"
        "                      nullif(trim(WZXH00), '') as WZXH00,"
        "                      nullif(trim(WZDW00), '') as WZDW00, CGDJ00,"
        "                      nullif(trim(GYSMC0), '') as GYSMC0,"
        "                      nullif(trim(ZBXH00), '') as ZBXH00,"
        "                      nullif(trim(BZ0000), '') as BZ0000, KCZSL0, ZBQNM0, SCCJID,"
        "                      nullif(trim(SCCJZW), '') as SCCJZW, GHDWID,"
        "                      nullif(trim(XZZD01), '') as XZZD01,"
        "                      nullif(trim(XZZD02), '') as XZZD02,"
        "                      nullif(trim(XZZD03), '') as XZZD03,"
        "                      nullif(trim(XZZD04), '') as XZZD04, JHSL00, CGMXID"
        "                 from WZ_CGJHMX where CGJHDH = any(?::bigint[])) m"
        "        group by WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00, CGDJ00, GYSMC0,"
        "                 ZBXH00, BZ0000, KCZSL0, ZBQNM0, SCCJID, SCCJZW, GHDWID,"
        "                 XZZD01, XZZD02, XZZD03, XZZD04"
        "        order by min(CGMXID)) g"_s,
        {result.planNo, set});
    tx.commit();
    return result;
}

// The lock lasts until the caller's Transaction ends, so one must already be open; otherwise the
// status could change before the caller's next statement.
void PlanWorkflow::lockAuditedPlan(qint64 planNo)
{
    QSqlQuery plan = m_db.exec(u"select CGJHDH from WZ_CGJH00 where CGJHDH = ? and CGJHBZ = '2'"
                               " and CGKSBH = ? for update"_s,
                               {planNo, m_deptId});
    if (!plan.next())
        refuse(planNo);
}

PlanWorkflow::TransferResult PlanWorkflow::transfer(qint64 planNo)
{
    TransferResult result;
    Transaction tx(m_db);
    // The plan is locked first: the lines checked are those the stock-ins are made of.
    lockAuditedPlan(planNo);
    QSqlQuery lines = m_db.select(u"select CGDJ00, nullif(trim(GYSMC0), ''), SGSL00"
                                  " from WZ_CGJHMX where CGJHDH = ? order by CGMXID"_s,
                                  {planNo});
    // Stops at the first faulty line in CGMXID order and returns without a commit, with the status
    // still '2'. A blank supplier counts as missing because the query turns it into null. The sign
    // is read from the text, so "-1.5" is rejected without a number conversion. A plan without
    // lines passes.
    while (lines.next()) {
        if (lines.isNull(0))
            result.lineMessage = u"单价不能为空!"_s;
        else if (lines.isNull(1))
            result.lineMessage = u"供应商不能为空!"_s;
        else if (lines.isNull(2))
            result.lineMessage = u"实购数量不能为空!"_s;
        else if (lines.value(2).toString().trimmed().startsWith(u'-'))
            result.lineMessage = u"实购数量不能小于0!"_s;
        if (!result.transferred())
            return result;
    }
    // Only CGQRR0 is replaced here; the audit's date and time stay.
    if (m_db.exec(u"update WZ_CGJH00 set CGJHBZ = '4', CGQRR0 = ?"
                  " where CGJHDH = ? and CGJHBZ = '2' and CGKSBH = ?"_s,
                  {m_userId, planNo, m_deptId})
            .numRowsAffected()
        != 1)
        refuse(planNo);
    tx.commit();
    return result;
}

// All plans share one transaction, so a single refused plan undoes the edits of those before it.
void PlanWorkflow::saveAuditEdits(const QList<AuditEdits> &plans)
{
    Transaction tx(m_db);
    for (const AuditEdits &p : plans) {
        for (const PlanLine &line : p.lines) {
            const QString supplier = line[PlanField::GYSMC0].trimmed();
            if (supplier.isEmpty())
                continue;
            if (m_db.exec(u"update WZ_CGJHMX set GYSMC0 = ?, CGDJ00 = ?"
                          " where CGMXID = ? and CGJHDH = ?"_s,
                          {supplier, line[PlanField::CGDJ00].trimmed(),
                           line[PlanField::CGMXID].toLongLong(), p.planNo})
                    .numRowsAffected()
                != 1)
                refuse(p.planNo);
        }
        // This is also the status check for the line updates above, which test only the line and
        // plan numbers: if the plan has moved on, the refusal rolls them back. It therefore has to
        // run even when the method is unchanged.
        if (m_db.exec(u"update WZ_CGJH00 set CGFS00 = ?"
                      " where CGJHDH = ? and CGJHBZ = '1' and CGKSBH = ?"_s,
                      {p.methodId.trimmed(), p.planNo, m_deptId})
                .numRowsAffected()
            != 1)
            refuse(p.planNo);
    }
    tx.commit();
}

// Unlike saveAuditEdits, this locks and checks the plan first, and writes a line with an empty
// supplier too. A line id that belongs to another plan matches nothing and refuses the whole save.
void PlanWorkflow::saveTransferEdits(qint64 planNo, const QList<PlanLine> &lines)
{
    Transaction tx(m_db);
    lockAuditedPlan(planNo);
    for (const PlanLine &line : lines) {
        if (m_db.exec(u"update WZ_CGJHMX set GYSMC0 = ?, SGSL00 = ?, CGDJ00 = ?"
                      " where CGMXID = ? and CGJHDH = ?"_s,
                      {line[PlanField::GYSMC0].trimmed(), line[PlanField::SGSL00].trimmed(),
                       line[PlanField::CGDJ00].trimmed(), line[PlanField::CGMXID].toLongLong(),
                       planNo})
                .numRowsAffected()
            != 1)
            refuse(planNo);
    }
    tx.commit();
}

void PlanWorkflow::changeStatus(const QString &sql, const QVariantList &params, qint64 planNo)
{
    Transaction tx(m_db);
    if (m_db.exec(sql, params).numRowsAffected() != 1)
        refuse(planNo);
    tx.commit();
}

// Reads the plan as it is now, inside the caller's still open transaction, for the details text;
// with no row found, the "does not exist" text stands.
void PlanWorkflow::refuse(qint64 planNo)
{
    QString details = u"采购计划单[%1]不存在"_s.arg(planNo);
    QSqlQuery now = m_db.select(u"select CGJHBZ, JHKSBH, CGKSBH from WZ_CGJH00 where CGJHDH = ?"_s,
                                {planNo});
    // The arg overload with several strings fills all places in one pass, so a percent sign in a
    // value is not taken for a place marker; it needs the number as a string.
    if (now.next())
        details = u"采购计划单[%1]当前状态为“%2”，计划科室%3，采购仓库%4"_s.arg(
            QString::number(planNo), planStatusName(now.value(0).toString()),
            now.value(1).toString(), now.value(2).toString());
    throw DbError(PlanChangedElsewhereMessage(), details);
}
