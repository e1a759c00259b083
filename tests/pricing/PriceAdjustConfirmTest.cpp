// Price adjustments in the database: the save, SP_WZ_PCTJQR applying the new prices
// at cost, what it refuses, and confirmations meeting issues and each other.
#include "PriceAdjustData.h"

#include "common/db/DbError.h"

#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using Outcome = PriceAdjustConfirmResult::Outcome;

// The batch of 30 units at 1.00 goes to package price 12 and retail 1.5: its prices
// follow, its amount becomes 30 x 1.2 = 36.00, the line records the 6.00 it gained;
// an issue of 10 then takes 12.00.
TEST_F(PriceAdjustTest, ConfirmationAppliesTheNewPricesAtCost)
{
    const qlonglong b = gauzeBatch();
    const qlonglong id = adjustment({line(b, u"12"_s, u"1.5"_s, u"0.25"_s)});
    EXPECT_EQ(state(id), u"0"_s);
    EXPECT_EQ(checkValue(u"select trim_scale(XCGJ00) || '|' || trim_scale(XCKPFJ) || '|'"
                         " || trim_scale(WZJCL0) || '|' || trim_scale(BZKCSL)"
                         " from WZ_PCTJMX where TJLSH0 = ?"_s,
                         {id}),
              u"1.2|1.2|0.25|3"_s);
    EXPECT_FALSE(checkValue(u"select TJDH00 from WZ_PCTJ00 where TJLSH0 = ?"_s, {id}).isEmpty());

    const PriceAdjustConfirmResult r = confirmAll({id});
    EXPECT_EQ(r.outcome, Outcome::Confirmed) << r.message.toStdString();
    EXPECT_EQ(prices(b), u"12|1.2|1.2|1.5"_s);
    EXPECT_EQ(stock(b), u"30|36.00"_s);
    EXPECT_EQ(checkValue(u"select QRKCSL || '|' || TJJE00 from WZ_PCTJMX where TJLSH0 = ?"_s, {id}),
              u"30|6.00"_s);
    EXPECT_EQ(checkValue(u"select ZT0000 || '|' || QRR000 || '|' || (QRRQ00 is not null)"
                         " from WZ_PCTJ00 where TJLSH0 = ?"_s,
                         {id}),
              u"1|8801|true"_s);
    EXPECT_TRUE(LedgerHolds(check()));

    const qlonglong issue = outDoc(u"21"_s, kWard, {{b, u"10"_s}});
    EXPECT_EQ(confirm(issue), QString());
    EXPECT_EQ(stock(b), u"20|24.00"_s);
    EXPECT_EQ(checkValue(u"select JZJE00 from WZ_RCKMX0 where RCKID0 = ?"_s, {issue}), u"12.00"_s);
    EXPECT_TRUE(LedgerHolds(check()));

    // The views show the confirmed adjustment once per line, with its state text.
    EXPECT_EQ(checkValue(u"select count(*) || '|' || min(ZTBZ00) || '|' || min(KCSL00)"
                         " from VW_WZ_WZPCTJ where TJLSH0 = ?"_s,
                         {id}),
              u"1|已确认|30"_s);
    EXPECT_EQ(checkValue(u"select DJRXM0 || '|' || KCBMMC from VW_WZ_PCTJ00 where TJLSH0 = ?"_s,
                         {id}),
              u"库房甲|物资总库"_s);
}

