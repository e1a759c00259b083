// Total stocktakes of the storeroom: the start under the stocktaking state, the counts
// saved in packages, the audit that posts the gains and losses as ordinary documents,
// what happens to stock moved while the sheet was counted, two workstations at once,
// the cancel and the delete.

#include "stockout/StockOutWindows.h"

#include "common/db/DbError.h"
#include "documents/OutDocumentStore.h"
#include "stocktake/CountSheets.h"
#include "stocktake/TotalStocktake.h"
#include "support/TestText.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Category 1 (卫生材料) of storeroom 101:
//   A gauze (item row 3), 10 a package: batches of 20, 15 and 10 units received in that
//     order, expiring last, second and first (book 4.5 packages);
//   B 10 ml syringes (item row 2), made 10 a package: 20 units (book 2);
//   C 5 ml syringes (item row 1): 300 units, never counted;
//   D infusion needles (item row 4), 12 a package: 7 units.
// Category 2: the catheter (item row 5), 5 units, outside the scope.
class TotalStocktakeTest : public StockOutTest
{
protected:
    void SetUp() override
    {
        StockOutTest::SetUp();
        his().exec(u"update WZ_WZXX00 set BZBHSL = 10, RKDJ00 = 6.50 where WZID00 = 2"_s);
        his().exec(u"update WZ_WZXX00 set BZBHSL = 12, RKDJ00 = 20.00 where WZID00 = 4"_s);
        his().commit();
        a20 = batch(3, u"20"_s, u"24.00"_s, u"A3"_s);
        a15 = batch(3, u"15"_s, u"18.00"_s, u"A2"_s);
        a10 = batch(3, u"10"_s, u"12.00"_s, u"A1"_s);
        his().exec(u"update WZ_KC0000 set SXRQ00 = case KCID00 when ? then '20290101'"
                   " when ? then '20280101' else '20270101' end where WZID00 = 3"_s,
                   {a20, a15});
        his().commit();
        b = batch(2, u"20"_s, u"13.00"_s, u"B1"_s);
        c = batch(1, u"300"_s, u"150.00"_s, u"C1"_s);
        d = batch(4, u"7"_s, u"11.67"_s, u"D1"_s);
        batch(5, u"5"_s, u"40.00"_s, u"E1"_s);
    }

    qint64 start(SqlSession &db, const QString &prefix = u"1"_s)
    {
        const TotalStartResult r = StartTotalStocktake(db, kStore, kClerk, prefix, u"卫生材料"_s,
                                                       u"<全部>"_s, u"<全部>"_s);
        EXPECT_EQ(r.outcome, TotalStart::Started);
        return r.sheetId;
    }

    // Counts typed per item row (packages) and saved.
    void count(qint64 sheet, const QMap<qint64, QString> &counts)
    {
        QList<CountLine> lines = ReadTotalLines(his(), sheet, false);
        his().rollback();
        QString message;
        for (CountLine &l : lines) {
            if (counts.contains(l.wzid)) {
                ASSERT_TRUE(EnterCount(l, counts[l.wzid], 2, &message));
            }
        }
        ASSERT_TRUE(SaveTotalStocktake(his(), sheet, kStore, lines));
    }

    QString state() { return checkValue(u"select FYBZ00 from BM_BMBM00 where BMBH00 = ?"_s, {kStore}); }
    QString units(qint64 wzid)
    {
        return checkValue(u"select coalesce(sum(KCZSL0), 0) from WZ_KC0000 where KCBMBH = ?"
                          " and WZID00 = ?"_s,
                          {kStore, wzid});
    }
    QString audit(SqlSession &db, qint64 sheet, const QString &remark = {})
    {
        try {
            AuditTotalStocktake(db, sheet, kClerk, remark);
            return {};
        } catch (const DbError &e) {
            db.rollback();
            return RaisedMessage(e.serverTextOrMessage());
        }
    }
    // Issued to the ward on another workstation and confirmed there.
    void issueElsewhere(qint64 kcid, const QString &quantity)
    {
        SqlSession other(u"other_"_s + m_db->name());
        QString error;
        ASSERT_TRUE(other.open(m_db->mainParams(), &error)) << utf8(error);
        const qlonglong doc = outDoc(u"21"_s, kWard, {{kcid, quantity}}, kStore, {}, &other);
        other.exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = ? where RCKID0 = ?"_s, {kClerk, doc});
        other.commit();
    }

