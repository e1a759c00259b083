/*
 * Puts test stock in by way of a real stock-in document and checks afterwards that stock and
 * posted movements agree. The check gathers the findings of two queries, batch differences and
 * movements absent from the index, into one list, and succeeds only when that is empty. The
 * receipt writes its document, has the database post it and commits, so stock it creates passes
 * the same check.
 */
#include "support/LedgerCheck.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

::testing::AssertionResult LedgerHolds(SqlSession &session, qlonglong store)
{
    // Storeroom 0 becomes a typed null, which the queries take as no limit.
    const QVariant storeParam = store == 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(store);
    QSqlQuery q = session.select(u"select KCID00, KCBMBH, WZID00, KCZSL0, KCZJE0, YDSL00, YDJE00,"
                                 " WTSM00 from SF_WZ_KCHD00(?)"_s,
                                 {storeParam});
    QStringList problems;
    while (q.next()) {
        // A null column is printed as "-", which keeps it apart from a real zero in the message.
        const auto text = [&](int i) {
            return q.value(i).isNull() ? u"-"_s : q.value(i).toString();
        };
        // All eight texts go into one arg call, so a percent sign inside a value is not taken for
        // a place marker.
        problems << u"批次%1 库房%2 物资%3: 库存 %4 / %5, 明细合计 %6 / %7: %8"_s.arg(
            text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7));
    }
    // Every posted line of a dated document can be found by its item row, storeroom and
    // day (WZ_YDSY00): the ledgers of an item row read only the documents named there
    // (an undated one is in no range of days).
    QSqlQuery lost = session.select(
        u"select y.KCBMBH, y.WZID00, y.RCKID0, y.QRRQ00 from VW_WZ_YDMX00 y"
        " where y.RCKMXH is not null and y.QRRQ00 is not null and (?::bigint is null or y.KCBMBH = ?::bigint)"
        "   and not exists (select 1 from WZ_YDSY00 s where s.WZID00 = y.WZID00"
        "                      and s.KCBMBH = y.KCBMBH and s.QRRQ00 = y.QRRQ00"
        "                      and s.RCKID0 = y.RCKID0)"_s,
        {storeParam, storeParam});
    while (lost.next())
        problems << u"库房%1 物资%2 单据%3 (%4): 物资流水索引中没有"_s.arg(
            lost.value(0).toString(), lost.value(1).toString(), lost.value(2).toString(),
            lost.value(3).toString());
    // Both queries have run by now, so a failure lists every finding at once.
    if (problems.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the stock ledger does not hold:\n" << problems.join(u'\n').toStdString();
}

qlonglong receiveStock(SqlSession &session, const StockReceipt &r)
{
    // The id is drawn first because header and line both carry it. The document number is a 9 and
    // the id padded to 11 digits: 42 gives 900000000042.
    const qlonglong doc = session.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
    session.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, FHBMBH, FHBMMC,"
                 " RCKDH0, RKYGBH) values (?, '1', ?, '01', ?, 1, '测试医药有限公司',"
                 " '9' || lpad(?::text, 11, '0'), 9001)"_s,
                 {doc, r.store, r.store, doc});
    // Unit prices are the package price divided by the package size, to four places: 12.00 for 10
    // units gives 1.2000. The line amount is taken as given, not worked out from them.
    session.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, GG0000, CJID00, PH0000,"
                 " WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000,"
                 " XZZD01)"
                 " select ?, x.WZID00, x.WZDMID, d.WZMC00, x.WZGG00, x.CJID00, ?, x.JLDW00,"
                 " x.BZDW00, x.BZBHSL, ?::numeric, p.price, round(p.price / x.BZBHSL, 4),"
                 " round(p.price / x.BZBHSL, 4), x.LSJ000, 1, ?::numeric, ?"
                 " from WZ_WZXX00 x join BM_WZDM00 d on d.WZDMID = x.WZDMID"
                 " cross join lateral (select coalesce(?::numeric, x.RKDJ00) as price) p"
                 " where x.WZID00 = ?"_s,
                 {doc, r.batch, r.units, r.amount, r.free1, r.packagePrice, r.wzid});
    // Confirmation and its date go in before the posting.
    session.exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = 9001,"
                 " QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                 " QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') where RCKID0 = ?"_s,
                 {doc});
    session.exec(u"select * from SP_WZ_RKDTJ0(?, 0, 9001, ?, '0')"_s, {doc, r.store});
    // Audited, so that no confirmation or audit list of a test shows it.
    session.exec(u"update WZ_RCK000 set ZTBZ00 = '3', SHJSR0 = 9001,"
                 " SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                 " SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') where RCKID0 = ?"_s,
                 {doc});
    // The insert left KCID00 out, so the batch is read only after the posting.
    const qlonglong batch
        = session.scalar(u"select KCID00 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}).toLongLong();
    // Only now do other sessions see the stock; if the posting throws, nothing has been committed.
    session.commit();
    return batch;
}
