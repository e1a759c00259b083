/*
 * Reads requisitions from the database and carries out their saving, approval and deletion. Each
 * change opens its own transaction, and a change to an existing requisition first proves, by a row
 * lock or by the condition of the statement itself, that department and state still fit. If they
 * do not, ThrowRequisitionChanged raises an error recognised by its message text. SaveRequisition
 * turns database errors into a result, while approval and deletion let them reach the caller. The
 * list functions only build statements with their values for others to run.
 */
#include "stockout/RequisitionStore.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "stockout/RequisitionRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// Locks the requisition and checks that it is the department's and entered or returned.
void lockEditable(SqlSession &db, qint64 number, qint64 deptId)
{
    // The row lock lasts until the transaction ends, so no other workstation can change the state
    // between this check and the writes that follow. A requisition of another department finds no
    // row and is refused like a missing one.
    const QVariant state = db.scalar(u"select QLZT00 from WZ_QLD000"
                                     " where KSQLDH = ? and QLBMBH = ? for update"_s,
                                     {number, deptId});
    const QString s = state.toString();
    if (!state.isValid() || (s != u"0"_s && s != u"3"_s))
        ThrowRequisitionChanged(db, number);
}

// CKPFJ0 is not stored, which is why LoadRequisitionLines has to look it up again. The ids come
// from a sequence in the order of the calls, and sorting by QLMXID later restores the order of the
// lines.
void insertLine(SqlSession &db, qint64 number, const RequisitionLine &line)
{
    auto t = [&](ReqField f) { return line[f].trimmed(); };
    db.exec(u"insert into WZ_QLDMX0 (QLMXID, KSQLDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00,"
            " WZDW00, WZDJ00, WZSL00, PH0000, XZZD01, XZZD02, XZZD03, XZZD04)"
            " values (nextval('SQ_WZ_QLDMX0_QLMXID'), ?, ?, ?, ?, ?, ?, ?, ?::numeric,"
            " ?::numeric, ?, ?, ?, ?, ?)"_s,
            {number, t(ReqField::WZID00).toLongLong(), line[ReqField::WZMC00],
             t(ReqField::WZSXMC), t(ReqField::WZGG00), t(ReqField::WZXH00), t(ReqField::WZDW00),
             t(ReqField::WZDJ00), t(ReqField::WZSL00), t(ReqField::PH0000), t(ReqField::XZZD01),
             t(ReqField::XZZD02), t(ReqField::XZZD03), t(ReqField::XZZD04)});
}

// Runs a guarded change of one requisition inside the open transaction; throws the
// refusal unless exactly one row changed.
void changeOne(SqlSession &db, const QString &sql, const QVariantList &params, qint64 number)
{
    // The conditions on department and state are in the statement, so zero affected rows means the
    // requisition no longer fits them. The throw leaves the caller's transaction uncommitted.
    if (db.exec(sql, params).numRowsAffected() != 1)
        ThrowRequisitionChanged(db, number);
}

} // namespace

void ThrowRequisitionChanged(SqlSession &db, qint64 number)
{
    QString details = u"请领单[%1]不存在"_s.arg(number);
    // This reads without the department condition, so the details can also describe a requisition
    // that now belongs to another department. The text set above stays only when the row is gone.
    QSqlQuery now = db.select(u"select QLZT00, QLBMBH, CKBMBH from WZ_QLD000 where KSQLDH = ?"_s,
                              {number});
    if (now.next())
        details = u"请领单[%1]当前状态为“%2”，请领科室%3，请领仓库%4"_s.arg(
            QString::number(number), requisitionStateName(now.value(0).toString()),
            now.value(1).toString(), now.value(2).toString());
    throw DbError(RequisitionChangedMessage(), details);
}