    qlonglong a20 = 0, a15 = 0, a10 = 0, b = 0, c = 0, d = 0;
};

TEST_F(TotalStocktakeTest, StartCountsOneLinePerItemRowInPackages)
{
    EXPECT_EQ(StocktakeScopePrefix({}, u"101"_s, u"01"_s), QString());
    EXPECT_EQ(StocktakeScopePrefix(u"1"_s, {}, u"01"_s), u"1"_s);
    EXPECT_EQ(StocktakeScopePrefix(u"1"_s, u"101"_s, {}), u"101"_s);
    EXPECT_EQ(StocktakeScopePrefix(u"1"_s, u"101"_s, u"01"_s), u"10101"_s);
    EXPECT_FALSE(HasStockToCount(his(), kStore, u"3"_s));
    EXPECT_TRUE(HasStockToCount(his(), kStore, u"2"_s));
    his().rollback();

    const qint64 sheet = start(his());
    EXPECT_EQ(state(), u"3"_s);
    EXPECT_EQ(checkValue(u"select PDLX00 || PDBZ00 || WZSXMC || YJFLMC || PDRBH0 from WZ_PD0000"
                         " where PDID00 = ?"_s,
                         {sheet}),
              u"10卫生材料<全部>8801"_s);
    QStringList rows;
    QSqlQuery q = check().select(u"select WZID00, trim_scale(ZMS000), ZMJLSL, ZHL000, WZDW00, ZMJE00,"
                                 " SWS000 + YKS000 + YKJE00 from WZ_PDMX00 where PDID00 = ?"
                                 " order by WZID00"_s,
                                 {sheet});
    while (q.next())
        rows << QStringList {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                             q.value(6).toString()}
                    .join(u'|');
    EXPECT_EQ(rows, (QStringList {u"1|3|300|100|盒|150.00|0"_s, u"2|2|20|10|盒|13.00|0"_s,
                                  u"3|4.5|45|10|包|54.00|0"_s, u"4|0.5833|7|12|盒|11.67|0"_s}));
    // The count window reads the same lines, in packages.
    const QList<CountLine> lines = ReadTotalLines(his(), sheet, false);
    his().rollback();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3].bookPackages, u"4.5"_s); // lines by material code
    EXPECT_EQ(lines[3].BZDW00, u"包"_s);
    // Started: the state holds and no second sheet comes; a price adjustment refuses.
    const TotalStartResult again = StartTotalStocktake(his(), kStore, kClerk, u"1"_s, u"a"_s,
                                                       u"b"_s, u"c"_s);
    EXPECT_EQ(again.outcome, TotalStart::AlreadyCounting);
    EXPECT_EQ(checkCount(u"WZ_PD0000"_s), 1);
    EXPECT_TRUE(ReadOpenTotalSheet(his(), kStore).id == sheet);
    his().rollback();
}

TEST_F(TotalStocktakeTest, NothingStartsInPriceAdjustmentOrWithoutStock)
{
    his().exec(u"update BM_BMBM00 set FYBZ00 = '5' where BMBH00 = ?"_s, {kStore});
    his().commit();
    EXPECT_EQ(StartTotalStocktake(his(), kStore, kClerk, u"1"_s, u"a"_s, u"b"_s, u"c"_s).outcome,
              TotalStart::PriceAdjusting);
    EXPECT_EQ(state(), u"5"_s);
    his().exec(u"update BM_BMBM00 set FYBZ00 = '0' where BMBH00 = ?"_s, {kStore});
    his().commit();
    EXPECT_EQ(StartTotalStocktake(his(), kStore, kClerk, u"3"_s, u"a"_s, u"b"_s, u"c"_s).outcome,
              TotalStart::NothingToCount);
    EXPECT_EQ(state(), u"0"_s);
    EXPECT_EQ(checkCount(u"WZ_PD0000"_s), 0);
}

