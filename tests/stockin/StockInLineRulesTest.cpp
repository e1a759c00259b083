/*
 * Checks the calculations behind a stock-in line: filling it from a picked material, deriving
 * amount and retail price, dropping unwanted characters, converting packages to stored units, and
 * linking validity months with the expiry date. A rules object is built from settings and changes
 * the line passed to it; a refusal comes back as a text or a Pick value and leaves the line
 * unchanged. The rules also use a shared memory of the last production date and manufacturer,
 * which the fixtures reset before each test. Only the expiry test needs a database. The last test
 * checks how the settings are gathered from global state.
 */
#include "stockin/StockInLineRules.h"
#include "common/db/DbError.h"
#include "common/session/DeploymentSettings.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The material lookup's 30 result values for the fixture's 5ml syringe (size
// row 1: 100 units per package, 50.00 per package, issue price 0.50, markup 0.10).
QStringList syringe()
{
    // The comments count the values from 1, the indexes from 0. The list has its full length so
    // that a test can blank one value or cut the list short with mid().
    QStringList v(30);
    v[0] = u"一次性使用无菌注射器"_s; // 1 name
    v[1] = u"中国"_s; // 2 country
    v[2] = u"盒"_s; // 3 package unit
    v[3] = u"100"_s; // 4 units per package
    v[4] = u"卫生材料"_s; // 5 category
    v[5] = u"5ml"_s; // 6 size
    v[6] = u"带针"_s; // 7 model
    v[7] = u"50.00"_s; // 8 stock-in price per package
    v[8] = u"ycxsywzzsq"_s; // 9
    v[9] = u"gxw"_s; // 10
    v[10] = u"1"_s; // 11 WZID00
    v[11] = u"1010100001"_s; // 12
    v[12] = u"0.50"_s; // 13 issue price
    v[13] = u"0.50"_s; // 14
    v[14] = u"注射器"_s; // 15
    v[15] = u"ZB-1"_s; // 16 tender serial
    v[16] = u"1"_s; // 17 tender period
    v[17] = u"0"_s; // 18 stock
    v[18] = u"1"_s; // 19 manufacturer id
    v[19] = u"测试医用制品有限公司"_s; // 20 manufacturer
    v[20] = u"P2024"_s; // 21 batch
    v[21] = u"0.10"_s; // 22 markup
    v[22] = u"5ml带针"_s; // 23
    v[23] = u"支"_s; // 24 measuring unit
    v[24] = u"甲"_s; // 25 .. 28 free fields
    v[25] = u"乙"_s;
    v[26] = u"丙"_s;
    v[27] = u"丁"_s;
    v[28] = u"49.00"_s; // 29 tender price
    v[29] = u"测试器械贸易有限公司"_s; // 30 tender company
    return v;
}

class StockInLineRulesTest : public ::testing::Test
{
protected:
    void SetUp() override { resetStockInMemory(); }

    // The decimals apply to the amount and the retail price, not to the typed price, which may
    // keep up to four places.
    StockInSettings settings(int decimals = 2) const
    {
        StockInSettings s;
        s.decimals = decimals;
        return s;
    }
    // A line with only what the amount rules read.
    static StockInLine priced(const QString &quantity, const QString &price, const QString &units,
                              const QString &markup = {})
    {
        // Retail price and amount stay empty, so a test can tell a value that was left alone from
        // one set to 0.00.
        StockInLine line;
        line[LineField::BZSL00] = quantity;
        line[LineField::CGJBZ0] = price;
        line[LineField::BZBHSL] = units;
        line[LineField::WZJCL0] = markup;
        return line;
    }
};

