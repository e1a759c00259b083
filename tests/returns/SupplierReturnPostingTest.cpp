// Supplier returns ('退货入库', stored negative) posted by the stock-in confirmation:
// the batch a line goes back to the supplier from, once, also with a retyped package
// price, which leaves the batch at its cost.
#include "ReturnData.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "documents/StockInWorkflow.h"

using namespace Qt::StringLiterals;

namespace {

class SupplierReturnPostingTest : public ReturnTest
{
protected:
    static constexpr qlonglong kGauze = 3; // packages of 10 units

    // A supplier return of 2 packages (20 units) from the batch P001 at package price
    // 25.00, the package price then retyped as typed (BZDJ00, ZJE000); the unit prices
    // stay the batch's.
    qlonglong supplierReturn(const QString &packagePrice)
    {
        const qlonglong doc = returnDoc(u"02"_s, {{kGauze, u"-20"_s, u"25.00"_s, u"P001"_s}});
        his().exec(u"update WZ_RCKMX0 set BZDJ00 = ?::numeric,"
                   " ZJE000 = -round(20 * ?::numeric / 10, 2) where RCKID0 = ?"_s,
                   {packagePrice, packagePrice, doc});
        his().commit();
        return doc;
    }
};

TEST_F(SupplierReturnPostingTest, TakesTheQuantityFromThePickedBatchOnce)
{
    for (const char *price : {"25.00", "24.00"}) {
        SCOPED_TRACE(price);
        const QString packagePrice = QString::fromLatin1(price);
        const qlonglong b = receiveStock(his(), {kStore, kGauze, u"30"_s, u"75.00"_s,
                                                 u"P001"_s, u"25.00"_s});
        const qlonglong doc = supplierReturn(packagePrice);
        EXPECT_EQ(checkValue(u"select CRKSL0 || '|' || ZJE000 || '|' || trim_scale(BZDJ00) || '|'"
                             " || trim_scale(CGJ000) from WZ_RCKMX0 where RCKID0 = ?"_s,
                             {doc}),
                  u"-20|%1|%2|2.5"_s.arg(packagePrice == u"25.00"_s ? u"-50.00"_s : u"-48.00"_s,
                                         packagePrice == u"25.00"_s ? u"25"_s : u"24"_s));
        StockInWorkflow(*m_dm).confirmStockIn(doc, kStore, kClerk);
        EXPECT_EQ(checkValue(u"select KCID00 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}).toLongLong(), b);
        // The batch loses the 20 units at its cost whatever the supplier credits, so the
        // 10 left are still worth 10 x 2.5.
        EXPECT_EQ(checkValue(u"select KCZSL0 || '|' || KCZJE0 from WZ_KC0000 where KCID00 = ?"_s, {b}),
                  u"10|25.00"_s);
        EXPECT_EQ(checkValue(u"select JZJE00 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}), u"-50.00"_s);
        // A second posting is refused; the stock stays.
        EXPECT_THROW(m_dm->postStockIn(doc, 0, kClerk, kStore), DbError);
        his().rollback();
        EXPECT_EQ(checkValue(u"select KCZSL0 from WZ_KC0000 where KCID00 = ?"_s, {b}), u"10"_s);
        EXPECT_TRUE(LedgerHolds(check()));
        // The rest of the batch goes, so that the next round starts from a new one.
        const qlonglong rest = outDoc(u"21"_s, kWard, {{b, u"10"_s}});
        EXPECT_EQ(confirm(rest), QString());
    }
}

} // namespace