TEST_F(TotalStocktakeTest, TwoWorkstationsStartingAtOnceMakeOneSheet)
{
    // This session holds the storeroom's row until both wait for it.
    his().exec(u"select 1 from BM_BMBM00 where BMBH00 = ? for update"_s, {kStore});
    std::array<TotalStart, 2> outcomes {TotalStart::NothingToCount, TotalStart::NothingToCount};
    const ConnectionParams where = m_db->mainParams();
    const QString name = m_db->name();
    auto workstation = [&](int i) {
        SqlSession db(u"_start%1_"_s.arg(i) + name);
        if (!db.open(where))
            return;
        outcomes[size_t(i)] = StartTotalStocktake(db, kStore, kClerk, u"1"_s, u"卫生材料"_s,
                                                  u"<全部>"_s, u"<全部>"_s)
                                  .outcome;
    };
    std::thread one(workstation, 0);
    std::thread two(workstation, 1);
    EXPECT_TRUE(waitForLockWaiters(2));
    his().rollback();
    one.join();
    two.join();
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), TotalStart::Started), 1);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), TotalStart::AlreadyCounting), 1);
    EXPECT_EQ(checkCount(u"WZ_PD0000"_s), 1);
}

TEST_F(TotalStocktakeTest, AuditPostsGainsAndLossesAsDocuments)
{
    const qint64 sheet = start(his());
    // A counted 3 of 4.5, B 3 of 2, D 1 of 7/12; C not counted.
    count(sheet, {{3, u"3"_s}, {2, u"3"_s}, {4, u"1"_s}});
    EXPECT_EQ(checkValue(u"select SWS000 || '|' || YKS000 || '|' || YKJE00 from WZ_PDMX00"
                         " where PDID00 = ? and WZID00 = 3"_s,
                         {sheet}),
              u"3|-1.5|-18.00"_s);
    EXPECT_EQ(audit(his(), sheet, u"月末\"盘点\" O'Neil"_s), QString());

    // Losses from the batches that expire first; the emptied one is gone.
    EXPECT_EQ(stock(a10), u"<none>"_s);
    EXPECT_EQ(stock(a15).section(u'|', 0, 0), u"10"_s);
    EXPECT_EQ(stock(a20).section(u'|', 0, 0), u"20"_s);
    EXPECT_EQ(units(2), u"30"_s);
    EXPECT_EQ(stock(c), u"300|150.00"_s);
    EXPECT_EQ(units(4), u"12"_s);
    EXPECT_EQ(checkValue(u"select PDBZ00 || '|' || YKJE00 || '|' || BZ0000 || '|' || QRRBH0"
                         "  from WZ_PD0000 where PDID00 = ?"_s,
                         {sheet}),
              u"1|"_s + checkValue(u"select sum(YKJE00) from WZ_PDMX00 where PDID00 = ?"_s, {sheet})
                  + u"|月末\"盘点\" O'Neil|8801"_s);
    EXPECT_EQ(state(), u"0"_s);

    // The two documents: audited, numbered, kept on the sheet.
    const QString in = checkValue(u"select RKDID0 from WZ_PD0000 where PDID00 = ?"_s, {sheet});
    const QString out = checkValue(u"select CKDID0 from WZ_PD0000 where PDID00 = ?"_s, {sheet});
    EXPECT_EQ(checkValue(u"select RCKLB0 || RCKLX0 || ZTBZ00 || (RCKDH0 is not null) from WZ_RCK000"
                         " where RCKID0 = ?"_s,
                         {in}),
              u"1043true"_s);
    EXPECT_EQ(checkValue(u"select RCKLB0 || RCKLX0 || ZTBZ00 || (SHBMBH = KFBMBH) from WZ_RCK000"
                         " where RCKID0 = ?"_s,
                         {out}),
              u"2283true"_s);
    EXPECT_EQ(checkValue(u"select string_agg(WZID00 || ':' || CRKSL0, ',' order by RCKMXH)"
                         "  from WZ_RCKMX0 where RCKID0 = ?"_s,
                         {in}),
              u"4:5,2:10"_s);
    EXPECT_EQ(checkValue(u"select string_agg(KCID00 || ':' || CRKSL0, ',' order by RCKMXH)"
                         "  from WZ_RCKMX0 where RCKID0 = ?"_s,
                         {out}),
              QString::number(a10) + u":10,"_s + QString::number(a15) + u":5"_s);
    // The gain went into the item row's batch of the sheet's price.
    EXPECT_EQ(checkValue(u"select KCID00 from WZ_RCKMX0 where RCKID0 = ? and WZID00 = 2"_s, {in}),
              QString::number(b));
    // Reports see them like any movement.
    EXPECT_EQ(checkValue(u"select count(*) from VW_WZ_YDMX00 where RCKID0 in (?, ?)"_s, {in, out}),
              u"4"_s);
    // A confirmed sheet is final.
    EXPECT_EQ(audit(his(), sheet), StaleSheetMessage());
}

