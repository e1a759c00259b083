/*
 * Lists the requisitions whose stock-out is held in '6' and moves such a stock-out on. Both
 * changes go through changeOne, which puts the expected old status into the update's condition and
 * takes the count of changed rows as proof that it still held. A mismatch throws before the
 * commit, so a return never voids the stock-out without also giving back its requisition.
 */
#include "stockout/SpecialRequisitionAudit.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "documents/DocumentStatus.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Runs a guarded change inside the open transaction; unless it changed exactly one row
// the whole change is refused, with what the row looks like now as the details.
void changeOne(SqlSession &db, const QString &sql, const QVariantList &params,
               const QString &lookSql, qint64 key, const QString &what)
{
    if (db.exec(sql, params).numRowsAffected() == 1)
        return;
    // This text stands when the lookup finds no row; otherwise it is replaced by the status the
    // row has now.
    QString details = u"%1[%2]不存在"_s.arg(what).arg(key);
    QSqlQuery now = db.select(lookSql, {key});
    if (now.next())
        details = u"%1[%2]当前状态为%3"_s.arg(what).arg(key).arg(now.value(0).toString());
    throw DbError(DocumentChangedMessage(), details);
}

} // namespace

RequisitionQuery HeldRequisitionList()
{
    return {u"select a.* from VW_WZ_QLD000 a join WZ_RCK000 b on b.RCKID0 = a.WZRCID"
            " where b.ZTBZ00 = '6' and a.QLZT00 = '2'"
            " order by a.QRRQ00, a.QRSJ00, a.KSQLDH"_s,
            {}};
}

RequisitionQuery HeldRequisitionLines(qint64 number, qint64 storeroom)
{
    // The storeroom is bound first because its placeholder, inside the subselect, precedes the
    // requisition number's. Without a matching batch KCSL00 is null and the line still appears.
    return {u"select m.*,"
            "       (select trim_scale(round(k.KCZSL0, 2))"
            "          from WZ_KC0000 k join WZ_WZXX00 x on x.WZID00 = k.WZID00"
            "         where k.KCBMBH = ? and k.WZID00 = m.WZID00"
            "           and wz_key(x.WZGG00) = wz_key(k.GG0000)"
            "           and k.CKPFJ0 = m.WZDJ00"
            "         order by k.KCID00 limit 1) as KCSL00"
            "  from VW_WZ_QLDMX0 m where m.KSQLDH = ? order by m.QLMXID"_s,
            {storeroom, number}};
}

void PassHeldStockOut(SqlSession &db, qint64 docId)
{
    Transaction transaction(db);
    // When two auditors act at once, the second update waits for the first, finds '1' instead of
    // '6' and changes no row, so changeOne refuses it.
    changeOne(db, u"update WZ_RCK000 set ZTBZ00 = '1' where RCKID0 = ? and ZTBZ00 = '6'"_s,
              {docId}, u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, docId, u"出库单"_s);
    transaction.commit();
}

void ReturnHeldStockOut(SqlSession &db, qint64 docId, qint64 number)
{
    Transaction transaction(db);
    changeOne(db, u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ? and ZTBZ00 = '6'"_s,
              {docId}, u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, docId, u"出库单"_s);
    // The WZRCID condition ties the requisition to this very stock-out, so a number that belongs
    // to another one is refused and the voiding above is undone with it.
    changeOne(db,
              u"update WZ_QLD000 set QLZT00 = '1'"
              " where KSQLDH = ? and QLZT00 = '2' and WZRCID = ?"_s,
              {number, docId}, u"select QLZT00 from WZ_QLD000 where KSQLDH = ?"_s, number,
              u"请领单"_s);
    transaction.commit();
}

QString PassQuestion()
{
    return u"该请领单将被审核通过,是否继续?"_s;
}

QString PassedMessage()
{
    return u"审核通过成功!"_s;
}
