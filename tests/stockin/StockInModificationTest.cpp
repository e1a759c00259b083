#include "documents/StockInDocs.h"

#include "documents/DocumentStatus.h"
#include "stockin/StockInModification.h"
#include "documents/StockInWorkflow.h"
#include "support/LedgerCheck.h"

#include <algorithm>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Quantities of confirmed stock-ins changed: the batch, the line, its balance and the
// balances of later lines, as the window's save carries them into stock.
class StockInModificationTest : public StockInDocTest
{
protected:
    // A confirmed (posted) stock-in of one line of gauze, 5 units a package at 12.00.
    qlonglong posted(const QString &packages, const QString &batch, qlonglong *line,
                     const QString &type = u"01"_s)
    {
        const qlonglong doc = addDoc(type);
        const long double n = packages.toDouble();
        *line = addLine(doc, {3, QString::number(double(n * 5)), u"5"_s, u"12.00"_s,
                              QString::number(double(n * 12), 'f', 2), u"'"_s + batch + u"'"_s});
        his().commit();
        StockInWorkflow(*m_dm).confirmStockIn(doc, kStore, kUser);
        return doc;
    }

    ModifiedLine change(qlonglong line, const QString &from, const QString &to)
    {
        ModifiedLine l;
        l.lineId = line;
        l.oldQuantity = from;
        l.newQuantity = to;
        l.packagePrice = u"12"_s;
        l.amount = QString::number(to.toDouble() * 12, 'f', 2);
        return l;
    }

    ModificationResult save(qlonglong doc, const QList<ModifiedLine> &lines, TfrmDB *dm = nullptr)
    {
        return SaveStockInModification(dm ? *dm : *m_dm, doc, kStore, lines, {}, u"20240601"_s);
    }

    QString batchOf(qlonglong line)
    {
        return checkValue(u"select k.KCZSL0 || '|' || k.BZKCSL || '|' || k.KCZJE0 from WZ_KC0000 k"
                          " join WZ_RCKMX0 m on m.KCID00 = k.KCID00 where m.RCKMXH = ?"_s,
                          {line});
    }

    QString lineOf(qlonglong line)
    {
        return checkValue(u"select CRKSL0 || '|' || ZJE000 || '|' || JCS000 || '|' || JCJE00"
                          " from WZ_RCKMX0 where RCKMXH = ?"_s,
                          {line});
    }
};

