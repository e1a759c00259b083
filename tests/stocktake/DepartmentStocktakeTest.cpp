// Department stocktakes: what a ward holds of the low-value consumables issued to it,
// the count entry, the sheet that a second save replaces only when asked, rows added
// through the lookup, the confirmation; the storeroom's own sheets stay as they are.

#include "stockout/StockOutWindows.h"

#include "common/db/DbError.h"
#include "common/text/AmountRounding.h"
#include "stocktake/CountSheets.h"
#include "stocktake/DepartmentStocktake.h"
#include "stocktake/TotalStocktake.h"
#include "support/TestText.h"

using namespace Qt::StringLiterals;

namespace {

// Category 2 is made the low-value consumables: the catheter (item row 5, 8.00 a unit)
// was issued to 内科 (201), 4 units of it.
class DepartmentStocktakeTest : public StockOutTest
{
protected:
    void SetUp() override
    {
        StockOutTest::SetUp();
        his().exec(u"update BM_WZSX00 set WZSXMC = '低值易耗品' where WZSXBH = '2'"_s);
        his().commit();
        const qlonglong kcid = batch(5, u"10"_s, u"80.00"_s, u"E1"_s);
        batch(1, u"100"_s, u"50.00"_s, u"C1"_s);
        const qlonglong doc = outDoc(u"21"_s, kWard, {{kcid, u"4"_s}});
        EXPECT_EQ(confirm(doc), QString());
    }