QString requisitionStateName(const QString &code)
{
    static const QList<QPair<QString, QString>> names = {
        {u"0"_s, u"已开单"_s}, {u"1"_s, u"已审核"_s}, {u"2"_s, u"已处理"_s},
        {u"3"_s, u"已退回"_s}, {u"4"_s, u"已作废"_s},
    };
    for (const auto &[c, name] : names) {
        if (c == code.trimmed())
            return name;
    }
    // An unknown code is shown as it is rather than hidden behind an empty name.
    return code;
}

QList<ComboEntry> RequisitionStorerooms(SqlSession &db, qint64 deptId)
{
    QList<ComboEntry> entries;
    QSqlQuery q = db.select(u"select BMMC00, BMBH00 from VW_WZ_KCKS00 where BMBH00 <> ?"
                            " order by SXH000, BMBH00"_s,
                            {deptId});
    while (q.next())
        entries << ComboEntry {q.value(0).toString().trimmed(), q.value(1).toString()};
    return entries;
}

std::optional<RequisitionHeader> LoadRequisitionHeader(SqlSession &db, qint64 number)
{
    QSqlQuery q = db.select(u"select KSQLDH, CKBMBH, CKBMMC, QLRQ00, QLZT00, QLBMBH"
                            " from VW_WZ_QLD000 where KSQLDH = ?"_s,
                            {number});
    if (!q.next())
        return std::nullopt;
    RequisitionHeader h;
    h.number = q.value(0).toLongLong();
    h.storeroom = q.value(1).toString();
    h.storeroomName = q.value(2).toString().trimmed();
    h.date = q.value(3).toString().trimmed();
    h.state = q.value(4).toString();
    h.department = q.value(5).toString();
    return h;
}

std::vector<RequisitionLine> LoadRequisitionLines(SqlSession &db, qint64 number)
{
    // In descending order true sorts before false, and nulls last keeps a batch without a price
    // from coming first. For a line at price 5 from storeroom 2, a batch there at 5 wins, then one
    // there at 4, and only then a batch of storeroom 7, even at price 5. KCID00 settles ties.
    QSqlQuery q = db.select(
        u"select m.*,"
        "       (select k.CKPFJ0 from WZ_KC0000 k"
        "         where k.WZID00 = m.WZID00"
        "           and concat(trim(k.GG0000), 'GG') = concat(trim(m.WZGG00), 'GG')"
        "         order by (k.KCBMBH = h.CKBMBH and k.CKPFJ0 = m.WZDJ00) desc nulls last,"
        "                  (k.KCBMBH = h.CKBMBH) desc nulls last, k.KCID00"
        "         limit 1) as CKPFJ0"
        "  from VW_WZ_QLDMX0 m join WZ_QLD000 h on h.KSQLDH = m.KSQLDH"
        " where m.KSQLDH = ? order by m.QLMXID"_s,
        {number});
    std::vector<RequisitionLine> lines;
    const QSqlRecord record = q.record();
    while (q.next()) {
        RequisitionLine line;
        for (int f = 0; f < kReqFieldCount; ++f) {
            // Columns are found by name, so their order in the view does not matter. A field that
            // the query lacks, or that is null, keeps the default of a new line.
            const int column = record.indexOf(reqFieldName(ReqField(f)));
            if (column >= 0 && !q.value(column).isNull())
                line.values[size_t(f)] = q.value(column).toString();
        }
        lines.push_back(line);
    }
    return lines;
}