TEST_F(StockInLineRulesTest, PickCopiesTheMaterial)
{
    const StockInLineRules rules(settings(), nullptr);
    StockInLine line;
    // Filled before the pick to show that a pick adds to the line and does not start a new one.
    line[LineField::FPH000] = u"FP-7"_s;
    ASSERT_EQ(rules.ApplyPickedMaterial(line, syringe()), StockInLineRules::Pick::Applied);
    // The retail price is 50.00 / 100 units = 0.50 a unit, plus the markup of 0.10, which gives
    // 0.55. The amount is 0.00 and not empty because the price rule also runs with an empty
    // quantity, which counts as 0. XZZD01 stays empty because its switch is off here.
    const std::pair<LineField, QString> expected[] = {
        {LineField::KL0000, u"1"_s},
        {LineField::WZMC00, u"一次性使用无菌注射器"_s},
        {LineField::WZSXMC, u"卫生材料"_s},
        {LineField::WZID00, u"1"_s},
        {LineField::GJMC00, u"中国"_s},
        {LineField::GG0000, u"5ml"_s},
        {LineField::WZXH00, u"带针"_s},
        {LineField::GGXH00, u"5ml带针"_s},
        {LineField::BZDW00, u"盒"_s},
        {LineField::WZDW00, u"支"_s},
        {LineField::ZBXH00, u"ZB-1"_s},
        {LineField::ZBQNM0, u"1"_s},
        {LineField::CJID00, u"1"_s},
        {LineField::CJMC00, u"测试医用制品有限公司"_s},
        {LineField::PH0000, u"P2024"_s},
        {LineField::WZJCL0, u"0.10"_s},
        {LineField::BZBHSL, u"100"_s},
        {LineField::ZBDW00, u"测试器械贸易有限公司"_s},
        {LineField::ZBDJ00, u"49.00"_s},
        {LineField::CGJBZ0, u"50.00"_s},
        // the picked price fires the price rule: the retail price is rounded again
        {LineField::LSJ000, u"0.55"_s},
        {LineField::ZJE000, u"0.00"_s},
        // untouched
        {LineField::FPH000, u"FP-7"_s},
        {LineField::XZZD01, u""_s},
        {LineField::BZSL00, u""_s},
    };
    for (const auto &[field, value] : expected)
        EXPECT_EQ(line[field], value) << lineFieldName(field).toStdString();
}

TEST_F(StockInLineRulesTest, PickWithoutPriceKeepsTheUnroundedRetailPrice)
{
    const StockInLineRules rules(settings(), nullptr);
    QStringList values = syringe();
    // An empty price must not reach the price rule: typing an empty price sets the retail price to
    // 0.00, which here would wipe out the one taken from the issue price.
    values[7].clear(); // no stock-in price
    values[12] = u"0.333"_s; // issue price
    StockInLine line;
    ASSERT_EQ(rules.ApplyPickedMaterial(line, values), StockInLineRules::Pick::Applied);
    EXPECT_EQ(line[LineField::LSJ000], u"0.3663"_s); // 0.333 x 1.10, unrounded
    EXPECT_EQ(line[LineField::CGJBZ0], u""_s);
    values[21].clear(); // no markup: the issue price itself
    // Goes onto the line already filled, so the earlier 0.3663 has to be replaced.
    ASSERT_EQ(rules.ApplyPickedMaterial(line, values), StockInLineRules::Pick::Applied);
    EXPECT_EQ(line[LineField::LSJ000], u"0.333"_s);
}

