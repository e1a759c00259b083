/*
 * Loads plans and their lines from views, computes suggested lines in SQL, and stores or deletes
 * under a transaction. PlanSaver first settles the header, either by locking and updating the
 * existing one or by inserting a new one. Then, line by line, it adds an unknown manufacturer
 * before the line itself, because the line finds the manufacturer's id by name. Changing an
 * existing plan requires status '0' and a matching department, tested under a row lock both in
 * save() and in DeletePlanLine. In these two, conflicts and database errors come back as outcomes.
 */
#include "purchasing/PlanStore.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// Thrown inside the saving transaction when the plan is no longer ours to change.
struct PlanChangedElsewhere
{
};

// A column the query does not return reads as empty, just like a null, so records from different
// views can go through the same code.
QString text(const QSqlRecord &r, const char16_t *field)
{
    const int at = r.indexOf(QString::fromUtf16(field));
    return at < 0 || r.isNull(at) ? QString() : r.value(at).toString().trimmed();
}

std::optional<PlanHeader> firstHeader(QSqlQuery q)
{
    if (!q.next())
        return std::nullopt;
    return PlanHeader::fromRecord(q.record());
}

// Keeps a text that is no number out of the SQL: " 1024 " gives 1024, while "12a" and an empty
// text give nothing, which the callers treat as a plan or line that does not exist.
std::optional<qlonglong> planNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

} // namespace

PlanHeader PlanHeader::fromRecord(const QSqlRecord &r)
{
    PlanHeader h;
    h.CGJHDH = text(r, u"CGJHDH");
    h.CGKSBH = text(r, u"CGKSBH");
    h.CGKSMC = text(r, u"CGKSMC");
    h.JHKSBH = text(r, u"JHKSBH");
    h.JHLB00 = text(r, u"JHLB00");
    h.GHDWID = text(r, u"GHDWID");
    h.GHDWMC = text(r, u"GHDWMC");
    h.BZ0000 = text(r, u"BZ0000");
    h.CGJHBZ = text(r, u"CGJHBZ");
    return h;
}

// The status condition means that a plan confirmed in the meantime is not found, just like a
// number that does not exist.
std::optional<PlanHeader> LoadEnteredPlan(SqlSession &db, const QString &planNo)
{
    const auto number = planNumber(planNo);
    if (!number)
        return std::nullopt;
    return firstHeader(
        db.select(u"select * from VW_WZ_CGJH00 where CGJHDH = ? and CGJHBZ = '0'"_s, {*number}));
}

// Newest means the highest CGJHDH; insertHeader draws these numbers from a sequence.
std::optional<PlanHeader> LoadNewestEnteredPlan(SqlSession &db, qint64 deptId)
{
    return firstHeader(db.select(u"select * from VW_WZ_CGJH00 where JHKSBH = ? and CGJHBZ = '0'"
                                 " order by CGJHDH desc limit 1"_s,
                                 {deptId}));
}

// CGMXID is drawn from a sequence as each line is inserted, so this order gives back the lines as
// they were saved.
std::vector<PlanLine> LoadPlanLines(SqlSession &db, const QString &planNo)
{
    std::vector<PlanLine> lines;
    const auto number = planNumber(planNo);
    if (!number)
        return lines;
    QSqlQuery q = db.select(u"select * from VW_WZ_CGJHMX where CGJHDH = ? order by CGMXID"_s,
                            {*number});
    while (q.next())
        lines.push_back(PlanLine::fromRecord(q.record()));
    return lines;
}

