// Confirmations that move stock between two storerooms, run from two workstations at
// once: an issue to another storeroom is received there in the same transaction, so
// it needs the items of both storerooms. Pairs that used to wait for each other in a
// circle must both go through, every time, whatever the moment each one starts.
#include "StockOutData.h"

#include "common/db/UnitDB.h"

#include <QSqlQuery>

#include <barrier>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 100;

class CrossStoreroomLocksTest : public StockOutTest
{
protected:
    // An issue of one unit of the batch from store to the other storeroom.
    qlonglong issueTo(qlonglong receiver, qlonglong batchId, qlonglong store)
    {
        return outDoc(u"25"_s, receiver, {{batchId, u"1"_s}}, store);
    }

    // Runs first(i) and second(i) for every round on two workstations of their own, the
    // two starting together and the second a little later each round (0 to 5 ms), so
    // that the rounds sweep the moments at which the two meet. The errors, "" for none.
    std::vector<std::string> runPairs(
        const std::function<void(TfrmDB &, int)> &first,
        const std::function<void(TfrmDB &, int)> &second)
    {
        std::vector<std::string> errors;
        std::mutex guard;
        std::barrier<> meet(2);
        const ConnectionParams where = m_db->mainParams();
        const QString name = m_db->name();
        auto workstation = [&](int which) {
            TfrmDB dm(u"_pair%1_"_s.arg(which) + name);
            QString error;
            const bool open = dm.dbHis().open(where, &error);
            for (int i = 0; i < kRounds; ++i) {
                meet.arrive_and_wait();
                if (!open) {
                    if (i == 0) {
                        const std::lock_guard lock(guard);
                        errors.push_back(error.toStdString());
                    }
                    continue;
                }
                if (which == 1)
                    std::this_thread::sleep_for(std::chrono::microseconds(500 * (i % 11)));
                try {
                    (which == 0 ? first : second)(dm, i);
                } catch (const DbError &e) {
                    dm.dbHis().rollback();
                    const std::lock_guard lock(guard);
                    errors.push_back(std::to_string(i) + ": " + e.databaseText().toStdString());
                }
            }
        };
        std::thread a(workstation, 0);
        std::thread b(workstation, 1);
        a.join();
        b.join();
        return errors;
    }

    static StockOutConfirmation receivedIssue(qlonglong doc, qlonglong store)
    {
        StockOutConfirmation c;
        c.docId = doc;
        c.storeId = store;
        c.userId = kClerk;
        c.userCode = QStringLiteral("MKF01");
        c.storeReceipt = true;
        return c;
    }

    static void confirmReceived(TfrmDB &dm, qlonglong doc, qlonglong store)
    {
        const StockOutRefusal refusal = StockOutWorkflow(dm).confirm(receivedIssue(doc, store));
        if (refusal.refused())
            throw DbError(refusal.message);
    }

    QString total(qlonglong store)
    {
        return checkValue(u"select sum(KCZSL0) from WZ_KC0000 where KCBMBH = ?"_s, {store});
    }
};

// 物资总库 issues to 器械库 while 器械库 issues the same material to 物资总库, both
// received at once.
TEST_F(CrossStoreroomLocksTest, OppositeIssuesWithReceipts)
{
    const qlonglong here = batch(1, u"1000"_s, u"500.00"_s);
    const qlonglong there = batch(1, u"1000"_s, u"500.00"_s, u"P001"_s, kOtherStore);
    std::vector<qlonglong> toThere;
    std::vector<qlonglong> toHere;
    for (int i = 0; i < kRounds; ++i) {
        toThere.push_back(issueTo(kOtherStore, here, kStore));
        toHere.push_back(issueTo(kStore, there, kOtherStore));
    }
    const std::vector<std::string> errors = runPairs(
        [&](TfrmDB &dm, int i) { confirmReceived(dm, toThere[size_t(i)], kStore); },
        [&](TfrmDB &dm, int i) { confirmReceived(dm, toHere[size_t(i)], kOtherStore); });
    EXPECT_TRUE(errors.empty()) << errors.size() << " failed, first: " << errors.front();
    EXPECT_EQ(checkValue(u"select count(*) from WZ_CKRKGL"_s), QString::number(2 * kRounds));
    EXPECT_EQ(total(kStore), u"1000"_s);
    EXPECT_EQ(total(kOtherStore), u"1000"_s);
    // Every receipt was numbered by its commit, each number once.
    EXPECT_EQ(checkValue(u"select count(distinct h.RCKDH0) from WZ_CKRKGL g"
                         " join WZ_RCK000 h on h.RCKID0 = g.RKRCID where length(trim(h.RCKDH0)) = 12"_s),
              QString::number(2 * kRounds));
}

// 物资总库 issues to 器械库 while 器械库 reverses one of its stock-ins of that material.
TEST_F(CrossStoreroomLocksTest, IssueIntoAStoreroomAgainstAReversalThere)
{
    const qlonglong here = batch(1, u"1000"_s, u"500.00"_s);
    std::vector<qlonglong> issues;
    std::vector<std::pair<qlonglong, qlonglong>> stockIns; // document, line
    for (int i = 0; i < kRounds; ++i) {
        issues.push_back(issueTo(kOtherStore, here, kStore));
        batch(1, u"1"_s, u"0.50"_s, u"P001"_s, kOtherStore);
        const qlonglong doc
            = checkValue(u"select max(RCKID0) from WZ_RCK000 where KFBMBH = ? and RCKLB0 = '1'"_s,
                         {kOtherStore})
                  .toLongLong();
        stockIns.emplace_back(
            doc, checkValue(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}).toLongLong());
    }
    const std::vector<std::string> errors = runPairs(
        [&](TfrmDB &dm, int i) { confirmReceived(dm, issues[size_t(i)], kStore); },
        [&](TfrmDB &dm, int i) {
            SqlSession &db = dm.dbHis();
            Transaction tx(db);
            const auto &[doc, line] = stockIns[size_t(i)];
            db.exec(u"select * from SP_WZ_WZCWGZ(?, ?, 0, ?, ?)"_s,
                    {QString::number(doc), u"%1*"_s.arg(line), kUser, kOtherStore});
            tx.commitReleasingLocks();
        });
    EXPECT_TRUE(errors.empty()) << errors.size() << " failed, first: " << errors.front();
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where GZKID0 is not null"
                         " and length(trim(RCKDH0)) = 12"_s),
              QString::number(kRounds));
    EXPECT_EQ(total(kStore), QString::number(1000 - kRounds));
    EXPECT_EQ(total(kOtherStore), QString::number(kRounds));
}

} // namespace