// The batch is revalued at the new purchase price, whatever the new issue price: at
// 1.2 and 1.3 the 30 units are worth 36.00; an issue of 10 is entered at 13.00 and
// takes 12.00 at cost.
TEST_F(PriceAdjustTest, RevaluedAtTheNewPurchasePriceNotTheIssuePrice)
{
    const qlonglong b = gauzeBatch();
    const qlonglong id = adjustment({line(b, u"12"_s, u"1.5"_s)});
    his().exec(u"update WZ_PCTJMX set XCKPFJ = 1.3 where TJLSH0 = ?"_s, {id});
    his().commit();

    const PriceAdjustConfirmResult r = confirmAll({id});
    EXPECT_EQ(r.outcome, Outcome::Confirmed) << r.message.toStdString();
    EXPECT_EQ(prices(b), u"12|1.2|1.3|1.5"_s);
    EXPECT_EQ(stock(b), u"30|36.00"_s);
    EXPECT_EQ(checkValue(u"select TJJE00 from WZ_PCTJMX where TJLSH0 = ?"_s, {id}), u"6.00"_s);
    EXPECT_TRUE(LedgerHolds(check()));

    const qlonglong issue = outDoc(u"21"_s, kWard, {{b, u"10"_s}});
    EXPECT_EQ(confirm(issue), QString());
    EXPECT_EQ(checkValue(u"select ZJE000 || '|' || JZJE00 from WZ_RCKMX0 where RCKID0 = ?"_s,
                         {issue}),
              u"13.00|12.00"_s);
    EXPECT_EQ(stock(b), u"20|24.00"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// One click confirms all of its adjustments or none: a refused second one (confirmed
// elsewhere, or naming another storeroom's batch) leaves the first and third open and
// every batch as it was.
TEST_F(PriceAdjustTest, ARefusalConfirmsNoneOfTheClick)
{
    const qlonglong b1 = gauzeBatch(u"A1"_s);
    const qlonglong b2 = gauzeBatch(u"A2"_s);
    const qlonglong b3 = gauzeBatch(u"A3"_s);
    const qlonglong foreign = gauzeBatch(u"F1"_s, kOtherStore);
    for (const bool confirmedElsewhere : {true, false}) {
        SCOPED_TRACE(confirmedElsewhere ? "confirmed elsewhere" : "another storeroom's batch");
        const qlonglong a1 = adjustment({line(b1, u"11"_s, u"2"_s)});
        const qlonglong a2 = adjustment({line(confirmedElsewhere ? b2 : foreign, u"11"_s, u"2"_s)});
        const qlonglong a3 = adjustment({line(b3, u"11"_s, u"2"_s)});
        if (confirmedElsewhere) {
            ASSERT_EQ(confirmAll({a2}).outcome, Outcome::Confirmed);
        }
        const QString before1 = stock(b1) + prices(b1);
        const QString before3 = stock(b3) + prices(b3);
        const PriceAdjustConfirmResult r = confirmAll({a1, a2, a3});
        EXPECT_EQ(r.outcome, Outcome::Refused);
        EXPECT_EQ(r.refusedId, a2);
        EXPECT_TRUE(r.message.contains(confirmedElsewhere ? u"已经确认"_s : u"不属于本库房"_s))
            << r.message.toStdString();
        EXPECT_EQ(state(a1), u"0"_s);
        EXPECT_EQ(state(a3), u"0"_s);
        EXPECT_EQ(stock(b1) + prices(b1), before1);
        EXPECT_EQ(stock(b3) + prices(b3), before3);
        EXPECT_EQ(stock(foreign), u"30|30.00"_s);
        EXPECT_FALSE(his().inTransaction());
        ASSERT_EQ(DeletePriceAdjustment(his(), a1, kStore), PriceAdjustDeleteOutcome::Deleted);
        ASSERT_EQ(DeletePriceAdjustment(his(), a3, kStore), PriceAdjustDeleteOutcome::Deleted);
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

// What the procedure refuses by itself, and a batch gone since the adjustment was
// entered, which changes nothing.
TEST_F(PriceAdjustTest, RefusalsAndBatchesGoneMeanwhile)
{
    const qlonglong b = gauzeBatch();
    const qlonglong id = adjustment({line(b, u"12"_s, u"1.5"_s)});
    QSqlQuery q = his().exec(u"select P_YHMSG0 from SP_WZ_PCTJQR(?, ?, ?)"_s, {id, kClerk, kOtherStore});
    q.next();
    EXPECT_TRUE(q.value(0).toString().contains(u"不属于本库房"_s));
    q = his().exec(u"select P_YHMSG0 from SP_WZ_PCTJQR(?, ?, ?)"_s, {-5, kClerk, kStore});
    q.next();
    EXPECT_TRUE(q.value(0).toString().contains(u"不存在"_s));
    his().rollback();

    // The whole batch goes out before the confirmation.
    const qlonglong issue = outDoc(u"21"_s, kWard, {{b, u"30"_s}});
    EXPECT_EQ(confirm(issue), QString());
    EXPECT_EQ(stock(b), u"<none>"_s);
    EXPECT_EQ(confirmAll({id}).outcome, Outcome::Confirmed);
    EXPECT_EQ(checkValue(u"select TJJE00 from WZ_PCTJMX where TJLSH0 = ?"_s, {id}), u"0"_s);
    EXPECT_EQ(state(id), u"1"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// A batch twice in one adjustment is not stored; an adjustment confirmed since it was
// shown is neither saved over nor deleted.
TEST_F(PriceAdjustTest, SavesAndDeletesOnlyOpenAdjustments)
{
    const qlonglong b = gauzeBatch();
    const PriceAdjustSaveResult twice = save({line(b, u"12"_s, u"1.5"_s), line(b, u"13"_s, u"1.5"_s)});
    EXPECT_EQ(twice.outcome, PriceAdjustSaveResult::Outcome::Failed);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_PCTJ00"_s), u"0"_s);

    const qlonglong id = adjustment({line(b, u"12"_s, u"1.5"_s)});
    // Modified while open: the lines are replaced under the same id and number.
    const QString number = checkValue(u"select TJDH00 from WZ_PCTJ00 where TJLSH0 = ?"_s, {id});
    const PriceAdjustSaveResult again = save({line(b, u"14"_s, u"1.8"_s)}, QString::number(id));
    EXPECT_EQ(again.outcome, PriceAdjustSaveResult::Outcome::Saved) << again.errorText.toStdString();
    EXPECT_EQ(again.number, number);
    EXPECT_EQ(checkValue(u"select count(*) || '|' || min(trim_scale(XBZDJ0)) from WZ_PCTJMX"
                         " where TJLSH0 = ?"_s,
                         {id}),
              u"1|14"_s);

    ASSERT_EQ(confirmAll({id}).outcome, Outcome::Confirmed);
    EXPECT_TRUE(IsPriceAdjustConfirmed(his(), id));
    const PriceAdjustSaveResult late = save({line(b, u"15"_s, u"2"_s)}, QString::number(id));
    EXPECT_EQ(late.outcome, PriceAdjustSaveResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(late.errorText, u"单据已被其他用户修改，请刷新后重试！"_s);
    EXPECT_EQ(DeletePriceAdjustment(his(), id, kStore), PriceAdjustDeleteOutcome::ChangedElsewhere);
    EXPECT_EQ(checkValue(u"select count(*) || '|' || min(trim_scale(XBZDJ0)) from WZ_PCTJMX"
                         " where TJLSH0 = ?"_s,
                         {id}),
              u"1|14"_s);
    EXPECT_EQ(prices(b), u"14|1.4|1.4|1.8"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// Two workstations at once: confirming one adjustment applies it once; an issue and a
// confirmation of the same batch end at 20 units worth 24.00 in either order, the issue
// at the price it went out at.
TEST_F(PriceAdjustTest, WorkstationsAtOnce)
{
    const ConnectionParams params = m_db->mainParams();
    const QString base = m_db->name();
    // first runs on this session and keeps its locks until the other workstation
    // waits for them; then it commits.
    auto race = [&](const std::function<void(SqlSession &)> &first,
                    const std::function<QString(SqlSession &)> &second) {
        first(his());
        QString result = u"not run"_s;
        std::thread t([&] {
            TfrmDB dm(u"_"_s + base + u"_ws"_s);
            dm.dbHis().open(params);
            try {
                result = second(dm.dbHis());
            } catch (const DbError &e) {
                result = e.message();
            }
        });
        waitForLockWaiters(1);
        his().commit();
        t.join();
        return result;
    };
    auto confirmOn = [&](qlonglong id) {
        return [this, id](SqlSession &db) {
            const PriceAdjustConfirmResult r = confirmAll({id}, &db);
            return r.outcome == Outcome::Confirmed ? QString() : r.message;
        };
    };
    auto issueOn = [&](qlonglong doc) {
        return [doc](SqlSession &db) {
            db.exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = 8801,"
                    " QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD') where RCKID0 = ?"_s,
                    {doc});
            db.commit();
            return QString();
        };
    };

    // One adjustment, two confirmations.
    const qlonglong b = gauzeBatch(u"W1"_s);
    const qlonglong id = adjustment({line(b, u"12"_s, u"1.5"_s)});
    const QString second = race(
        [&](SqlSession &db) {
            db.exec(u"select * from SP_WZ_PCTJQR(?, ?, ?)"_s, {id, kClerk, kStore});
        },
        confirmOn(id));
    EXPECT_TRUE(second.contains(u"已经确认"_s)) << second.toStdString();
    EXPECT_EQ(stock(b), u"30|36.00"_s);
    EXPECT_TRUE(LedgerHolds(check()));

    // The confirmation first, the issue waiting; then the issue first.
    for (const bool confirmationFirst : {true, false}) {
        SCOPED_TRACE(confirmationFirst ? "confirmation first" : "issue first");
        const qlonglong batch = gauzeBatch(confirmationFirst ? u"W2"_s : u"W3"_s);
        const qlonglong adj = adjustment({line(batch, u"12"_s, u"1.5"_s)});
        const qlonglong issue = outDoc(u"21"_s, kWard, {{batch, u"10"_s}});
        QString result;
        if (confirmationFirst)
            result = race(
                [&](SqlSession &db) {
                    db.exec(u"select * from SP_WZ_PCTJQR(?, ?, ?)"_s, {adj, kClerk, kStore});
                },
                issueOn(issue));
        else
            result = race(
                [&](SqlSession &db) {
                    db.exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = 8801 where RCKID0 = ?"_s,
                            {issue});
                },
                confirmOn(adj));
        EXPECT_EQ(result, QString());
        EXPECT_EQ(stock(batch), u"20|24.00"_s);
        EXPECT_EQ(state(adj), u"1"_s);
        // The issue shows the price it went out at: the new one when the adjustment came
        // first and carried it onto the open issue, the old one when the issue was posted
        // before it.
        EXPECT_EQ(checkValue(u"select trim_scale(CKPFJ0) || '|' || ZJE000 || '|' || JZJE00"
                             " from WZ_RCKMX0 where RCKID0 = ?"_s,
                             {issue}),
                  confirmationFirst ? u"1.2|12.00|12.00"_s : u"1|10.00|10.00"_s);
        EXPECT_TRUE(LedgerHolds(check()));
    }
}

} // namespace