// The three kinds end in the same PlanLine::fromRecord, which is why the queries rename columns to
// the line's field names, such as BZDW00 to WZDW00.
std::vector<PlanLine> ReadPlanSuggestions(SqlSession &db, PlanSuggestion kind, qint64 storeroom,
                                          int months)
{
    QSqlQuery q;
    switch (kind) {
    case PlanSuggestion::Quota:
        q = db.select(u"select * from VW_WZ_CGJHDE where KCBMBH = ? and JHSL00 > 0"_s, {storeroom});
        break;
    case PlanSuggestion::Months: {
        // The whole months before the current one.
        const int count = std::max(1, months);
        // With months = 3 in May 2024, RKYF00 runs from 202402 to 202404. The sum is divided by 3
        // even when a month has no rows: 40 + 0 + 60 gives 33 after rounding, and the amount uses
        // that rounded 33. The cast to numeric prevents whole-number division. Since CGDJ00 is
        // part of the grouping, a material bought at two prices gives two lines. A count below 1
        // is raised to 1, which also avoids dividing by zero.
        q = db.select(
            SqlSession::customPlans(
                u"select WZID00, WZMC00, WZLBMC, WZSXMC, WZGG00, WZXH00, WZDW00, CGDJ00, GYSMC0,"
                " ZBXH00, round(sum(JHSL00) / ?::numeric) as JHSL00,"
                " round(sum(JHSL00) / ?::numeric) * CGDJ00 as JHCGJE"
                " from VW_WZ_CGJHYF"
                " where KCBMBH = ? and JHSL00 > 0"
                " and RKYF00 >= to_char(date_trunc('month', clock_timestamp())"
                "                       - make_interval(months => ?), 'YYYYMM')"
                " and RKYF00 < to_char(clock_timestamp(), 'YYYYMM')"
                " group by KCBMBH, WZID00, WZMC00, WZLBMC, WZSXMC, WZGG00, WZXH00, WZDW00, CGDJ00,"
                " GYSMC0, ZBXH00"
                " order by WZMC00, WZID00"_s),
            {count, count, storeroom, count});
        break;
    }
    case PlanSuggestion::StockLimits:
        // Suggests what is missing up to KCSX00: a limit of 100 with 37.5 in stock gives 62.5. The
        // storeroom condition on k stands in the join, not in the where clause, so a material
        // without a stock row stays in and counts as 0. The amount repeats the quantity expression
        // because SQL cannot use an alias within the same select list.
        q = db.select(u"select x.WZID00, x.WZMC00, x.WZLBMC, x.WZSXMC, x.WZGG00, x.WZXH00,"
                      " x.BZDW00 as WZDW00, x.CKDJ00 * x.BZBHSL as CGDJ00, null as GYSMC0,"
                      " round(x.KCSX00 - coalesce(k.kcsl00, 0), 2) as JHSL00,"
                      " x.CKDJ00 * x.BZBHSL * round(x.KCSX00 - coalesce(k.kcsl00, 0), 2) as JHCGJE"
                      " from VW_WZ_WZXX00 x"
                      " left join VW_WZ_KCZS02 k on k.kcbmbh = ? and k.wzid00 = x.WZID00"
                      " where x.KFBMBH = ? and x.KCSX00 > coalesce(k.kcsl00, 0)"
                      " order by x.WZDMBM"_s,
                      {storeroom, storeroom});
        break;
    }
    std::vector<PlanLine> rows;
    while (q.next())
        rows.push_back(PlanLine::fromRecord(q.record()));
    return rows;
}

PlanSaver::PlanSaver(SqlSession &db, const PlanSettings &settings)
    : m_db(db), m_settings(settings)
{
}

PlanSaveResult PlanSaver::save(const PlanSaveInput &input)
{
    PlanSaveResult result;
    try {
        Transaction transaction(m_db);
        if (input.state == PlanEditState::Modify) {
            const auto number = planNumber(input.planNo);
            // The plan is locked while its lines are replaced: a confirmation elsewhere
            // waits, and one that came first leaves a plan that is no longer '0'.
            QSqlQuery locked
                = number ? m_db.exec(u"select CGJHBZ, JHKSBH, CGKSBH from WZ_CGJH00"
                                     " where CGJHDH = ? for update"_s,
                                     {*number})
                         : QSqlQuery();
            if (number && locked.next()) {
                // Either department will do: the one that planned (JHKSBH) or the one in CGKSBH.
                // The indexes follow the column order of the select above.
                const bool ours = locked.value(1).toLongLong() == m_settings.deptId
                    || locked.value(2).toLongLong() == m_settings.deptId;
                if (locked.value(0).toString() != u"0"_s || !ours)
                    throw PlanChangedElsewhere {};
                QString sql = u"update WZ_CGJH00 set BZ0000 = ?"_s;
                QVariantList params {input.note.trimmed()};
                // Without a header supplier the stored GHDWID is kept, not cleared. The parameters
                // are positional, so the plan number has to be appended last.
                if (!input.headerSupplierId.isEmpty()) {
                    sql += u", GHDWID = ?"_s;
                    params << input.headerSupplierId;
                }
                params << *number;
                m_db.exec(sql + u" where CGJHDH = ?"_s, params);
                // Lines are replaced, not compared, so each saved line gets a new CGMXID and ids
                // read before the save no longer match.
                m_db.exec(u"delete from WZ_CGJHMX where CGJHDH = ?"_s, {*number});
                result.planNo = QString::number(*number);
            } else if (!input.lines.empty()) {
                // Deleted meanwhile: the plan is stored again under a new number.
                result.planNo = insertHeader(input);
                result.storedAnew = true;
            }
        } else {
            result.planNo = insertHeader(input);
        }
        for (const PlanLine &line : input.lines) {
            const QString manufacturer = line[PlanField::SCCJZW].trimmed();
            if (!manufacturer.isEmpty())
                addManufacturer(manufacturer, result);
            insertLine(result.planNo, line, input);
        }
        transaction.commit();
    } catch (const PlanChangedElsewhere &) {
        // A fresh result is returned, so that nothing collected during the abandoned save is
        // reported.
        PlanSaveResult changed;
        changed.outcome = PlanSaveResult::Outcome::ChangedElsewhere;
        changed.planNo = input.planNo;
        return changed;
    } catch (const DbError &e) {
        PlanSaveResult failed;
        failed.outcome = PlanSaveResult::Outcome::Failed;
        // The number may already have been drawn when the error came; if not, the caller gets back
        // the number it passed in.
        failed.planNo = result.planNo.isEmpty() ? input.planNo : result.planNo;
        failed.errorText = e.serverTextOrMessage();
        return failed;
    }
    result.outcome = PlanSaveResult::Outcome::Saved;
    return result;
}