// 盘亏出库 is the audit's own: the stock-out input does not offer it for a document typed
// by hand, while the audit's loss document still reads as 盘亏出库.
TEST_F(TotalStocktakeTest, LossTypeIsNotOfferedForHandEntry)
{
    const QList<ComboEntry> types = StockOutTypeEntries(his());
    his().rollback();
    QStringList codes;
    for (const ComboEntry &t : types)
        codes << t.value;
    EXPECT_TRUE(codes.contains(u"21"_s));
    EXPECT_FALSE(codes.contains(u"28"_s));

    const qint64 sheet = start(his());
    count(sheet, {{3, u"3"_s}});
    ASSERT_EQ(audit(his(), sheet), QString());
    EXPECT_EQ(checkValue(u"select trim(RCKBMC) from VW_WZ_RCK000 where RCKID0 ="
                         " (select CKDID0 from WZ_PD0000 where PDID00 = ?)"_s,
                         {sheet}),
              u"盘亏出库"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(TotalStocktakeTest, WhatMovesDuringTheCountStays)
{
    const qint64 sheet = start(his());
    count(sheet, {{2, u"3"_s}});
    issueElsewhere(b, u"5"_s);
    EXPECT_EQ(audit(his(), sheet), QString());
    EXPECT_EQ(units(2), u"25"_s);
}

TEST_F(TotalStocktakeTest, LossBeyondTheStockNowIsRefusedWhole)
{
    const qint64 sheet = start(his());
    count(sheet, {{3, u"3"_s}, {2, u"3"_s}});
    issueElsewhere(a20, u"20"_s);
    issueElsewhere(a15, u"15"_s);
    const QString refusal = audit(his(), sheet);
    EXPECT_TRUE(refusal.contains(u"库存不足，不能出库！"_s)) << utf8(refusal);
    EXPECT_TRUE(refusal.contains(u"医用脱脂纱布块"_s)) << utf8(refusal);
    EXPECT_EQ(checkValue(u"select PDBZ00 from WZ_PD0000 where PDID00 = ?"_s, {sheet}), u"0"_s);
    EXPECT_EQ(units(2), u"20"_s);
    EXPECT_EQ(state(), u"3"_s);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"RCKLX0 in ('04', '28')"_s), 0);
}

