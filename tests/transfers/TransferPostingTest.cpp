// Transfers in the database: the confirmation (SP_WZ_DBCKQR without a movement type)
// moves the goods out of the sending storeroom and into a transfer-in of the receiving
// one; the correction (SP_WZ_WZDBDCKGZ) takes both sides back together.
#include "TransferData.h"

#include "common/db/UnitDB.h"

#include <QSqlQuery>

#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class TransferPostingTest : public TransferTest
{
protected:
    // first runs on this session and keeps its locks until the other workstation waits
    // for them; then it commits and second, on a workstation of its own, goes on. What
    // second threw ("" for nothing).
    std::string race(const std::function<void(SqlSession &)> &first,
                     const std::function<void(SqlSession &)> &second)
    {
        first(his());
        std::string error = "not run";
        const ConnectionParams where = m_db->mainParams();
        const QString name = m_db->name();
        std::thread t([&] {
            TfrmDB dm(u"_ws_"_s + name);
            QString opened;
            if (!dm.dbHis().open(where, &opened)) {
                error = opened.toStdString();
                return;
            }
            try {
                second(dm.dbHis());
                error.clear();
            } catch (const DbError &e) {
                error = QString(e.message() + e.databaseText()).toStdString();
            }
        });
        waitForLockWaiters(1);
        his().commit();
        t.join();
        return error;
    }

    // SP_WZ_DBCKQR in a transaction of the session, left open; its refusal, "" when
    // confirmed.
    QString confirmUncommitted(SqlSession &db, qlonglong doc, qlonglong store)
    {
        QSqlQuery q = db.exec(u"select AS_SYSMSG from SP_WZ_DBCKQR(?, ?, ?, ?)"_s,
                                {doc, u"MKF01"_s, QString::number(kClerk), store});
        q.next();
        return q.value(0).toString();
    }

    // Throws the refusal of a confirmation.
    void confirmed(qlonglong doc, qlonglong store, SqlSession &db)
    {
        const QString refusal = confirmTransfer(doc, store, &db);
        if (!refusal.isEmpty())
            throw DbError(refusal);
    }
};

// 5 of a batch of 20 go from 物资总库 to 器械库, are audited and then corrected.
TEST_F(TransferPostingTest, ConfirmAuditCorrect)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{source, u"5"_s}});
    EXPECT_TRUE(LedgerHolds(check()));

    ASSERT_EQ(confirmTransfer(doc), QString());
    EXPECT_EQ(stock(source), u"15|7.50"_s);
    EXPECT_EQ(checkValue(u"select ZTBZ00 || QRJSR0 from WZ_RCK000 where RCKID0 = ?"_s, {doc}),
              u"2"_s + QString::number(kClerk));
    const QString in = transferIn(doc);
    ASSERT_NE(in, u"<none>"_s);
    EXPECT_EQ(checkValue(u"select RCKLB0 || RCKLX0 || ZTBZ00 || '|' || KFBMBH || '|' || FHBMBH"
                         " || '|' || trim(FHBMMC) || '|' || RKYGBH from WZ_RCK000 where RCKID0 = ?"_s,
                         {in}),
              u"1352|102|101|物资总库|8801"_s);
    // Every out-line has its in-line, with the quantity and the amount the issue took.
    EXPECT_EQ(checkValue(u"select count(*) from WZ_CKRKMXGL l join WZ_RCKMX0 o on o.RCKMXH = l.CKMXID"
                         " join WZ_RCKMX0 i on i.RCKMXH = l.RKMXID where o.RCKID0 = ? and i.RCKID0 = ?"
                         " and i.CRKSL0 = o.CRKSL0 and i.ZJE000 = o.JZJE00"_s,
                         {doc, in}),
              u"1"_s);
    EXPECT_EQ(storeUnits(kOtherStore), u"5"_s);
    EXPECT_TRUE(LedgerHolds(check()));

    his().exec(u"update WZ_RCK000 set ZTBZ00 = '3', SHJSR0 = ?, SHRQ00 = to_char(now(), 'YYYYMMDD')"
               " where RCKID0 = ?"_s,
               {kClerk, doc});
    his().commit();

    const QString reversal = correctTransfer(doc, lineIds(doc));
    EXPECT_FALSE(reversal.isEmpty());
    EXPECT_EQ(stock(source), u"20|10.00"_s);
    EXPECT_EQ(storeUnits(kOtherStore), u"0"_s);
    EXPECT_EQ(checkValue(u"select string_agg(ZTBZ00, '' order by RCKLB0) from WZ_RCK000"
                         " where RCKID0 in (?, ?)"_s,
                         {doc, in}),
              u"55"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCKMX0 where RCKID0 in (?, ?) and CXBZ00 = 'F'"_s,
                         {doc, in}),
              u"2"_s);
}