TEST_F(StockInLineRulesTest, PickTakesFreeFieldsAndTheRememberedManufacturerWhenSwitchedOn)
{
    StockInSettings s = settings();
    // One switch for each of XZZD01 to XZZD04, matched with values 25 to 28 of the material.
    s.extFieldFromMaterial = {u"Y"_s, u"N"_s, u"N"_s, u"Y"_s};
    s.takeLatestSupplier = u"Y"_s;
    stockInMemory().manufacturerId = u"2"_s;
    stockInMemory().manufacturerName = u"测试卫生材料有限公司"_s;
    const StockInLineRules rules(s, nullptr);
    StockInLine line;
    // Filled beforehand to show that a field switched off is skipped, not emptied.
    line[LineField::XZZD02] = u"原值"_s;
    ASSERT_EQ(rules.ApplyPickedMaterial(line, syringe()), StockInLineRules::Pick::Applied);
    EXPECT_EQ(line[LineField::XZZD01], u"甲"_s);
    EXPECT_EQ(line[LineField::XZZD02], u"原值"_s);
    EXPECT_EQ(line[LineField::XZZD03], u""_s);
    EXPECT_EQ(line[LineField::XZZD04], u"丁"_s);
    EXPECT_EQ(line[LineField::CJID00], u"2"_s);
    EXPECT_EQ(line[LineField::CJMC00], u"测试卫生材料有限公司"_s);

    // Without a remembered manufacturer the material's own one is taken.
    resetStockInMemory();
    // The same rules object now gives another manufacturer, so the memory has to be looked up at
    // the pick and not copied when the rules are built.
    ASSERT_EQ(rules.ApplyPickedMaterial(line, syringe()), StockInLineRules::Pick::Applied);
    EXPECT_EQ(line[LineField::CJID00], u"1"_s);
}

TEST_F(StockInLineRulesTest, NoPickAndRefusedPickLeaveTheLineAlone)
{
    const StockInLineRules rules(settings(), nullptr);
    StockInLine line;
    line[LineField::WZMC00] = u"原物资"_s;
    line[LineField::BZBHSL] = u"10"_s;
    // A copy of the whole line, so the comparisons below catch a change in any field and not just
    // in the two filled here.
    const StockInLine before = line;

    // Six values are one too few for a pick, even though the name and the units are among them.
    EXPECT_EQ(rules.ApplyPickedMaterial(line, syringe().mid(0, 6)),
              StockInLineRules::Pick::NotPicked);
    QStringList unnamed = syringe();
    // A name made of blanks counts as no name, so the outcome is NotPicked and not Refused.
    unnamed[0] = u"  "_s;
    EXPECT_EQ(rules.ApplyPickedMaterial(line, unnamed), StockInLineRules::Pick::NotPicked);
    EXPECT_EQ(line, before);

    // A material without units per package is refused where it is picked: nothing
    // may later divide by them.
    for (const QString &units : {u"0"_s, u"0.000"_s, u""_s, u"-5"_s, u"x"_s}) {
        QStringList values = syringe();
        values[3] = units;
        QString error;
        // Negative and unreadable units are refused with the same message as zero. The line is
        // reused from round to round, so a half-done pick would show in the comparison with the
        // copy.
        EXPECT_EQ(rules.ApplyPickedMaterial(line, values, &error), StockInLineRules::Pick::Refused)
            << units.toStdString();
        EXPECT_EQ(error, u"该物资的包装转化率(每包装计量单位数)为零，不能入库！请先在物资字典中改正转化率。"_s);
        EXPECT_EQ(line, before);
    }
    // Seven values are enough for a pick.
    EXPECT_EQ(rules.ApplyPickedMaterial(line, syringe().mid(0, 7)),
              StockInLineRules::Pick::Applied);
    // The material id is value 11, beyond the seven given; a missing value is taken as empty.
    EXPECT_EQ(line[LineField::WZID00], u""_s);
}