RequisitionSaveResult SaveRequisition(SqlSession &db, const RequisitionSaveInput &input)
{
    RequisitionSaveResult result;
    try {
        Transaction transaction(db);
        qint64 number = input.number;
        if (number == 0) {
            // The number is drawn first because the header and every line carry it. A sequence
            // does not roll back, so a failed save can leave a gap in the numbers.
            number = db.scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
            db.exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLRQ00, QLSJ00,"
                    " QLRBH0) values (?, '1', ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
                    " to_char(clock_timestamp(), 'HH24:MI:SS'), ?)"_s,
                    {number, input.storeroom, input.deptId, input.userId});
        } else {
            // The lock must come before the update and the delete; otherwise an approval made in
            // between could have its lines replaced.
            lockEditable(db, number, input.deptId);
            // Only the storeroom is set: this statement leaves the requester, the date and the
            // state as they were, so a returned requisition is not moved back to '0' here.
            db.exec(u"update WZ_QLD000 set CKBMBH = ? where KSQLDH = ?"_s,
                    {input.storeroom, number});
            db.exec(u"delete from WZ_QLDMX0 where KSQLDH = ?"_s, {number});
        }
        for (const RequisitionLine &line : input.lines)
            insertLine(db, number, line);
        transaction.commit();
        result.outcome = RequisitionSaveResult::Outcome::Saved;
        result.number = number;
    } catch (const DbError &e) {
        // The refusal is told from other database errors by its text alone, so both sides must
        // keep using RequisitionChangedMessage().
        if (e.message() == RequisitionChangedMessage()) {
            result.outcome = RequisitionSaveResult::Outcome::RequisitionChanged;
            result.number = input.number;
            result.errorText = e.databaseText();
        } else {
            result.outcome = RequisitionSaveResult::Outcome::Failed;
            result.errorText = e.serverTextOrMessage();
        }
    }
    return result;
}

void ApproveRequisition(SqlSession &db, qint64 number, qint64 deptId, qint64 userId)
{
    Transaction transaction(db);
    // Check and change are one statement, so no separate lock is needed: when two workstations
    // approve at once, only one can still find state '0' or '3'.
    changeOne(db,
              u"update WZ_QLD000 set QLZT00 = '1',"
              "       QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
              "       QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'), QRRBH0 = ?"
              " where KSQLDH = ? and QLBMBH = ? and QLZT00 in ('0', '3')"_s,
              {userId, number, deptId}, number);
    transaction.commit();
}

void DeleteRequisition(SqlSession &db, qint64 number, qint64 deptId)
{
    // The lines go with their header.
    Transaction transaction(db);
    changeOne(db,
              u"delete from WZ_QLD000 where KSQLDH = ? and QLBMBH = ? and QLZT00 in ('0', '3')"_s,
              {number, deptId}, number);
    transaction.commit();
}

RequisitionQuery ConfirmRequisitionList(qint64 deptId)
{
    // These are the states that approval, deletion and lockEditable accept; a state listed here
    // but not there would offer rows that every action refuses.
    return {u"select * from VW_WZ_QLD000 where QLBMBH = ? and QLZT00 in ('0', '3')"
            " order by KSQLDH"_s,
            {deptId}};
}

RequisitionQuery RequisitionQueryList(qint64 deptId, const QDate &start, const QDate &end,
                                      const QString &state)
{
    QDate from = start;
    QDate to = end;
    if (to < from)
        std::swap(from, to);
    RequisitionQuery q;
    // The department is bound twice, as requester and as supplier, so its own requests and those
    // addressed to it both appear.
    q.sql = u"select * from VW_WZ_QLD000 where (QLBMBH = ? or CKBMBH = ?)"_s;
    q.params = {deptId, deptId};
    if (!state.isEmpty()) {
        q.sql += u" and QLZT00 = ?"_s;
        q.params << state;
    }
    // The dates are compared as yyyyMMdd text, whose fixed width makes text order equal date
    // order. The upper bound comes first in the statement, so it is also bound first.
    q.sql = SqlSession::customPlans(q.sql + u" and QLRQ00 <= ? and QLRQ00 >= ? order by KSQLDH"_s);
    q.params << to.toString(u"yyyyMMdd"_s) << from.toString(u"yyyyMMdd"_s);
    return q;
}

RequisitionQuery RequisitionLineList(qint64 number)
{
    return {u"select * from VW_WZ_QLDMX0 where KSQLDH = ? order by QLMXID"_s, {number}};
}