// A line that empties its batch takes the batch's whole amount, not its quantity at the
// issue price: 3 units worth 10.00 (entered at 0.5, 1.50) leave as 10.00, and the
// receiving storeroom's batch holds those 10.00.
TEST_F(TransferPostingTest, TheTransferInTakesTheAmountTheIssueTook)
{
    const qlonglong source = batch(1, u"3"_s, u"10.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{source, u"3"_s}});
    ASSERT_EQ(checkValue(u"select ZJE000 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}), u"1.50"_s);

    ASSERT_EQ(confirmTransfer(doc), QString());
    EXPECT_EQ(stock(source), u"<none>"_s);
    EXPECT_EQ(checkValue(u"select JZJE00 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}), u"10.00"_s);
    EXPECT_EQ(checkValue(u"select trim_scale(CRKSL0) || '|' || ZJE000 from WZ_RCKMX0"
                         " where RCKID0 = ?"_s,
                         {transferIn(doc)}),
              u"3|10.00"_s);
    EXPECT_EQ(checkValue(u"select trim_scale(KCZSL0) || '|' || KCZJE0 from WZ_KC0000"
                         " where KCBMBH = ?"_s,
                         {kOtherStore}),
              u"3|10.00"_s);
}

// The receiver issued 3 of the 5 it received: the correction is refused, naming the
// material, and nothing changes.
TEST_F(TransferPostingTest, CorrectionRefusedWhenTheReceiverNoLongerHoldsTheGoods)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{source, u"5"_s}});
    ASSERT_EQ(confirmTransfer(doc), QString());
    const qlonglong received = checkValue(u"select KCID00 from WZ_KC0000 where KCBMBH = ?"_s,
                                          {kOtherStore})
                                   .toLongLong();
    const qlonglong issue = outDoc(u"25"_s, kWard, {{received, u"3"_s}}, kOtherStore);
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {issue});
    his().commit();
    const QString before = stock(source) + stock(received);

    try {
        correctTransfer(doc, lineIds(doc));
        ADD_FAILURE() << "correction went through";
    } catch (const DbError &e) {
        const QString text = e.message() + e.databaseText();
        EXPECT_TRUE(text.contains(u"库存不足"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(checkValue(u"select trim(WZMC00) from WZ_RCKMX0"
                                                    " where RCKID0 = ?"_s,
                                                    {doc})))
            << text.toStdString();
    }
    EXPECT_EQ(stock(source) + stock(received), before);
    EXPECT_EQ(checkValue(u"select string_agg(ZTBZ00, '') from WZ_RCK000 where RCKID0 in (?, ?)"_s,
                         {doc, transferIn(doc)}),
              u"22"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where GZKID0 is not null"_s), u"0"_s);
}

// What the confirmation refuses, each leaving the document as it was.
TEST_F(TransferPostingTest, ConfirmationRefusals)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    struct Case
    {
        const char *name;
        std::function<qlonglong()> make;
        qlonglong store;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"already confirmed",
         [&] {
             const qlonglong d = transfer(kOtherStore, {{source, u"1"_s}});
             EXPECT_EQ(confirmTransfer(d), QString());
             return d;
         },
         kStore, u"只有已开单的调拨单才能确认"_s},
        {"voided",
         [&] {
             const qlonglong d = transfer(kOtherStore, {{source, u"1"_s}});
             his().exec(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ?"_s, {d});
             his().commit();
             return d;
         },
         kStore, u"已作废"_s},
        {"not a transfer", [&] { return outDoc(u"25"_s, kOtherStore, {{source, u"1"_s}}); }, kStore,
         u"不是调拨单"_s},
        {"another storeroom's", [&] { return transfer(kOtherStore, {{source, u"1"_s}}); },
         kOtherStore, u"不是本库房的调拨单"_s},
        {"receiver no storeroom", [&] { return transfer(kWard, {{source, u"1"_s}}); }, kStore,
         u"调入部门不是其他库房"_s},
        {"receiver itself", [&] { return transfer(kStore, {{source, u"1"_s}}); }, kStore,
         u"调入部门不是其他库房"_s},
        {"no lines", [&] { return transfer(kOtherStore, {}); }, kStore, u"没有明细"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qlonglong doc = c.make();
        const QString status = checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc});
        const QString units = storeUnits(kStore) + u"/"_s + storeUnits(kOtherStore);
        const QString links = checkValue(u"select count(*) from WZ_CKRKGL"_s);
        EXPECT_TRUE(confirmTransfer(doc, c.store).contains(c.refusal));
        EXPECT_EQ(checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc}), status);
        EXPECT_EQ(storeUnits(kStore) + u"/"_s + storeUnits(kOtherStore), units);
        EXPECT_EQ(checkValue(u"select count(*) from WZ_CKRKGL"_s), links);
    }
}

// A batch short of stock raises, and nothing is left behind.
TEST_F(TransferPostingTest, ShortBatchRaises)
{
    const qlonglong source = batch(1, u"4"_s, u"2.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{source, u"5"_s}});
    EXPECT_THROW(confirmTransfer(doc), DbError);
    his().rollback();
    EXPECT_EQ(checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc}), u"1"_s);
    EXPECT_EQ(stock(source), u"4|2.00"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where RCKLX0 = '35'"_s), u"0"_s);
}