TEST_F(StockInLineRulesTest, TypedValuesDeriveAmountAndRetailPrice)
{
    struct Case
    {
        const char *what;
        int decimals;
        // The line before typing.
        StockInLine line;
        LineField field;
        QString typed;
        // What the field holds afterwards. It differs from the typed text only where a price has
        // more than four places.
        QString stored;
        QString amount;
        QString retail;
    };
    // Amount is quantity x stored price, retail price is price / units x (1 + markup): 10 / 4 x
    // 1.1 = 2.75. The price is rounded to four places first, so 1.234567 is stored as 1.2346 and
    // 1000 of them cost 1234.60, not 1234.57. 2.675 has to give 2.68; as a binary double it lies
    // just below the half and would round to 2.67. Typing a quantity leaves the retail price
    // alone, and so does a price without units, as there is nothing to divide by.
    const Case cases[] = {
        {"1 package at 2.675", 2, priced(u"1"_s, u""_s, u"1"_s), LineField::CGJBZ0, u"2.675"_s,
         u"2.675"_s, u"2.68"_s, u"2.68"_s},
        {"quantity after the price", 2, priced(u""_s, u"2.675"_s, u"1"_s), LineField::BZSL00,
         u"1"_s, u"1"_s, u"2.68"_s, u""_s},
        {"price with six places", 2, priced(u"1000"_s, u""_s, u"1"_s), LineField::CGJBZ0,
         u"1.234567"_s, u"1.2346"_s, u"1234.60"_s, u"1.23"_s},
        {"price with four places", 2, priced(u"1000"_s, u""_s, u"1"_s), LineField::CGJBZ0,
         u"1.2345"_s, u"1.2345"_s, u"1234.50"_s, u"1.23"_s},
        {"trailing zeros count no places", 2, priced(u"1"_s, u""_s, u"1"_s), LineField::CGJBZ0,
         u"1.2345000"_s, u"1.2345000"_s, u"1.23"_s, u"1.23"_s},
        {"markup 0.1, 10 per package of 4", 2, priced(u"1"_s, u""_s, u"4"_s, u"0.1"_s),
         LineField::CGJBZ0, u"10"_s, u"10"_s, u"10.00"_s, u"2.75"_s},
        {"four decimals", 4, priced(u"3"_s, u""_s, u"4"_s, u"0.1"_s), LineField::CGJBZ0, u"10"_s,
         u"10"_s, u"30.0000"_s, u"2.7500"_s},
        {"three decimals", 3, priced(u""_s, u"0.3333"_s, u"1"_s), LineField::BZSL00, u"7"_s, u"7"_s,
         u"2.333"_s, u""_s},
        {"fractional packages", 2, priced(u""_s, u"12.00"_s, u"10"_s), LineField::BZSL00, u"2.5"_s,
         u"2.5"_s, u"30.00"_s, u""_s},
        {"quantity cleared", 2, priced(u"3"_s, u"12.00"_s, u"10"_s), LineField::BZSL00, u""_s,
         u""_s, u"0.00"_s, u""_s},
        {"price cleared", 2, priced(u"3"_s, u"12.00"_s, u"10"_s), LineField::CGJBZ0, u""_s, u""_s,
         u"0.00"_s, u"0.00"_s},
        {"no units per package: retail price left alone", 2, priced(u"2"_s, u""_s, u""_s),
         LineField::CGJBZ0, u"5"_s, u"5"_s, u"10.00"_s, u""_s},
    };
    for (const Case &c : cases) {
        // Built anew for each case because the decimals come in with the settings.
        const StockInLineRules rules(settings(c.decimals), nullptr);
        StockInLine line = c.line;
        // An empty text means that the value was accepted.
        EXPECT_EQ(rules.typed(line, c.field, c.typed), QString()) << c.what;
        EXPECT_EQ(line[c.field], c.stored) << c.what;
        EXPECT_EQ(line[LineField::ZJE000], c.amount) << c.what;
        EXPECT_EQ(line[LineField::LSJ000], c.retail) << c.what;
    }
}

TEST_F(StockInLineRulesTest, NotANumberIsRefusedAndKeepsTheValue)
{
    const StockInLineRules rules(settings(), nullptr);
    StockInLine line = priced(u"3"_s, u"12.00"_s, u"10"_s);
    // Set by hand to 3 x 12.00, so that a refused value which still recalculated or cleared the
    // amount would be noticed.
    line[LineField::ZJE000] = u"36.00"_s;
    const StockInLine before = line;
    EXPECT_FALSE(rules.typed(line, LineField::BZSL00, u"abc"_s).isEmpty());
    EXPECT_FALSE(rules.typed(line, LineField::CGJBZ0, u"1.2.3"_s).isEmpty());
    // Full-width digits are digits in Unicode, but the rules do not take them as a number.
    EXPECT_FALSE(rules.typed(line, LineField::CGJBZ0, u"１２"_s).isEmpty());
    EXPECT_EQ(rules.typed(line, LineField::BZBHSL, u"0"_s), u"该物资的包装转化率(每包装计量单位数)为零，不能入库！请先在物资字典中改正转化率。"_s);
    EXPECT_EQ(line, before);
    // Accepted units recalculate the retail price: 12.00 / 5 = 2.40, with the empty markup
    // counting as none.
    EXPECT_EQ(rules.typed(line, LineField::BZBHSL, u"5"_s), QString());
    EXPECT_EQ(line[LineField::LSJ000], u"2.40"_s);
}

