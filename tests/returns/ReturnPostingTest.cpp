// The posting of confirmed returns in the database: the batch a line without one goes
// back to (found as a stock-in finds it, or made), the line's KCID00, the ledger check,
// and that every window's confirmation posts a return exactly once.
#include "ReturnData.h"

#include "common/db/UnitDB.h"
#include "documents/StockInWorkflow.h"

using namespace Qt::StringLiterals;

namespace {

class ReturnPostingTest : public ReturnTest
{
};

// Each return type, its line matching an existing batch (same batch number and prices)
// or not (another batch number): the quantity goes back to the found batch, or to a new
// batch made from the line; either way the line records its batch and what moved.
TEST_F(ReturnPostingTest, ConfirmedReturnsGoBackToTheirBatch)
{
    struct Case
    {
        const char *type;
        const char *units;
        const char *batchNo;
        bool found;
    };
    const Case cases[] = {
        {"07", "3", "P001", true},   {"07", "3", "R900", false}, {"32", "-3", "P001", true},
        {"32", "-3", "R900", false}, {"29", "-2", "P001", true},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.batchNo);
        // A batch of its own for every case, which the line matches or not.
        const QString own = u"E%1"_s.arg(++round);
        const qlonglong existing = batch(1, u"10"_s, u"5.00"_s, own);
        const QString lineBatch = c.found ? own : u"R%1"_s.arg(round);
        const int before = checkValue(u"select count(*) from WZ_KC0000"_s).toInt();
        const qlonglong doc = returnDoc(QString::fromLatin1(c.type),
                                        {{1, QString::fromLatin1(c.units), u"50.00"_s, lineBatch}});
        EXPECT_EQ(setStatus(doc, u"2"_s), QString());
        const QString units = QString::fromLatin1(c.units).remove(u'-');
        const qlonglong to = checkValue(u"select KCID00 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc})
                                 .toLongLong();
        if (c.found) {
            EXPECT_EQ(to, existing);
            EXPECT_EQ(stock(existing), u"%1|%2"_s.arg(10 + units.toInt())
                                           .arg(u"%1"_s.arg(5.0 + 0.5 * units.toInt(), 0, 'f', 2)));
            EXPECT_EQ(checkValue(u"select count(*) from WZ_KC0000"_s).toInt(), before);
        } else {
            EXPECT_NE(to, existing);
            EXPECT_EQ(stock(existing), u"10|5.00"_s);
            EXPECT_EQ(checkValue(u"select KCZSL0 || '|' || KCZJE0 || '|' || trim(PH0000) || '|'"
                                 " || CGJ000 || '|' || BZDJ00 from WZ_KC0000 where KCID00 = ?"_s,
                                 {to}),
                      u"%1|%2|%3|0.5000|50.00"_s.arg(units).arg(
                          u"%1"_s.arg(0.5 * units.toInt(), 0, 'f', 2), lineBatch));
        }
        EXPECT_EQ(checkValue(u"select (JZJE00 is not null)::text from WZ_RCKMX0 where RCKID0 = ?"_s,
                             {doc}),
                  u"true"_s);
        EXPECT_TRUE(LedgerHolds(check()));
        // Audited: it counts as posted and does not post again.
        EXPECT_EQ(setStatus(doc, u"3"_s), QString());
        EXPECT_TRUE(LedgerHolds(check()));
    }
}

// A posted return cannot go back to entered or void, nor skip its posting on the way
// to audited; the stock stays as the posting left it.
TEST_F(ReturnPostingTest, PostedReturnsKeepTheirStatusPath)
{
    batch(1, u"10"_s, u"5.00"_s);
    const qlonglong in = returnDoc(u"07"_s, {{1, u"2"_s}});
    EXPECT_THAT(setStatus(in, u"3"_s).toStdString(), ::testing::HasSubstr("没有确认"));
    ASSERT_EQ(setStatus(in, u"2"_s), QString());
    EXPECT_THAT(setStatus(in, u"1"_s).toStdString(), ::testing::HasSubstr("已经记账"));
    EXPECT_THAT(setStatus(in, u"4"_s).toStdString(), ::testing::HasSubstr("已经记账"));
    const qlonglong out = returnDoc(u"32"_s, {{1, u"-2"_s}});
    ASSERT_EQ(setStatus(out, u"2"_s), QString());
    EXPECT_THAT(setStatus(out, u"1"_s).toStdString(), ::testing::HasSubstr("已经出库"));
    EXPECT_EQ(checkValue(u"select sum(KCZSL0) from WZ_KC0000 where WZID00 = 1"_s), u"14"_s);
}

// A return line typed with the wrong sign is refused by the posting, and so is an
// out-document that is not a return without its batch; nothing moves.
TEST_F(ReturnPostingTest, ReturnsWithTheWrongSignOrNoBatchAreRefused)
{
    const qlonglong existing = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong positive = returnDoc(u"32"_s, {{1, u"3"_s}});
    EXPECT_THAT(setStatus(positive, u"2"_s).toStdString(), ::testing::HasSubstr("数量与出库类型不符"));
    const qlonglong negativeIn = returnDoc(u"07"_s, {{1, u"-3"_s}});
    EXPECT_THAT(setStatus(negativeIn, u"2"_s).toStdString(),
                ::testing::HasSubstr("数量与入库类型不符"));
    const qlonglong issue = returnDoc(u"21"_s, {{1, u"3"_s}});
    EXPECT_THAT(setStatus(issue, u"2"_s).toStdString(), ::testing::HasSubstr("没有选择库存批次"));
    EXPECT_EQ(stock(existing), u"10|5.00"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_KC0000"_s), u"1"_s);
}

// The confirmation windows of stock-ins and stock-outs leave the posting to the
// database: an '07' confirmed by the stock-in workflow and a '32' by the stock-out
// workflow each move their stock once.
TEST_F(ReturnPostingTest, EveryConfirmationPostsOnce)
{
    const qlonglong existing = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong in = returnDoc(u"07"_s, {{1, u"3"_s}});
    StockInWorkflow(*m_dm).confirmStockIn(in, kStore, kClerk);
    EXPECT_EQ(stock(existing), u"13|6.50"_s);
    const qlonglong out = returnDoc(u"32"_s, {{1, u"-3"_s}});
    EXPECT_EQ(confirm(out), QString());
    EXPECT_EQ(stock(existing), u"16|8.00"_s);
    EXPECT_EQ(postedLines(in), (QStringList {u"3|true|1.50"_s}));
    EXPECT_EQ(postedLines(out), (QStringList {u"-3|true|-1.50"_s}));
    // A stock-in of another type is still posted by the workflow.
    const qlonglong purchase = returnDoc(u"01"_s, {{1, u"4"_s}});
    StockInWorkflow(*m_dm).confirmStockIn(purchase, kStore, kClerk);
    EXPECT_EQ(stock(existing), u"20|10.00"_s);
}

} // namespace
