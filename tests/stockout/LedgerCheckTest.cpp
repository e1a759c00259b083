// The ledger check itself: every posting test trusts it, so here it must fail. Stock
// that was posted correctly is damaged one way per case, inside a transaction that is
// rolled back, and the check must report the damage with its reason.
#include "StockOutData.h"

#include <QSqlQuery>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class LedgerCheckTest : public StockOutTest
{
protected:
    // The reasons the check gives inside the main session's open transaction, one per
    // row ("batch: reason"); store 0 checks every storeroom.
    QStringList reasons(qlonglong store = 0)
    {
        QSqlQuery q = his().select(u"select KCID00, WTSM00 from SF_WZ_KCHD00(?)"_s,
                                   {store == 0 ? QVariant(QMetaType(QMetaType::LongLong))
                                               : QVariant(store)});
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u": "_s + q.value(1).toString();
        return rows;
    }
};

TEST_F(LedgerCheckTest, EachDamageIsReportedWithItsReason)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong gauze = batch(3, u"30"_s, u"36.00"_s);
    const qlonglong stockInLine = checkValue(u"select RCKMXH from WZ_RCKMX0 where KCID00 = ?"_s,
                                             {syringes})
                                      .toLongLong();
    const qlonglong issue = outDoc(u"21"_s, kWard, {{gauze, u"10"_s}});
    ASSERT_EQ(confirm(issue), QString());
    const qlonglong entered = outDoc(u"21"_s, kWard, {{gauze, u"5"_s}});
    ASSERT_TRUE(LedgerHolds(check()));

    const auto run = [this](const QString &sql, qlonglong id) { his().exec(sql, {id}); };
    struct Case
    {
        const char *what;
        std::function<void()> damage;
        QString reason;
    };
    const Case cases[] = {
        {"batch quantity + 1",
         [&] { run(u"update WZ_KC0000 set KCZSL0 = KCZSL0 + 1 where KCID00 = ?"_s, syringes); },
         u"库存数量与明细合计不符"_s},
        {"batch amount + 0.01",
         [&] { run(u"update WZ_KC0000 set KCZJE0 = KCZJE0 + 0.01 where KCID00 = ?"_s, syringes); },
         u"库存金额与明细合计不符"_s},
        {"a negative batch",
         [&] { run(u"update WZ_KC0000 set KCZSL0 = -1 where KCID00 = ?"_s, syringes); },
         u"库存数量为负"_s},
        {"quantity 0 holding an amount",
         [&] { run(u"update WZ_KC0000 set KCZSL0 = 0 where KCID00 = ?"_s, syringes); },
         u"库存数量为零而金额不为零"_s},
        {"a posted line without its moved amount",
         [&] { run(u"update WZ_RCKMX0 set JZJE00 = null where RCKMXH = ?"_s, stockInLine); },
         u"已记账的明细缺少记账金额"_s},
        {"a deleted batch whose lines do not add up to zero",
         [&] { run(u"delete from WZ_KC0000 where KCID00 = ?"_s, syringes); },
         u"批次已不存在，明细合计不为零"_s},
        {"a confirmed out-line its batch does not reflect",
         [&] {
             run(u"update WZ_KC0000 set KCZSL0 = KCZSL0 + 10, KCZJE0 = KCZJE0 + 12"
                 " where KCID00 = ?"_s,
                 gauze);
         },
         u"库存数量与明细合计不符"_s},
        {"a batch holding another material than its posted lines",
         [&] { run(u"update WZ_KC0000 set WZID00 = 2 where KCID00 = ?"_s, syringes); },
         u"库存批次的物资与已记账明细不符"_s},
        {"an issue audited with nothing taken out",
         [&] {
             his().exec(u"alter table WZ_RCK000 disable trigger TR_WZ_RCK000_CKJZ"_s);
             run(u"update WZ_RCK000 set ZTBZ00 = '3' where RCKID0 = ?"_s, entered);
             his().exec(u"alter table WZ_RCK000 enable trigger TR_WZ_RCK000_CKJZ"_s);
         },
         u"已审核而明细没有出库记账"_s},
    };
    for (const Case &c : cases) {
        Transaction tx(his());
        c.damage();
        const QStringList found = reasons();
        EXPECT_TRUE(found.join(u'\n').contains(c.reason))
            << c.what << ":\n" << found.join(u'\n').toStdString();
        EXPECT_FALSE(LedgerHolds(his())) << c.what;
        tx.rollback();
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

// The storeroom filter reports the faults of that storeroom only.
TEST_F(LedgerCheckTest, StoreroomFilterIgnoresOtherStorerooms)
{
    batch(1, u"100"_s, u"50.00"_s);
    const qlonglong elsewhere = batch(3, u"30"_s, u"36.00"_s, u"P001"_s, kOtherStore);
    Transaction tx(his());
    his().exec(u"update WZ_KC0000 set KCZSL0 = KCZSL0 + 1 where KCID00 = ?"_s, {elsewhere});
    EXPECT_TRUE(reasons(kStore).isEmpty()) << reasons(kStore).join(u'\n').toStdString();
    EXPECT_TRUE(LedgerHolds(his(), kStore));
    EXPECT_EQ(reasons(kOtherStore).size(), 1);
    EXPECT_FALSE(LedgerHolds(his(), kOtherStore));
    EXPECT_FALSE(LedgerHolds(his()));
    tx.rollback();
}

// Every view of posted movements takes part in the check: each one's rows are all
// gathered, and a view added later counts at once.
TEST_F(LedgerCheckTest, EveryMovementViewIsSeen)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    ASSERT_EQ(confirm(outDoc(u"21"_s, kWard, {{syringes, u"10"_s}})), QString());
    // An audited loss takes stock out of its batch as well, seen by the losses' view.
    const qlonglong loss = outDoc(u"27"_s, kWard, {{syringes, u"2"_s}});
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '3' where RCKID0 = ? and ZTBZ00 = '1'"_s, {loss});
    ASSERT_EQ(his().scalar(u"select wz_kc_loss(?, 'NNNN')"_s, {loss}).toString(), u"1"_s);
    // A confirmed price adjustment changes the batch's amount, seen by the adjustments' view.
    his().exec(u"insert into WZ_PCTJ00 (TJLSH0, KCBMBH) values (nextval('SQ_WZ_PCTJ00_TJLSH0'), ?)"_s,
               {kStore});
    his().exec(u"insert into WZ_PCTJMX (TJLSH0, KCID00, WZID00, XBZDJ0, XCGJ00, XCKPFJ, XCKLSJ)"
               " values (currval('SQ_WZ_PCTJ00_TJLSH0'), ?, 1, 60, 0.6, 0.6, 0.7)"_s,
               {syringes});
    ASSERT_EQ(his().scalar(u"select P_YHMSG0 from SP_WZ_PCTJQR(currval('SQ_WZ_PCTJ00_TJLSH0'), ?, ?)"_s,
                           {kClerk, kStore})
                  .toString(),
              QString());
    his().commit();
    QSqlQuery views = check().select(
        u"select c.relname from pg_class c"
        " where c.relkind in ('v', 'm') and c.relname like 'vw\\_wz\\_kcyd\\_%'"
        "   and c.relnamespace = (select t.relnamespace from pg_class t"
        "                          where t.oid = 'WZ_KC0000'::regclass)"
        " order by 1"_s);
    QStringList names;
    while (views.next())
        names << views.value(0).toString();
    EXPECT_TRUE(names.contains(u"vw_wz_kcyd_rk"_s) && names.contains(u"vw_wz_kcyd_ck"_s))
        << names.join(u' ').toStdString();
    for (const QString &name : names) {
        const QString own = checkValue(u"select count(*) from "_s + name);
        EXPECT_NE(own, u"0"_s) << name.toStdString();
        EXPECT_EQ(checkValue(u"select count(*) from SF_WZ_KCYD00() where YDLY00 = upper(?)"_s, {name}),
                  own)
            << name.toStdString();
    }

    Transaction tx(his());
    // A view names no bound values: the batch goes in as its number.
    his().exec(u"create view VW_WZ_KCYD_CS as select %1::bigint as KCID00, 101::bigint as KCBMBH,"
               " 1::numeric as YDSL00, 0::numeric as YDJE00, 0::bigint as DJID00,"
               " 0::bigint as DJMXID"_s.arg(syringes));
    EXPECT_TRUE(reasons().join(u'\n').contains(u"库存数量与明细合计不符"_s));
    tx.rollback();
}

} // namespace