TEST_F(StockInLineRulesTest, KeysThatAreDropped)
{
    StockInSettings s = settings();
    // The second entry belongs to XZZD02, which becomes numeric while XZZD01 stays free text.
    s.extFieldNumeric = {u"N"_s, u"Y"_s, u"N"_s, u"N"_s};
    const StockInLineRules rules(s, nullptr);
    StockInLine line;
    struct Case
    {
        LineField field;
        QString typed;
        QString stored;
    };
    // What is dropped depends on the field: BZ0000 loses both e and the minus, FPH000 loses the e
    // but keeps the minus, PH0000 and GG0000 do the reverse. The numeric XZZD02 loses letters and
    // blanks but keeps the point and the slash. Dates lose their separators, so a date mask with
    // nothing filled in ends up empty. The arrival captions are stored as codes, with 2 for the
    // empty one.
    const Case cases[] = {
        {LineField::BZ0000, u"2-3"_s, u"23"_s},
        {LineField::BZ0000, u"elbe"_s, u"lb"_s},
        {LineField::FPH000, u"FP-2024e"_s, u"FP-2024"_s},
        {LineField::PH0000, u"E-12e"_s, u"E12e"_s},
        {LineField::GG0000, u"5e-ml"_s, u"5eml"_s},
        {LineField::WZXH00, u"Exe"_s, u"Exe"_s},
        {LineField::XZZD01, u"a 1"_s, u"a 1"_s},
        {LineField::XZZD02, u"a 1.5/2"_s, u"1.5/2"_s},
        {LineField::SCRQ00, u"2024.05.15"_s, u"20240515"_s},
        {LineField::FPRQ00, u"2024-05-16"_s, u"20240516"_s},
        {LineField::FPRQ00, u"    .  .  "_s, u""_s},
        {LineField::FPDWQK, u"未到"_s, u"0"_s},
        {LineField::FPDWQK, u"已到"_s, u"1"_s},
        {LineField::FPDWQK, u""_s, u"2"_s},
    };
    // The cases share one line, which works because each result is read from its own field right
    // after typing.
    for (const Case &c : cases) {
        EXPECT_EQ(rules.typed(line, c.field, c.typed), QString()) << c.typed.toStdString();
        EXPECT_EQ(line[c.field], c.stored) << c.typed.toStdString();
    }
    // The same filtering asked for a single key. A numeric free field answers with DropNotANumber,
    // while the minus and E in quantity and price get the plain Drop.
    EXPECT_EQ(StockInKeyFilter(LineField::XZZD02, u'x', s), KeyVerdict::DropNotANumber);
    EXPECT_EQ(StockInKeyFilter(LineField::XZZD02, u' ', s), KeyVerdict::DropNotANumber);
    EXPECT_EQ(StockInKeyFilter(LineField::XZZD02, u'7', s), KeyVerdict::Accept);
    EXPECT_EQ(StockInKeyFilter(LineField::XZZD01, u'x', s), KeyVerdict::Accept);
    EXPECT_EQ(StockInKeyFilter(LineField::BZSL00, u'-', s), KeyVerdict::Drop);
    EXPECT_EQ(StockInKeyFilter(LineField::FPH000, u'-', s), KeyVerdict::Accept);
    EXPECT_EQ(StockInKeyFilter(LineField::CGJBZ0, u'E', s), KeyVerdict::Drop);
}