QString PlanSaver::insertHeader(const PlanSaveInput &input)
{
    // A PostgreSQL sequence does not take a number back on rollback, so a failed save leaves a
    // gap. The date and time below are the database server's, which keeps them independent of the
    // workstation's clock.
    const QString number = m_db.scalar(u"select nextval('SQ_WZ_CGJH00_CGJHDH')"_s).toString();
    // CGJHBZ is left to its default: a new plan is entered.
    m_db.exec(u"insert into WZ_CGJH00 (CGJHDH, CGJHRQ, CGJHSJ, CGJHR0, CGKSBH, JHKSBH, JHLB00,"
              " BZ0000, GHDWID) values (?, to_char(clock_timestamp(), 'YYYYMMDD'),"
              " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?, ?, ?, ?, ?)"_s,
              {number.toLongLong(), m_settings.userId, input.storeroomId.trimmed(),
               m_settings.deptId, input.category.trimmed(), input.note.trimmed(),
               input.headerSupplierId});
    return number;
}

void PlanSaver::addManufacturer(const QString &name, PlanSaveResult &result)
{
    try {
        // A failure here costs the line its manufacturer id, not the plan.
        m_db.recoverable([&] {
            // One workstation at a time draws the next code, until its plan commits.
            m_db.exec(u"select pg_advisory_xact_lock(hashtext('BM_WZSCCJ.SCCJBH'))"_s);
            // Looked up only after the lock is held: a workstation that waited while another added
            // the same name has to look again, or the name would be stored twice. The return
            // leaves only the lambda. A name repeated within one plan is also found here the
            // second time.
            if (m_db.scalar(u"select 1 from VW_BM_WZSCCJ where SCCJZW = ? limit 1"_s, {name})
                    .isValid())
                return;
            QString py;
            QString wb;
            QSqlQuery initials = m_db.select(u"select py, wb from SP_YK_GETPYWB(?, 20)"_s, {name});
            // Without a row the initials stay empty and the manufacturer is added all the same.
            if (initials.next()) {
                py = initials.value(0).toString();
                wb = initials.value(1).toString();
            }
            const qlonglong id = m_db.scalar(u"select nextval('SQ_BM_WZSCCJ_CJID00')"_s).toLongLong();
            // Codes are compared as numbers, since as text "99999" would rank above "100000". The
            // pattern leaves out codes with other characters, which could not be cast. With
            // "00041" and "A7" stored, the next code is 42, padded to "00042"; codes longer than
            // five digits are not cut.
            const QString next
                = m_db.scalar(u"select coalesce(max(SCCJBH::numeric), 0) + 1 from BM_WZSCCJ"
                              " where SCCJBH ~ '^[0-9]+$'"_s)
                      .toString();
            m_db.exec(u"insert into BM_WZSCCJ (CJID00, SCCJBH, SCCJZW, PYSM00, WBSM00, ZDTJBZ)"
                      " values (?, ?, ?, ?, ?, '1')"_s,
                      {id, next.rightJustified(5, u'0'), name, py, wb});
            // Comes last, so a name is reported as added only when its insert went through.
            result.manufacturersAdded << name;
        });
    } catch (const DbError &e) {
        result.manufacturerErrors << e.serverTextOrMessage();
    }
}

