// The arithmetic and checks of a price adjustment line.
#include "pricing/PriceAdjustRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

PriceAdjustLine gauze()
{
    PriceAdjustLine l;
    l.KCID00 = u"1001"_s;
    l.WZMC00 = u"医用脱脂纱布块"_s;
    l.BZKCSL = u"3"_s;
    l.BZBHSL = u"10"_s;
    l.BZDJ00 = u"10.00"_s;
    l.CKLSJ0 = u"2.5"_s;
    l.XBZDJ0 = u"12"_s;
    l.XCKLSJ = u"1.5"_s;
    return l;
}

// The markup of a typed price, and what is not taken: no number, a package price of 0,
// no units per package.
TEST(PriceAdjustRules, MarkupOfTypedPrices)
{
    EXPECT_EQ(MarkupForPackagePrice(u"12"_s, u"1.5"_s, u"10"_s), std::optional(u"0.25"_s));
    EXPECT_EQ(MarkupForRetail(u"1.5"_s, u"12"_s, u"10"_s), std::optional(u"0.25"_s));
    // The typed price counts at 4 decimals: 12.00004 is 12.
    EXPECT_EQ(MarkupForPackagePrice(u"12.00004"_s, u"1.5"_s, u"10"_s), std::optional(u"0.25"_s));
    for (const auto &[typed, units] : {std::pair {u"abc"_s, u"10"_s}, {u"0"_s, u"10"_s},
                                       {u"12"_s, u"0"_s}, {u""_s, u"10"_s}}) {
        SCOPED_TRACE(typed.toStdString() + " / " + units.toStdString());
        EXPECT_FALSE(MarkupForPackagePrice(typed, u"1.5"_s, units).has_value());
    }
    EXPECT_FALSE(MarkupForRetail(u"abc"_s, u"12"_s, u"10"_s).has_value());
    EXPECT_FALSE(MarkupForRetail(u"1.5"_s, u"0"_s, u"10"_s).has_value());
    EXPECT_TRUE(PriceAdjustPriceRefusal(u"abc"_s).contains(u"abc"_s));
}

// Differences follow the amount decimals; the totals keep 2 decimals whatever they are,
// the retail totals on package stock x units per package x retail price.
TEST(PriceAdjustRules, DifferencesAndTotals)
{
    PriceAdjustTotals t = PriceAdjustLineTotals(gauze(), 4);
    EXPECT_EQ(t.CGJCJ0, u"2.0000"_s);
    EXPECT_EQ(t.LSJCJ0, u"-1.0000"_s);
    EXPECT_EQ(t.CGZJE0, u"30.00"_s);
    EXPECT_EQ(t.XCGZJE, u"36.00"_s);
    EXPECT_EQ(t.LSZJE0, u"75.00"_s);
    EXPECT_EQ(t.XLSZJE, u"45.00"_s);
    PriceAdjustLine odd = gauze();
    odd.XCKLSJ = u"1.23456"_s;
    t = PriceAdjustLineTotals(odd, 2);
    EXPECT_EQ(t.LSJCJ0, u"-1.27"_s);
    EXPECT_EQ(t.XLSZJE, u"37.04"_s);
}

// The first fault from the first line: empty name, empty new prices, no units per
// package, a batch twice (the cursor on its first line, other lines between).
TEST(PriceAdjustRules, Validation)
{
    EXPECT_FALSE(ValidatePriceAdjustLines({gauze()}).has_value());
    struct Case
    {
        void (*spoil)(PriceAdjustLine &);
        const char *field;
        const char *message;
    };
    const Case cases[] = {
        {[](PriceAdjustLine &l) { l.WZMC00.clear(); }, "WZMC00", "物资名称不能为空！"},
        {[](PriceAdjustLine &l) { l.XBZDJ0.clear(); }, "XBZDJ0", "采购现价不能为空！"},
        {[](PriceAdjustLine &l) { l.XCKLSJ = u" "_s; }, "XCKLSJ", "零售价现价不能为空！"},
        {[](PriceAdjustLine &l) { l.BZBHSL = u"0"_s; }, "WZMC00",
         "\"医用脱脂纱布块\" 的包装转化率为零，不能调价！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        PriceAdjustLine bad = gauze();
        bad.KCID00 = u"2002"_s;
        c.spoil(bad);
        const auto fault = ValidatePriceAdjustLines({gauze(), bad});
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->row, 1);
        EXPECT_EQ(fault->field, QString::fromUtf8(c.field));
        EXPECT_EQ(fault->message, QString::fromUtf8(c.message));
    }
    PriceAdjustLine other = gauze();
    other.KCID00 = u"3003"_s;
    const auto twice = ValidatePriceAdjustLines({other, gauze(), other, gauze()});
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->row, 0);
    EXPECT_EQ(twice->message, u"\"医用脱脂纱布块\" 已存在,不能重复调价！"_s);
}

} // namespace