TEST_F(TotalStocktakeTest, TwoAuditsOfOneSheetPostOnce)
{
    const qint64 sheet = start(his());
    count(sheet, {{3, u"3"_s}, {2, u"3"_s}});
    his().exec(u"select 1 from WZ_PD0000 where PDID00 = ? for update"_s, {sheet});
    std::array<QString, 2> results {u"not run"_s, u"not run"_s};
    const ConnectionParams where = m_db->mainParams();
    const QString name = m_db->name();
    auto workstation = [&](int i) {
        SqlSession db(u"_audit%1_"_s.arg(i) + name);
        if (!db.open(where))
            return;
        results[size_t(i)] = audit(db, sheet);
    };
    std::thread one(workstation, 0);
    std::thread two(workstation, 1);
    EXPECT_TRUE(waitForLockWaiters(2));
    his().rollback();
    one.join();
    two.join();
    EXPECT_EQ(std::count(results.begin(), results.end(), QString()), 1) << utf8(results[0] + results[1]);
    EXPECT_EQ(std::count(results.begin(), results.end(), StaleSheetMessage()), 1);
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s, u"RCKLX0 in ('04', '28')"_s), 2);
    EXPECT_EQ(units(2), u"30"_s);
    EXPECT_EQ(units(3), u"30"_s);
}

TEST_F(TotalStocktakeTest, OnlyTheAuditConfirmsATotalStocktake)
{
    const qint64 sheet = start(his());
    // The count-sheet routines leave it alone; the database refuses a bare confirmation.
    EXPECT_FALSE(ConfirmCountSheet(his(), sheet, kStore, kClerk, {}));
    EXPECT_FALSE(DeleteCountSheet(his(), sheet, kStore));
    EXPECT_THROW(his().exec(u"update WZ_PD0000 set PDBZ00 = '1' where PDID00 = ?"_s, {sheet}), DbError);
    his().rollback();
    // A counted total stocktake saves in packages and keeps uncounted lines.
    count(sheet, {{4, u"1"_s}});
    EXPECT_EQ(checkValue(u"select string_agg(trim_scale(SWS000) || '/' || YKS000, ',' order by WZID00)"
                         "  from WZ_PDMX00 where PDID00 = ?"_s,
                         {sheet}),
              u"0/0,0/0,0/0,1/0.42"_s);
    // Another storeroom cannot touch it.
    EXPECT_FALSE(SaveTotalStocktake(his(), sheet, kOtherStore, {}));
    EXPECT_FALSE(DeleteTotalStocktake(his(), sheet, kOtherStore));
    his().rollback();
}

TEST_F(TotalStocktakeTest, CancelAndDeleteEndTheState)
{
    const qint64 sheet = start(his());
    // Open drafts of a price adjustment of this storeroom and of another, an open
    // department sheet elsewhere.
    his().exec(u"insert into WZ_PCTJ00 (TJLSH0, KCBMBH, ZT0000) values (9001, ?, '0'), (9002, ?, '0')"_s,
               {kStore, kOtherStore});
    his().exec(u"insert into WZ_PCTJMX (TJLSH0, KCID00) values (9001, ?), (9002, ?)"_s, {c, c});
    his().exec(u"insert into WZ_PD0000 (PDID00, PDBMBH, PDLX00) values (9003, ?, '2')"_s, {kWard});
    his().commit();
    EXPECT_EQ(CancelStocktake(his(), kStore), CancelOutcome::Cancelled);
    EXPECT_EQ(state(), u"0"_s);
    EXPECT_EQ(checkCount(u"WZ_PD0000"_s, u"PDID00 = ?"_s, {sheet}), 0);
    EXPECT_EQ(checkValue(u"select string_agg(TJLSH0::text, ',' order by TJLSH0) from WZ_PCTJ00"_s),
              u"9002"_s);
    EXPECT_EQ(checkCount(u"WZ_PCTJMX"_s), 1);
    EXPECT_EQ(checkCount(u"WZ_PD0000"_s, u"PDID00 = 9003"_s), 1);
    EXPECT_EQ(CancelStocktake(his(), kStore), CancelOutcome::NotCounting);

    const qint64 again = start(his());
    EXPECT_TRUE(DeleteTotalStocktake(his(), again, kStore));
    EXPECT_EQ(state(), u"0"_s);
    EXPECT_EQ(checkCount(u"WZ_PDMX00"_s), 0);
    EXPECT_FALSE(DeleteTotalStocktake(his(), again, kStore));
}

} // namespace
