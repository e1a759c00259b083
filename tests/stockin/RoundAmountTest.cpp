#include "common/text/AmountRounding.h"
#include "stockin/StockInLineRules.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

long double parsed(const char *text)
{
    long double v = 0.0L;
    EXPECT_TRUE(ParseDecimal(QString::fromLatin1(text), &v)) << text;
    return v;
}

struct RoundingCase
{
    const char *x;
    int n;
    const char *expected;
};

// Amounts and the places they are rounded to, with what the rule gives: exact halves go
// up, values a hair below half-way by less than the addend go up as well, negative
// halves go towards zero.
const RoundingCase kRoundingCases[] = {
    {"2.675", 2, "2.68"}, // held in binary a little below 2.675
    {"1.005", 2, "1.01"},
    {"2.665", 2, "2.67"},
    {"0.125", 2, "0.13"}, // exactly half-way: upwards, not to even
    {"0.135", 2, "0.14"},
    {"2.674", 2, "2.67"},
    {"2.674995", 2, "2.67"}, // below half-way by more than the addend
    {"2.6749996", 2, "2.68"}, // below half-way by less than the addend
    {"-2.675", 2, "-2.67"}, // the addend pulls negative values towards zero
    {"-2.676", 2, "-2.68"},
    {"-0.125", 2, "-0.12"},
    {"1.234567", 4, "1.2346"},
    {"1.2345", 4, "1.2345"},
    {"1.23445", 4, "1.2345"},
    {"0.02469", 4, "0.0247"},
    {"0.0005", 3, "0.001"},
    {"0.0015", 3, "0.002"},
    {"0.0025", 3, "0.003"},
    {"12.3456", 3, "12.346"},
    {"0", 2, "0.00"},
    {"100", 2, "100.00"},
    {"999999999.995", 2, "1000000000.00"},
};

TEST(RoundAmountTest, TableOfCases)
{
    for (const RoundingCase &c : kRoundingCases)
        EXPECT_EQ(FormatFixed(RoundAmount(parsed(c.x), c.n), c.n), QString::fromLatin1(c.expected))
            << c.x << " to " << c.n;
}

// The database rounds the amounts its routines write (wz_round_amount) by the same rule:
// the same table.
using RoundAmountDbTest = DbTest;

TEST_F(RoundAmountDbTest, TheDatabaseRoundsByTheSameTable)
{
    for (const RoundingCase &c : kRoundingCases)
        EXPECT_EQ(checkValue(u"select wz_round_amount(?::numeric, ?)::text"_s,
                             {QString::fromLatin1(c.x), c.n})
                      .toStdString(),
                  c.expected)
            << c.x << " to " << c.n;
}

TEST(RoundAmountTest, DecimalsFromTheParameter)
{
    const std::pair<QString, int> cases[] = {
        {u"4"_s, 4}, {u"3"_s, 3}, {u"2"_s, 2}, {u""_s, 2}, {u"5"_s, 2}, {u"1"_s, 2}, {u"N"_s, 2},
    };
    for (const auto &[value, decimals] : cases) {
        EXPECT_EQ(AmountDecimals(value), decimals) << value.toStdString();
    }
    EXPECT_EQ(AmountDisplayFormat(4), u"0.0000"_s);
    EXPECT_EQ(AmountDisplayFormat(3), u"0.000"_s);
    EXPECT_EQ(AmountDisplayFormat(2), u"0.00"_s);
}

// The retail price rounds to n places like RoundAmount but always adds 4.99e-7.
TEST(RoundAmountTest, RetailPriceKeepsTheSmallAddend)
{
    EXPECT_EQ(FormatFixed(RoundRetailPrice(parsed("1.1") * 10 / 4, 2), 2), u"2.75"_s);
    EXPECT_EQ(FormatFixed(RoundRetailPrice(parsed("1.1") * 10 / 4, 4), 4), u"2.7500"_s);
    // 12.49996 cents: RoundAmount's addend lifts it over half-way, the retail one not.
    EXPECT_EQ(FormatFixed(RoundAmount(parsed("0.1249996"), 2), 2), u"0.13"_s);
    EXPECT_EQ(FormatFixed(RoundRetailPrice(parsed("0.1249996"), 2), 2), u"0.12"_s);
    EXPECT_EQ(FormatFixed(RoundRetailPrice(parsed("0.125"), 2), 2), u"0.13"_s);
}

TEST(RoundAmountTest, UnitPriceFromPackagePriceHasFourPlaces)
{
    EXPECT_EQ(FormatFixed(UnitPriceFromPackagePrice(10, 5), 4), u"2.0000"_s);
    EXPECT_EQ(FormatFixed(UnitPriceFromPackagePrice(50, 100), 4), u"0.5000"_s);
    EXPECT_EQ(FormatFixed(UnitPriceFromPackagePrice(parsed("1.2345"), 50), 4), u"0.0247"_s);
    EXPECT_EQ(FormatFixed(UnitPriceFromPackagePrice(1, 3), 4), u"0.3333"_s);
    EXPECT_EQ(FormatFixed(UnitPriceFromPackagePrice(2, 3), 4), u"0.6667"_s);
}

TEST(RoundAmountTest, DecimalTexts)
{
    struct Case
    {
        QString text;
        bool number;
        int places;
    };
    const Case cases[] = {
        {u"12"_s, true, 0},        {u"1.2300"_s, true, 2}, {u" 7.000 "_s, true, 0},
        {u"-1.234567"_s, true, 6}, {u".5"_s, true, 1},     {u"5."_s, true, 0},
        {u"+3"_s, true, 0},        {u""_s, false, -1},     {u"-"_s, false, -1},
        {u"."_s, false, -1},       {u"1e5"_s, false, -1},  {u"1.2.3"_s, false, -1},
        {u"1,5"_s, false, -1},     {u"abc"_s, false, -1},  {u"1 2"_s, false, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ParseDecimal(c.text, nullptr), c.number) << c.text.toStdString();
        EXPECT_EQ(DecimalPlaces(c.text), c.places) << c.text.toStdString();
    }
    EXPECT_EQ(DecimalOrZero(u"abc"_s), 0.0L);
    EXPECT_EQ(DecimalOrZero(u" 2.5 "_s), 2.5L);
}

TEST(RoundAmountTest, NumberTexts)
{
    EXPECT_EQ(FormatNumber(300), u"300"_s);
    EXPECT_EQ(FormatNumber(parsed("0.55")), u"0.55"_s);
    EXPECT_EQ(FormatNumber(parsed("0.5") * parsed("1.1")), u"0.55"_s);
    EXPECT_EQ(FormatNumber(-10), u"-10"_s);
    EXPECT_EQ(FormatNumber(0), u"0"_s);
    EXPECT_EQ(FormatNumber(parsed("-0.0")), u"0"_s);
    // 15 significant digits: a third of a package times three is one package again.
    EXPECT_EQ(FormatNumber(parsed("2.3333333333333333") * 3), u"7"_s);
    EXPECT_EQ(FormatNumber(1.0L / 3), u"0.333333333333333"_s);
    EXPECT_EQ(FormatNumber(parsed("123456789.125")), u"123456789.125"_s);
    EXPECT_EQ(FormatFixed(parsed("-0.001"), 2), u"0.00"_s);
    EXPECT_EQ(FormatFixed(parsed("-0.006"), 2), u"-0.01"_s);
}

} // namespace