TEST_F(StockInLineRulesTest, NextLineCarriesTheInvoiceNumber)
{
    StockInLine current = priced(u"3"_s, u"12.00"_s, u"10"_s);
    current[LineField::FPH000] = u"FP-9"_s;
    current[LineField::FPRQ00] = u"20240101"_s;
    const StockInLine next = StockInLineRules::nextLine(current);
    // Compared as a whole line, so nothing but the invoice number may be carried over; the invoice
    // date is left behind too.
    StockInLine expected;
    expected[LineField::FPH000] = u"FP-9"_s;
    EXPECT_EQ(next, expected);
}

// The stored line in packages: the package conversions and the sign of "退货入库".
TEST_F(StockInLineRulesTest, PackageConversions)
{
    struct Case
    {
        const char *what;
        // True for a return to the supplier, which is stored with a negative quantity and amount.
        bool vendorReturn;
        StockInLine line;
        StoredPackageValues expected;
    };
    // Takes packages, package price, units per package, retail price and amount, in this order.
    auto line = [](const QString &q, const QString &p, const QString &u, const QString &lsj,
                   const QString &zje) {
        StockInLine l;
        l[LineField::BZSL00] = q;
        l[LineField::CGJBZ0] = p;
        l[LineField::BZBHSL] = u;
        l[LineField::LSJ000] = lsj;
        l[LineField::ZJE000] = zje;
        return l;
    };
    // The stored quantity is packages x units, 3 x 100 = 300, and the unit price is package price
    // / units at four places: 1.2345 / 50 = 0.02469 becomes 0.0247. A return comes out negative
    // whether or not the line already carries the minus, so a loaded line is not flipped back to
    // positive. The retail price keeps its text, 2.2 staying 2.2, and empty prices and amounts
    // become 0. 2.3333333333333333 x 3 falls just short of 7 and must still be stored as 7.
    const Case cases[] = {
        {"3 boxes of 100 at 50.00",
         false,
         line(u"3"_s, u"50.00"_s, u"100"_s, u"0.55"_s, u"150.00"_s),
         {u"300"_s, u"100"_s, u"50.00"_s, u"0.5000"_s, u"0.5000"_s, u"0.55"_s, u"150.00"_s}},
        {"return: 2 packages of 5 at 10.00",
         true,
         line(u"2"_s, u"10.00"_s, u"5"_s, u"2.20"_s, u"20.00"_s),
         {u"-10"_s, u"5"_s, u"10.00"_s, u"2.0000"_s, u"2.0000"_s, u"2.20"_s, u"-20.00"_s}},
        {"return loaded with its signs",
         true,
         line(u"-2"_s, u"10.00"_s, u"5"_s, u"2.2"_s, u"-20.00"_s),
         {u"-10"_s, u"5"_s, u"10.00"_s, u"2.0000"_s, u"2.0000"_s, u"2.2"_s, u"-20.00"_s}},
        {"2.5 packages of 10",
         false,
         line(u"2.5"_s, u"12.00"_s, u"10"_s, u"1.20"_s, u"30.00"_s),
         {u"25"_s, u"10"_s, u"12.00"_s, u"1.2000"_s, u"1.2000"_s, u"1.20"_s, u"30.00"_s}},
        {"unit price always four places",
         false,
         line(u"3"_s, u"1.2345"_s, u"50"_s, u"0.02"_s, u"3.70"_s),
         {u"150"_s, u"50"_s, u"1.2345"_s, u"0.0247"_s, u"0.0247"_s, u"0.02"_s, u"3.70"_s}},
        {"empty price and amount",
         false,
         line(u"1"_s, u""_s, u"10"_s, u""_s, u""_s),
         {u"10"_s, u"10"_s, u"0"_s, u"0.0000"_s, u"0.0000"_s, u"0"_s, u"0"_s}},
        {"a third of a package",
         false,
         line(u"2.3333333333333333"_s, u"3"_s, u"3"_s, u"1"_s, u"7.00"_s),
         {u"7"_s, u"3"_s, u"3"_s, u"1.0000"_s, u"1.0000"_s, u"1"_s, u"7.00"_s}},
    };
    for (const Case &c : cases) {
        const StoredPackageValues v = ConvertPackageLine(c.line, c.vendorReturn);
        EXPECT_EQ(v.CRKSL0, c.expected.CRKSL0) << c.what;
        EXPECT_EQ(v.ZHL000, c.expected.ZHL000) << c.what;
        EXPECT_EQ(v.BZDJ00, c.expected.BZDJ00) << c.what;
        EXPECT_EQ(v.CGJ000, c.expected.CGJ000) << c.what;
        EXPECT_EQ(v.CKPFJ0, c.expected.CKPFJ0) << c.what;
        EXPECT_EQ(v.CKLSJ0, c.expected.CKLSJ0) << c.what;
        EXPECT_EQ(v.ZJE000, c.expected.ZJE000) << c.what;
    }
    // There is no unit price with zero units. The conversion throws here, where typed() returns a
    // text, so no stored values come out at all.
    EXPECT_THROW(ConvertPackageLine(line(u"1"_s, u"1"_s, u"0"_s, u""_s, u""_s), false), DbError);
    // Blanks around the type name do not matter.
    EXPECT_TRUE(isVendorReturnType(u" 退货入库 "_s));
    EXPECT_FALSE(isVendorReturnType(u"采购入库"_s));
}