namespace {

// 刷新, 上一单 and 下一单 over the open adjustments 5, 7 and 9.
TEST(PriceAdjustRules, NavigationOverOpenAdjustments)
{
    using M = PriceAdjustMove;
    const QList<qint64> open {5, 7, 9};
    struct Case
    {
        std::optional<qint64> shown;
        M move;
        bool load;
        qint64 id;
        const char *message;
    };
    const Case cases[] = {
        {std::nullopt, M::Refresh, true, 9, ""},
        {std::nullopt, M::Prior, true, 9, ""},
        {std::nullopt, M::Next, false, 0, "没有相关的记录！"},
        {7, M::Refresh, true, 7, ""},
        {7, M::Prior, true, 5, ""},
        {7, M::Next, true, 9, ""},
        {5, M::Prior, false, 0, "已经是第一条记录！"},
        {9, M::Next, false, 0, "已经是最后一条记录！"},
        {6, M::Refresh, true, 5, ""}, // confirmed meanwhile: the first open one
        {6, M::Next, true, 7, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.shown.value_or(-1)) + " " + std::to_string(int(c.move)));
        const PriceAdjustNavigation n = NavigateOpenAdjustments(open, c.shown, c.move);
        EXPECT_EQ(n.load, c.load);
        EXPECT_EQ(n.id, c.id);
        EXPECT_EQ(n.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(NavigateOpenAdjustments({}, std::nullopt, M::Refresh).id, 0);
    EXPECT_TRUE(NavigateOpenAdjustments({}, std::nullopt, M::Refresh).load);
}

} // namespace

#include "pricing/PriceAdjustLineModel.h"

#include <QSignalSpy>

namespace {

// The grid's line: typed prices set the markup, a price that is no number or leaves
// nothing to divide by is refused and the line keeps its value; totals with 2 decimals
// whatever the amount decimals.
TEST(PriceAdjustLineModelTest, TypedPrices)
{
    PriceAdjustLineModel model;
    model.setDecimals(4);
    PriceAdjustLine l = gauze();
    l.XBZDJ0 = l.BZDJ00;
    l.XCKLSJ = u"1.5"_s;
    model.appendLine(l);
    model.setEditable(true);
    const auto cell = [&](const QString &field) {
        return model.index(0, int(PriceAdjustLineModel::fields().indexOf(field)));
    };
    QSignalSpy refused(&model, &PriceAdjustLineModel::refused);
    EXPECT_TRUE(model.setData(cell(u"XBZDJ0"_s), u"12"_s));
    EXPECT_EQ(model.data(cell(u"XWZJCL"_s)).toString(), u"0.25"_s);
    EXPECT_EQ(model.data(cell(u"CGJCJ0"_s)).toString(), u"2.0000"_s);
    EXPECT_EQ(model.data(cell(u"LSZJE0"_s)).toString(), u"75.00"_s);
    EXPECT_EQ(model.data(cell(u"XCGZJE"_s)).toString(), u"36.00"_s);
    for (const QString &bad : {u"abc"_s, u"0"_s}) {
        EXPECT_FALSE(model.setData(cell(u"XBZDJ0"_s), bad));
        EXPECT_EQ(model.data(cell(u"XBZDJ0"_s)).toString(), u"12"_s);
    }
    EXPECT_EQ(refused.count(), 2);
    EXPECT_FALSE(model.setData(cell(u"BZDJ00"_s), u"3"_s));
    EXPECT_TRUE(model.setData(cell(u"XCKLSJ"_s), u"1.8"_s));
    EXPECT_EQ(model.data(cell(u"XWZJCL"_s)).toString(), u"0.5"_s);
}

} // namespace