// The stock-out correction still keeps away from either side of a transfer, and the
// transfer correction takes only transfers.
TEST_F(TransferPostingTest, ReversalsKeepToTheirKind)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{source, u"5"_s}});
    ASSERT_EQ(confirmTransfer(doc), QString());
    const QString in = transferIn(doc);
    auto stockReversal = [&](const QString &id, const QString &lines, qlonglong store) {
        try {
            his().scalar(u"select P_OUT_CXDH from SP_WZ_WZCWGZ(?, ?, 0, ?, ?)"_s,
                         {id, lines, kClerk, store});
            his().rollback();
            return QString();
        } catch (const DbError &e) {
            his().rollback();
            return QString(e.message() + e.databaseText());
        }
    };
    EXPECT_TRUE(stockReversal(QString::number(doc), lineIds(doc), kStore).contains(u"不能冲销"_s));
    EXPECT_TRUE(stockReversal(in, lineIds(in.toLongLong()), kOtherStore).contains(u"不能冲销"_s));

    const qlonglong issue = outDoc(u"25"_s, kWard, {{source, u"1"_s}});
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {issue});
    his().commit();
    EXPECT_THROW(correctTransfer(issue, lineIds(issue)), DbError);
    // A line of another document is refused.
    EXPECT_THROW(correctTransfer(doc, lineIds(issue)), DbError);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where GZKID0 is not null"_s), u"0"_s);
}

// One transfer confirmed from two workstations at once is posted once: the second
// waits for the first and is then refused.
TEST_F(TransferPostingTest, ConfirmedOnTwoWorkstationsPostsOnce)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong doc = transfer(kOtherStore, {{source, u"5"_s}});
    QString second = u"not run"_s;
    EXPECT_EQ(race(
                  [&](SqlSession &db) { EXPECT_EQ(confirmUncommitted(db, doc, kStore), QString()); },
                  [&](SqlSession &db) { second = confirmTransfer(doc, kStore, &db); }),
              std::string());
    EXPECT_TRUE(second.contains(u"只有已开单的调拨单才能确认"_s)) << second.toStdString();
    EXPECT_EQ(stock(source), u"15|7.50"_s);
    EXPECT_EQ(storeUnits(kOtherStore), u"5"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_CKRKGL where CKRCID = ?"_s, {doc}), u"1"_s);
}

// Transfers A→B and B→A of the same material, each confirmed while the other's
// confirmation holds its locks, and a correction of A→B against a confirmation of B→A,
// all go through.
TEST_F(TransferPostingTest, OppositeTransfersAtOnce)
{
    const qlonglong here = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong there = batch(1, u"100"_s, u"50.00"_s, kOtherStore);
    constexpr int kRounds = 6;
    std::vector<qlonglong> out;
    for (int i = 0; i < kRounds; ++i) {
        SCOPED_TRACE(i);
        const qlonglong there2here = transfer(kStore, {{there, u"1"_s}}, kOtherStore);
        out.push_back(transfer(kOtherStore, {{here, u"1"_s}}));
        // A→B holds its locks while B→A waits, then the other way round.
        const bool outFirst = i % 2 == 0;
        const qlonglong first = outFirst ? out.back() : there2here;
        const qlonglong second = outFirst ? there2here : out.back();
        const qlonglong firstStore = outFirst ? kStore : kOtherStore;
        const qlonglong secondStore = outFirst ? kOtherStore : kStore;
        EXPECT_EQ(race(
                      [&](SqlSession &db) {
                          EXPECT_EQ(confirmUncommitted(db, first, firstStore), QString());
                      },
                      [&](SqlSession &db) { confirmed(second, secondStore, db); }),
                  std::string());
    }
    EXPECT_EQ(storeUnits(kStore), u"100"_s);
    EXPECT_EQ(storeUnits(kOtherStore), u"100"_s);

    // Corrections of A→B while confirmations of B→A wait for them.
    for (int i = 0; i < kRounds; ++i) {
        SCOPED_TRACE(i);
        const qlonglong back = transfer(kStore, {{there, u"1"_s}}, kOtherStore);
        const QString lines = lineIds(out[size_t(i)]);
        EXPECT_EQ(race(
                      [&](SqlSession &db) {
                          QSqlQuery q = db.exec(
                              u"select P_OUT_CXDH from SP_WZ_WZDBDCKGZ(?, ?, 0, ?, ?)"_s,
                              {QString::number(out[size_t(i)]), lines, kClerk, kStore});
                          EXPECT_TRUE(q.next() && !q.value(0).toString().isEmpty());
                      },
                      [&](SqlSession &db) { confirmed(back, kOtherStore, db); }),
                  std::string());
    }
    EXPECT_EQ(storeUnits(kStore), QString::number(100 + 2 * kRounds));
    EXPECT_EQ(storeUnits(kOtherStore), QString::number(100 - 2 * kRounds));
}

} // namespace