TEST_F(StockInLineRulesTest, InvoiceArrival)
{
    struct Case
    {
        QString state, parameter, stored, caption;
    };
    // A state already set wins: "0" stays "0" under parameter "2". Only an empty state is filled
    // from the parameter, and the parameter is not the code itself: "2" or an empty one gives "1",
    // "1" gives "0", "0" gives "2", and one outside these, such as "7", gives an empty state. The
    // caption belongs to the resulting state, and "2" has an empty caption.
    const Case cases[] = {
        {u""_s, u"2"_s, u"1"_s, u"已到"_s}, {u""_s, u""_s, u"1"_s, u"已到"_s},
        {u""_s, u"0"_s, u"2"_s, u""_s},     {u""_s, u"1"_s, u"0"_s, u"未到"_s},
        {u""_s, u"7"_s, u""_s, u""_s},      {u"0"_s, u"2"_s, u"0"_s, u"未到"_s},
        {u"2"_s, u"2"_s, u"2"_s, u""_s},    {u"1"_s, u"1"_s, u"1"_s, u"已到"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(InvoiceArrivalToStore(c.state, c.parameter), c.stored)
            << c.state.toStdString() << '/' << c.parameter.toStdString();
        EXPECT_EQ(InvoiceArrivalCaption(c.state, c.parameter), c.caption)
            << c.state.toStdString() << '/' << c.parameter.toStdString();
    }
}

// Validity months and expiry dates are converted by the database with the production
// date typed last, on whatever line it was typed.
class StockInExpiryTest : public DbTest
{
protected:
    // The override replaces the base version, so that one has to be called by hand. The reset
    // clears the remembered production date, without which the first step of the test would
    // already find one.
    void SetUp() override
    {
        DbTest::SetUp();
        resetStockInMemory();
    }
};

TEST_F(StockInExpiryTest, MonthsAndExpiryFollowTheLastProductionDate)
{
    // These rules get a real connection, because months and dates are converted in the database;
    // the other fixture passes null.
    const StockInLineRules rules(StockInSettings {}, &his());
    StockInLine first;
    StockInLine second;
    // No production date typed yet: no expiry.
    EXPECT_EQ(rules.typed(second, LineField::YXQ000, u"12"_s), QString());
    EXPECT_EQ(second[LineField::SXRQ00], u""_s);
    EXPECT_EQ(second[LineField::YXQ000], u"12"_s);

    EXPECT_EQ(rules.typed(first, LineField::SCRQ00, u"2024.01.31"_s), QString());
    EXPECT_EQ(stockInMemory().lastProductionDate, u"20240131"_s);
    // typed on the other line, the date of the first counts
    EXPECT_EQ(rules.typed(second, LineField::YXQ000, u"1"_s), QString());
    // One month after 31 January ends on the last day of February, the 29th in 2024.
    EXPECT_EQ(second[LineField::SXRQ00], u"20240229"_s);
    // The remembered date is only used for the calculation and not written into this line.
    EXPECT_EQ(second[LineField::SCRQ00], u""_s);

    // The reverse direction: from 2024-01-31, still the remembered date, to 2026-01-31 is 24
    // months.
    EXPECT_EQ(rules.typed(second, LineField::SXRQ00, u"2026.01.31"_s), QString());
    EXPECT_EQ(second[LineField::YXQ000], u"24"_s);
    EXPECT_EQ(second[LineField::SXRQ00], u"20260131"_s);

    // An expiry before the production date has no months: they are cleared.
    EXPECT_EQ(rules.typed(second, LineField::SXRQ00, u"20230101"_s), QString());
    EXPECT_EQ(second[LineField::YXQ000], u""_s);
    // Clearing the months clears the expiry date.
    second[LineField::SXRQ00] = u"20260131"_s;
    EXPECT_EQ(rules.typed(second, LineField::YXQ000, u""_s), QString());
    EXPECT_EQ(second[LineField::SXRQ00], u""_s);
    // Months must be whole numbers; the line stays.
    const StockInLine before = second;
    // A refused value is reported through the returned text, and neither the months nor the expiry
    // date may change.
    EXPECT_FALSE(rules.typed(second, LineField::YXQ000, u"6.5"_s).isEmpty());
    EXPECT_EQ(second, before);
    // The conversions only read: nothing is left open on the session.
    EXPECT_FALSE(his().inTransaction());
}

} // namespace