// A quantity raised, lowered to exactly the batch's stock and lowered below it, each on a
// batch of its own (10 packages bought, 4 returned to the supplier so that the batch
// holds 6 packages, 30 units, then 2 bought in another batch after them): what the
// batch, the line and the later line's running balance hold afterwards, and that a
// decrease beyond the stock is refused with nothing changed.
TEST_F(StockInModificationTest, QuantityChangesCarryIntoStockAndBalances)
{
    struct Case
    {
        const char *what;
        QString to;
        ModificationResult::Outcome outcome;
        QString batch;     // KCZSL0|BZKCSL|KCZJE0 after, "<none>" when gone
        QString line;      // CRKSL0|ZJE000|JCS000|JCJE00 after
        bool laterShifted; // the later line of another batch number moved too
    };
    const Case cases[] = {
        {"10 -> 12", u"12"_s, ModificationResult::Outcome::Saved, u"40|8|96.00"_s,
         u"60|144.00|%1|%2"_s, true},
        {"10 -> 4 empties the batch", u"4"_s, ModificationResult::Outcome::Saved, u"<none>"_s,
         u"20|48.00|%1|%2"_s, false},
        {"10 -> 3 takes more than the batch holds", u"3"_s,
         ModificationResult::Outcome::DecreaseTooLarge, u"30|6|72.00"_s, u"50|120.00|%1|%2"_s, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString batch = u"B%1"_s.arg(++n);
        qlonglong line = 0;
        const qlonglong doc = posted(u"10"_s, batch, &line);
        qlonglong returned = 0;
        posted(u"-4"_s, batch, &returned, u"02"_s);
        qlonglong later = 0;
        posted(u"2"_s, batch + u"L"_s, &later);
        const QStringList lineBefore = lineOf(line).split(u'|');
        const QString laterBefore = lineOf(later);

        const ModificationResult r = save(doc, {change(line, u"10"_s, c.to)});
        EXPECT_EQ(r.outcome, c.outcome) << c.what << ": " << r.message.toStdString();
        EXPECT_EQ(batchOf(line), c.batch) << c.what;
        const long double units = (c.outcome == ModificationResult::Outcome::Saved)
            ? (c.to.toDouble() - 10) * 5
            : 0;
        const QString expectedLine = c.line.arg(QString::number(double(lineBefore[2].toDouble() + units)))
                                         .arg(QString::number(
                                             double(lineBefore[3].toDouble() + units / 5 * 12), 'f', 2));
        const QStringList got = lineOf(line).split(u'|');
        const QStringList want = expectedLine.split(u'|');
        EXPECT_EQ(got[0].toDouble(), want[0].toDouble()) << c.what;
        EXPECT_EQ(got[1].toDouble(), want[1].toDouble()) << c.what;
        EXPECT_EQ(got[2].toDouble(), want[2].toDouble()) << c.what;
        EXPECT_DOUBLE_EQ(got[3].toDouble(), want[3].toDouble()) << c.what;
        // The later line of another batch number: its balance moves by the units and by
        // the package price times the packages after an increase, not after a decrease.
        const QStringList laterWas = laterBefore.split(u'|');
        const QStringList laterNow = lineOf(later).split(u'|');
        const long double shift = c.laterShifted ? units : 0;
        EXPECT_EQ(laterNow[0], laterWas[0]) << c.what;
        EXPECT_DOUBLE_EQ(laterNow[2].toDouble(), double(laterWas[2].toDouble() + shift)) << c.what;
        EXPECT_DOUBLE_EQ(laterNow[3].toDouble(), double(laterWas[3].toDouble() + shift / 5 * 12))
            << c.what;
        if (c.outcome == ModificationResult::Outcome::DecreaseTooLarge) {
            EXPECT_EQ(r.message, u"数据出错,修改减少数量大于库存数.*"_s);
        }
        EXPECT_EQ(status(doc), u"2"_s) << c.what;
        EXPECT_TRUE(LedgerHolds(check())) << c.what;
    }
}

// Every quantity set to 0, with the stock to take it out: the document is voided. An
// invoice number typed stamps the state "1" and the day; cleared, both are emptied.
TEST_F(StockInModificationTest, AllZeroVoidsAndInvoicesAreStamped)
{
    qlonglong line = 0;
    const qlonglong doc = posted(u"10"_s, u"Z1"_s, &line);
    ModifiedLine invoice = change(line, u"10"_s, u"10"_s);
    invoice.invoice = u" FP001 "_s;
    ASSERT_EQ(save(doc, {invoice}).outcome, ModificationResult::Outcome::Saved);
    EXPECT_EQ(checkValue(u"select FPH000 || '|' || FPDWQK || '|' || FPRQ00 from WZ_RCKMX0"
                         " where RCKMXH = ?"_s,
                         {line}),
              u"FP001|1|20240601"_s);
    invoice.invoiceOld = u"FP001"_s;
    invoice.invoice.clear();
    invoice.remark = u"备注"_s;
    ASSERT_EQ(save(doc, {invoice}).outcome, ModificationResult::Outcome::Saved);
    EXPECT_EQ(checkValue(u"select concat(FPH000, '|', FPDWQK, '|', FPRQ00, '|', BZ0000)"
                         " from WZ_RCKMX0 where RCKMXH = ?"_s,
                         {line}),
              u"|||备注"_s);

    const ModificationResult r = save(doc, {change(line, u"10"_s, u"0"_s)});
    ASSERT_EQ(r.outcome, ModificationResult::Outcome::Saved) << r.message.toStdString();
    EXPECT_TRUE(r.voided);
    EXPECT_EQ(status(doc), u"4"_s);
    EXPECT_EQ(checkCount(u"WZ_KC0000"_s), 0);
    EXPECT_TRUE(LedgerHolds(check()));
}

// A document that is no longer a confirmed stock-in of the storeroom, or one confirmed
// on or before the month close, keeps its quantities.
TEST_F(StockInModificationTest, RefusedWhenChangedElsewhereOrBeforeTheCutOff)
{
    qlonglong line = 0;
    const qlonglong doc = posted(u"10"_s, u"C1"_s, &line);
    const QString confirmed = checkValue(u"select QRRQ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    ModificationResult r = SaveStockInModification(*m_dm, doc, kStore, {change(line, u"10"_s, u"8"_s)},
                                                   confirmed, u"20240601"_s);
    EXPECT_EQ(r.message, u"该入库单已在结账日期之前，不能修改数量！"_s);
    // A stale quantity: the line holds other than the window read.
    r = save(doc, {change(line, u"9"_s, u"8"_s)});
    EXPECT_EQ(r.message, u"单据已被其他用户修改，请刷新后重试！"_s);
    StockInWorkflow(*m_dm).auditStockIn(doc, kStore, kUser);
    r = save(doc, {change(line, u"10"_s, u"8"_s)});
    EXPECT_EQ(r.message, u"单据已被其他用户修改，请刷新后重试！"_s);
    EXPECT_EQ(lineOf(line).section(u'|', 0, 0), u"50"_s);

    // The type: not into or out of "退货入库".
    qlonglong other = 0;
    const qlonglong doc2 = posted(u"2"_s, u"C2"_s, &other);
    EXPECT_THROW(SaveStockInType(*m_dm, doc2, kStore, u"02"_s), DbError);
    EXPECT_NO_THROW(SaveStockInType(*m_dm, doc2, kStore, u"03"_s));
    EXPECT_EQ(checkValue(u"select RCKLX0 from WZ_RCK000 where RCKID0 = ?"_s, {doc2}), u"03"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// Two workstations changing quantities of one batch at once: both changes count, and
// the batch never goes below zero.
TEST_F(StockInModificationTest, TwoWorkstationsOnOneBatch)
{
    qlonglong a = 0, b = 0, r = 0;
    const qlonglong docA = posted(u"10"_s, u"T1"_s, &a);
    const qlonglong docB = posted(u"6"_s, u"T1"_s, &b);
    posted(u"-8"_s, u"T1"_s, &r, u"02"_s); // the batch holds 8 packages, 40 units
    const ConnectionParams params = m_db->mainParams();
    const QString base = m_db->name();
    auto race = [&](const QList<std::pair<qlonglong, ModifiedLine>> &changes) {
        std::latch start(int(changes.size()));
        // The changes start together and meet at the batches and lines, which this
        // session holds until both wait for them.
        his().exec(u"lock table WZ_KC0000, WZ_RCKMX0 in exclusive mode"_s);
        std::vector<ModificationResult::Outcome> outcomes(changes.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < size_t(changes.size()); ++i) {
            threads.emplace_back([&, i] {
                TfrmDB dm(u"_"_s + base + u"_ws"_s + QString::number(i));
                dm.dbHis().open(params);
                start.arrive_and_wait();
                outcomes[i] = SaveStockInModification(dm, changes[int(i)].first, kStore,
                                                      {changes[int(i)].second}, {}, u"20240601"_s)
                                  .outcome;
            });
        }
        waitForLockWaiters(int(changes.size()));
        his().commit();
        for (std::thread &t : threads)
            t.join();
        return outcomes;
    };
    // +2 and -3 packages at once: 40 + 10 - 15 units.
    auto outcomes = race({{docA, change(a, u"10"_s, u"12"_s)}, {docB, change(b, u"6"_s, u"3"_s)}});
    EXPECT_EQ(outcomes[0], ModificationResult::Outcome::Saved);
    EXPECT_EQ(outcomes[1], ModificationResult::Outcome::Saved);
    EXPECT_EQ(batchOf(a).section(u'|', 0, 0), u"35"_s);
    // Two decreases (5 and 3 packages) on 7 left: whichever comes second is refused.
    outcomes = race({{docA, change(a, u"12"_s, u"7"_s)}, {docB, change(b, u"3"_s, u"0"_s)}});
    const int saved = int(std::count(outcomes.begin(), outcomes.end(), ModificationResult::Outcome::Saved));
    EXPECT_EQ(saved, 1);
    const QString left = batchOf(a).isEmpty() ? batchOf(b) : batchOf(a);
    EXPECT_TRUE(left.startsWith(u"10|"_s) || left.startsWith(u"20|"_s)) << left.toStdString();
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