void PlanSaver::insertLine(const QString &planNo, const PlanLine &line, const PlanSaveInput &input)
{
    auto trimmed = [&line](PlanField f) {
        return line[f].trimmed();
    };
    // A header supplier overrides the supplier of each line, both name and id.
    const bool headerSupplier = !input.headerSupplierId.isEmpty();
    const QString supplier = headerSupplier ? input.headerSupplierName.trimmed() : trimmed(PlanField::GYSMC0);
    // Names find the lowest id of a valid row, so the same name always gives the same id.
    const QString supplierId = headerSupplier
        ? u"?"_s
        : u"(select min(GHDWID) from VW_BM_WZGHDW where GHDWMC = ?)"_s;
    // Both forms of supplierId hold exactly one placeholder, so the parameter list keeps its
    // shape: the id itself, or the name to search for. SCCJZW is bound twice, first to find SCCJID
    // and then as the stored name. min() over no rows gives null, so an unknown name is stored
    // without an id. Ids held in the line itself are not used here, and JHCGJE is not among the
    // stored columns.
    m_db.exec(u"insert into WZ_CGJHMX (CGMXID, CGJHDH, CGDJ00, WZID00, WZMC00, WZXH00, WZSXMC,"
              " WZGG00, WZDW00, JHSL00, GYSMC0, GHDWID, SCCJID, SCCJZW, ZBXH00, ZBQNM0, BZ0000,"
              " KCZSL0, XZZD01, XZZD02, XZZD03, XZZD04)"
              " values (nextval('SQ_WZ_CGJHMX_CGMXID'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "_s
                  + supplierId
                  + u", (select min(CJID00) from VW_BM_WZSCCJ where SCCJZW = ?),"
                    " ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
              {planNo.toLongLong(), trimmed(PlanField::CGDJ00), line[PlanField::WZID00],
               line[PlanField::WZMC00], line[PlanField::WZXH00], trimmed(PlanField::WZSXMC),
               trimmed(PlanField::WZGG00), trimmed(PlanField::WZDW00), trimmed(PlanField::JHSL00),
               supplier, headerSupplier ? input.headerSupplierId : supplier,
               trimmed(PlanField::SCCJZW), trimmed(PlanField::SCCJZW), trimmed(PlanField::ZBXH00),
               trimmed(PlanField::ZBQNM0), trimmed(PlanField::BZ0000), trimmed(PlanField::KCZSL0),
               trimmed(PlanField::XZZD01), trimmed(PlanField::XZZD02), trimmed(PlanField::XZZD03),
               trimmed(PlanField::XZZD04)});
}

PlanLineDeleteOutcome DeletePlanLine(SqlSession &db, const QString &lineId, qint64 deptId,
                                     QString *error)
{
    // A line without a numeric id cannot be in the table, so it is reported like one that somebody
    // else removed.
    const auto id = planNumber(lineId);
    if (!id)
        return PlanLineDeleteOutcome::ChangedElsewhere;
    try {
        Transaction transaction(db);
        // Only a line of an entered plan; the plan stays locked until the line is gone.
        QSqlQuery plan = db.exec(u"select h.CGJHDH from WZ_CGJH00 h"
                                 " join WZ_CGJHMX m on m.CGJHDH = h.CGJHDH"
                                 " where m.CGMXID = ? and h.CGJHBZ = '0'"
                                 " and (h.JHKSBH = ? or h.CGKSBH = ?) for update of h"_s,
                                 {*id, deptId, deptId});
        // No row can mean that the line is gone, the plan is no longer '0', or it belongs to
        // another department; the caller is not told which. The lock is on the same header row
        // that save() locks, so a save and a delete on one plan wait for each other.
        if (!plan.next())
            return PlanLineDeleteOutcome::ChangedElsewhere;
        // When two windows delete the same line, the second can still get the plan row after
        // waiting for the lock; the count of 0 then shows that the line is gone.
        if (db.exec(u"delete from WZ_CGJHMX where CGMXID = ?"_s, {*id}).numRowsAffected() != 1)
            return PlanLineDeleteOutcome::ChangedElsewhere;
        transaction.commit();
        return PlanLineDeleteOutcome::Deleted;
    } catch (const DbError &e) {
        // The error text is optional: a caller that passes null still gets Failed.
        if (error)
            *error = e.serverTextOrMessage();
        return PlanLineDeleteOutcome::Failed;
    }
}