namespace {

// The rules read the session, the loaded parameters, the parameter cache and the
// deployment settings once.
TEST(StockInSettingsTest, TakenFromTheProgramState)
{
    resetSession();
    // A copy, because deployment() gives access to the shared object that is changed below. A
    // failed EXPECT does not leave the test, so the restoring at the end is still reached.
    const DeploymentSettings saved = deployment();
    session().UserId = 9002;
    session().DeptId = 101;
    session().DeptName = u"物资总库"_s;
    session().HospitalName = u"测试市第一人民医院"_s;
    wzParams().WZ_SYDJJEBLSWXS = u"4"_s;
    wzParams().WZ_DJHSFACKFL = u"Y"_s;
    wzParams().ExtFieldNumeric[2] = u"Y"_s;
    deployment().StockInStrictPartiesHospital = u"测试市第一人民医院"_s;
    // Taken after the globals are filled: the result is a snapshot, so the changes further down
    // need a new call to show.
    StockInSettings s = StockInSettings::current();
    EXPECT_EQ(s.userId, 9002);
    EXPECT_EQ(s.deptId, 101);
    EXPECT_EQ(s.deptName, u"物资总库"_s);
    // The parameter is a text and arrives here as a number.
    EXPECT_EQ(s.decimals, 4);
    EXPECT_EQ(s.numbersPerStoreroom, u"Y"_s);
    EXPECT_EQ(s.extFieldNumeric[2], u"Y"_s);
    EXPECT_EQ(s.invoiceArrivalDefault, u"2"_s); // no parameter cache: the default
    EXPECT_EQ(s.takeLatestSupplier, u""_s);
    // Strict because the hospital named in the deployment settings is the one of the session.
    EXPECT_TRUE(s.strictParties);
    // An empty setting names no hospital.
    deployment().StockInStrictPartiesHospital.clear();
    // Emptied too, so that both names are equal again: the result must come from the empty setting
    // and not from two names that differ.
    session().HospitalName.clear();
    EXPECT_FALSE(StockInSettings::current().strictParties);
    deployment() = saved;
    resetSession();
}

} // namespace