    QList<DepartmentCountLine> holdings()
    {
        const QList<DepartmentCountLine> lines = ReadDepartmentHoldings(his(), kWard);
        his().rollback();
        return lines;
    }
};

// The holdings' exact quantities are shown without trailing zeros.
TEST_F(DepartmentStocktakeTest, HoldingsShowPlainQuantities)
{
    const qlonglong kcid = batch(5, u"10"_s, u"80.00"_s, u"E2"_s);
    EXPECT_EQ(confirm(outDoc(u"21"_s, kWard, {{kcid, u"1.50"_s}})), QString());
    const QList<DepartmentCountLine> lines = holdings();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].KCZSL0, u"5.5"_s);
    EXPECT_EQ(lines[0].SWS000, u"5.5"_s);
    EXPECT_EQ(lines[0].YKS000, u"0"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(DepartmentStocktakeTest, HoldingsAndCountEntry)
{
    QList<DepartmentCountLine> lines = holdings();
    ASSERT_EQ(lines.size(), 1);
    DepartmentCountLine &l = lines[0];
    EXPECT_EQ(l.wzid, 5);
    EXPECT_EQ(l.KCZSL0, u"4"_s);
    EXPECT_EQ(DecimalOrZero(l.KCZJE0), 32);
    EXPECT_EQ(l.WZSXMC, u"低值易耗品"_s);
    EXPECT_EQ(l.YKS000, u"0"_s);
    EXPECT_TRUE(ReadDepartmentHoldings(his(), 202).isEmpty());
    his().rollback();

    QString message;
    const DepartmentCountLine before = l;
    EXPECT_FALSE(EnterDepartmentCount(l, u"abc"_s, &message));
    EXPECT_EQ(message, u"实存数量必须是数字！"_s);
    EXPECT_EQ(l.SWS000, before.SWS000);
    ASSERT_TRUE(EnterDepartmentCount(l, u"2.5"_s, &message));
    EXPECT_EQ(l.SWJE00, u"20"_s);
    EXPECT_EQ(l.YKS000, u"-1.5"_s);
    EXPECT_EQ(l.YKJE00, u"-12"_s);
    // Counted as on the books: no quantity difference, the amount difference as it falls.
    l.KCZJE0 = u"31.90"_s;
    ASSERT_TRUE(EnterDepartmentCount(l, u"4"_s, &message));
    EXPECT_EQ(l.YKS000, u"0"_s);
    EXPECT_NEAR(double(DecimalOrZero(l.YKJE00)), 0.1, 1e-9);
}

TEST_F(DepartmentStocktakeTest, SavedReplacedOnlyWhenAskedAndConfirmed)
{
    // The storeroom's open count sheet and total stocktake.
    const qint64 countSheet = CreateCountSheet(his(), kStore, kClerk, u"<全部>"_s,
                                               ReadStockSnapshot(his(), kStore, {}, false));
    const qint64 total = StartTotalStocktake(his(), kStore, kClerk, {}, u"<全部>"_s, u"<全部>"_s,
                                             u"<全部>"_s)
                             .sheetId;
    ASSERT_NE(total, 0);

    QList<DepartmentCountLine> lines = holdings();
    QString message;
    ASSERT_TRUE(EnterDepartmentCount(lines[0], u"3"_s, &message));
    // A row added by Ins is refused until the lookup gives it a material.
    lines << DepartmentCountLine {};
    EXPECT_EQ(DepartmentRowsMessage(lines), u"第2行没有选择物资！"_s);
    lines.last().SWS000 = u"2"_s;
    ASSERT_TRUE(FillDepartmentRow(his(), 1, lines.last()));
    EXPECT_FALSE(FillDepartmentRow(his(), 6, lines.last())); // a void material
    his().rollback();
    EXPECT_EQ(DepartmentRowsMessage(lines), QString());
    EXPECT_EQ(lines.last().KCZSL0, u"0"_s);
    EXPECT_EQ(lines.last().YKS000, u"2"_s);

    qint64 first = 0;
    ASSERT_EQ(SaveDepartmentSheet(his(), kWard, kWardStaff, lines, false, &first),
              DepartmentSave::Saved);
    EXPECT_EQ(OpenDepartmentSheet(his(), kWard), first);
    his().rollback();
    EXPECT_EQ(checkValue(u"select string_agg(WZID00 || ':' || ZMS000 || '/' || SWS000 || '/' || YKS000,"
                         " ',' order by PDMXID) from WZ_PDMX00 where PDID00 = ?"_s,
                         {first}),
              u"5:4/3/-1,1:0/2/2"_s);
    EXPECT_EQ(checkValue(u"select PDLX00 || WZSXMC from WZ_PD0000 where PDID00 = ?"_s, {first}),
              u"2低值易耗"_s);
    // A second save: kept unless the clerk says to replace it.
    qint64 second = 0;
    EXPECT_EQ(SaveDepartmentSheet(his(), kWard, kWardStaff, lines, false, &second),
              DepartmentSave::OpenSheetExists);
    EXPECT_EQ(checkCount(u"WZ_PD0000"_s, u"PDBMBH = ?"_s, {kWard}), 1);
    ASSERT_EQ(SaveDepartmentSheet(his(), kWard, kWardStaff, lines.mid(0, 1), true, &second),
              DepartmentSave::Saved);
    EXPECT_EQ(checkValue(u"select string_agg(PDID00::text, ',') from WZ_PD0000 where PDBMBH = ?"_s,
                         {kWard}),
              QString::number(second));

    const QString remark = u"病区\"盘点\" O'Neil"_s;
    ASSERT_TRUE(ConfirmDepartmentSheet(his(), kWard, kWardStaff, remark));
    EXPECT_EQ(checkValue(u"select PDBZ00 || '|' || YKJE00 || '|' || BZ0000 from WZ_PD0000"
                         " where PDID00 = ?"_s,
                         {second}),
              u"1|-8|"_s + remark);
    EXPECT_FALSE(ConfirmDepartmentSheet(his(), kWard, kWardStaff, {}));
    // The storeroom's sheets are as they were.
    EXPECT_EQ(checkValue(u"select string_agg(PDBZ00, '' order by PDID00) from WZ_PD0000"
                         " where PDID00 in (?, ?)"_s,
                         {countSheet, total}),
              u"00"_s);
    EXPECT_EQ(checkValue(u"select FYBZ00 from BM_BMBM00 where BMBH00 = ?"_s, {kStore}), u"3"_s);
}

} // namespace
