/*
 * Checks the rules that decide whether the lines of a stock-in document may be saved, and the
 * text, row and field reported on a refusal. Most cases sit in one table: each starts from two
 * good lines and default settings, spoils what it needs through a callback, and goes through
 * ValidateStockInLines on a fixed day. Several cases spoil two things at once, which pins down the
 * order of the checks. Separate tests cover an empty document, the question asked near the line
 * limit, and quantities that round to zero.
 */
#include "stockin/StockInValidation.h"
#include "stockin/StockInLineRules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A line that passes every check on 2024-06-01.
StockInLine goodLine()
{
    StockInLine l;
    l[LineField::WZMC00] = u"一次性使用无菌注射器"_s;
    l[LineField::WZSXMC] = u"卫生材料"_s;
    l[LineField::BZBHSL] = u"100"_s;
    l[LineField::BZSL00] = u"3"_s;
    l[LineField::CGJBZ0] = u"50.00"_s;
    l[LineField::KL0000] = u"1"_s;
    l[LineField::CJMC00] = u"测试医用制品有限公司"_s;
    // These dates are only good relative to the day set in run(): production and invoice lie
    // before 2024-06-01, expiry after it. Moving that day can turn passing cases into refusals.
    l[LineField::SCRQ00] = u"20240101"_s;
    l[LineField::FPRQ00] = u"20240530"_s;
    l[LineField::SXRQ00] = u"20260101"_s;
    return l;
}

// One table row: how to depart from the good document, and the result expected. An empty message
// doubles as the sign for "passes", so a refusal without a text can't be expressed here and has
// its own test below.
struct Case
{
    const char *what;
    std::function<void(StockInSettings &, StockInValidationInput &, std::vector<StockInLine> &)>
        setUp;
    QString message; // empty: the lines pass
    // Counted from 0, so the thirteenth line is row 12. Row and field are compared only when a
    // message is expected.
    int row = 0;
    LineField field = LineField::WZMC00;
};

// Sets the defaults first and calls setUp last, so a case states only its differences and may
// replace the lines altogether.
StockInValidation run(const Case &c)
{
    StockInSettings settings;
    StockInValidationInput input;
    input.buyerGiven = true;
    input.today = QDate(2024, 6, 1);
    // Two lines let a case put the fault on row 1 behind a good row 0, and let the category check
    // compare one line with another.
    std::vector<StockInLine> lines {goodLine(), goodLine()};
    c.setUp(settings, input, lines);
    return ValidateStockInLines(lines, input, settings);
}

// Buyer input modes other than "1" and "2" check quantities, prices and categories.
void otherMode(StockInSettings &s)
{
    s.buyerInputMode = u"0"_s;
}

TEST(StockInValidationTest, MessagesInOrder)
{
    using S = StockInSettings;
    using I = StockInValidationInput;
    using L = std::vector<StockInLine>;
    const Case cases[] = {
        {"good lines", [](S &, I &, L &) {}, {}},
        {"no name", [](S &, I &, L &l) { l[0][LineField::WZMC00] = u"  "_s; }, u"WZMC00不能为空!"_s,
         0, LineField::WZMC00},
        {"name before dates",
         [](S &, I &, L &l) {
             l[1][LineField::WZMC00].clear();
             // The same line also has an incomplete expiry date; the missing name must be the one
             // reported.
             l[1][LineField::SXRQ00] = u"2024"_s;
         },
         u"WZMC00不能为空!"_s, 1, LineField::WZMC00},
        {"no units per package", [](S &, I &, L &l) { l[1][LineField::BZBHSL] = u"0"_s; },
         u"该物资的包装转化率(每包装计量单位数)为零，不能入库！请先在物资字典中改正转化率。"_s, 1, LineField::WZMC00},
        {"no buyer in mode 2", [](S &, I &i, L &) { i.buyerGiven = false; }, u"采购员不能为空!"_s,
         0, LineField::WZMC00},
        {"no buyer in mode 1",
         [](S &s, I &i, L &) {
             s.buyerInputMode = u"1"_s;
             i.buyerGiven = false;
         },
         u"采购员不能为空!"_s, 0, LineField::WZMC00},
        {"no buyer in site variant 4",
         [](S &s, I &i, L &) {
             // The input mode stays at its default, which refuses a missing buyer in the case "no
             // buyer in mode 2"; the site variant alone lifts that.
             s.siteVariant = u"4"_s;
             i.buyerGiven = false;
         },
         {}},
        {"mode 2 lets an empty price and mixed categories pass",
         [](S &, I &, L &l) {
             l[0][LineField::CGJBZ0].clear();
             l[0][LineField::BZSL00].clear();
             l[1][LineField::WZSXMC] = u"医用耗材"_s;
             // A discount of 3 is out of range as well, so this case also shows that mode 2 skips
             // the discount check.
             l[1][LineField::KL0000] = u"3"_s;
         },
         {}},
        {"no quantity",
         [](S &s, I &, L &l) {
             otherMode(s);
             l[1][LineField::BZSL00].clear();
         },
         u"CRKSL0不能为空!"_s, 1, LineField::BZSL00},
        {"no price",
         [](S &s, I &, L &l) {
             otherMode(s);
             // The expected field is the quantity column, although the message is about the price.
             l[0][LineField::CGJBZ0].clear();
         },
         u"CGJ000不能为空!"_s, 0, LineField::BZSL00},
        {"discount above 1",
         [](S &s, I &, L &l) {
             otherMode(s);
             // The good lines carry exactly 1 and pass in this mode, so the upper bound is
             // included.
             l[0][LineField::KL0000] = u"1.5"_s;
         },
         u"KL0000必须在0到1之间!"_s, 0, LineField::CGJBZ0},
        {"discount below 0",
         [](S &s, I &, L &l) {
             otherMode(s);
             l[0][LineField::KL0000] = u"-0.1"_s;
         },
         u"KL0000必须在0到1之间!"_s, 0, LineField::CGJBZ0},
        {"expiry checked before the invoice date",
         [](S &s, I &, L &l) {
             otherMode(s);
             // Both dates are impossible, month 13 here and 30 February below, so the message
             // shows which check comes first.
             l[0][LineField::FPRQ00] = u"20241301"_s;
             l[0][LineField::SXRQ00] = u"20260230"_s;
         },
         u"失效日期错误!"_s, 0, LineField::SXRQ00},
        {"another category",
         [](S &s, I &, L &l) {
             otherMode(s);
             // Row 0 sets the category, so the line that differs from it, row 1, is the one
             // reported.
             l[1][LineField::WZSXMC] = u"医用耗材"_s;
         },
         u"同一张入库单只能保存相同类别的物资!"_s, 1, LineField::WZMC00},
        {"dates before the category",
         [](S &s, I &, L &l) {
             otherMode(s);
             l[1][LineField::WZSXMC] = u"医用耗材"_s;
             // 2023 is not a leap year, so 29 February has the right length but is no real date.
             l[1][LineField::SCRQ00] = u"20230229"_s;
         },
         u"生产日期错误!"_s, 1, LineField::SCRQ00},
        {"other categories allowed",
         [](S &s, I &, L &l) {
             otherMode(s);
             s.mixedCategories = u"Y"_s;
             l[1][LineField::WZSXMC] = u"医用耗材"_s;
         },
         {}},
        {"quantity out of range",
         [](S &s, I &, L &l) {
             otherMode(s);
             // The good line's 3 packages make 300 units; these make 1,000,000,000.
             l[1][LineField::BZSL00] = u"10000000"_s; // x 100 units
         },
         u"CRKSL0超过有效范围!"_s, 1, LineField::BZSL00},
        {"manufacturer required at the strict hospital",
         [](S &s, I &, L &l) {
             otherMode(s);
             s.strictParties = true;
             // A single space counts as empty, as it does for the name.
             l[1][LineField::CJMC00] = u" "_s;
         },
         u"厂家名称不能为空!"_s, 1, LineField::CJMC00},
        {"invoice date", [](S &, I &, L &l) { l[0][LineField::FPRQ00] = u"2024053"_s; },
         u"发票日期错误!"_s, 0, LineField::FPRQ00},
        {"production date", [](S &, I &, L &l) { l[0][LineField::SCRQ00] = u"20230229"_s; },
         u"生产日期错误!"_s, 0, LineField::SCRQ00},
        {"produced tomorrow", [](S &, I &, L &l) { l[0][LineField::SCRQ00] = u"20240602"_s; },
         u"生产日期不能大于当前时间!"_s, 0, LineField::SCRQ00},
        {"invoiced tomorrow", [](S &, I &, L &l) { l[1][LineField::FPRQ00] = u"20240602"_s; },
         u"发票日期不能大于当前时间!"_s, 1, LineField::FPRQ00},
        {"expired yesterday", [](S &, I &, L &l) { l[0][LineField::SXRQ00] = u"20240531"_s; },
         u"失效日期不能小于当前时间!"_s, 0, LineField::SXRQ00},
        {"expiring today, produced today, empty dates",
         [](S &, I &, L &l) {
             // Both bounds include today: 2024-06-01 is neither expired nor in the future. The
             // cleared dates on row 1 show that an empty date is accepted.
             l[0][LineField::SXRQ00] = u"20240601"_s;
             l[0][LineField::SCRQ00] = u"20240601"_s;
             l[1][LineField::SXRQ00].clear();
             l[1][LineField::SCRQ00].clear();
             l[1][LineField::FPRQ00].clear();
         },
         {}},
        {"required batch",
         [](S &, I &i, L &) {
             // goodLine() sets no batch, so row 0 already fails without further changes.
             i.requiredColumns = {{LineField::PH0000, u"批号"_s}};
         },
         u" 批号  不能为空 请重新输入!"_s, 0, LineField::PH0000},
        {"required columns, two empty",
         [](S &, I &i, L &l) {
             i.requiredColumns = {{LineField::PH0000, u"批号"_s},
                                  {LineField::CJMC00, u"厂家名称"_s},
                                  {LineField::BZ0000, u"备注"_s}};
             // Row 0 gets batch and remark and already has a manufacturer, so it passes. Row 1
             // lacks manufacturer and remark: both titles are joined in the order of
             // requiredColumns, and the field is the first empty one.
             l[0][LineField::PH0000] = u"P1"_s;
             l[0][LineField::BZ0000] = u"x"_s;
             l[1][LineField::PH0000] = u"P2"_s;
             l[1][LineField::CJMC00].clear();
         },
         u" 厂家名称, 备注  不能为空 请重新输入!"_s, 1, LineField::CJMC00},
        {"twelve lines", [](S &, I &, L &l) { l.assign(12, goodLine()); }, {}},
        {"thirteen lines", [](S &, I &, L &l) { l.assign(13, goodLine()); },
         u"一张单据最多允许输入十二条物资!"_s, 12, LineField::WZMC00},
        {"limit 8, eight lines",
         [](S &s, I &, L &l) {
             // With a limit set, the message shows the number in digits, while the default of
             // twelve has its own wording.
             s.lineLimit = u"8"_s;
             l.assign(8, goodLine());
         },
         {}},
        {"limit 8, nine lines",
         [](S &s, I &, L &l) {
             s.lineLimit = u"8"_s;
             l.assign(9, goodLine());
         },
         u"一张单据最多允许输入8条物资!"_s, 8, LineField::WZMC00},
    };
    for (const Case &c : cases) {
        const StockInValidation v = run(c);
        EXPECT_EQ(v.ok, c.message.isEmpty()) << c.what;
        EXPECT_EQ(v.message, c.message) << c.what;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(v.row, c.row) << c.what;
            EXPECT_EQ(v.field, c.field) << c.what;
        }
        // Checked for refusals too: the first line's category must be filled in even when row 0
        // itself is refused. No case may therefore change the category of row 0.
        EXPECT_EQ(v.firstCategory, u"卫生材料"_s) << c.what;
    }
}

// An empty message does not mean success: callers have to look at ok.
TEST(StockInValidationTest, NoLinesIsRefusedSilently)
{
    StockInValidationInput input;
    input.buyerGiven = true;
    input.today = QDate(2024, 6, 1);
    const StockInValidation v = ValidateStockInLines({}, input, StockInSettings {});
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.message.isEmpty());
}

TEST(StockInValidationTest, LineCapQuestion)
{
    // The question starts one below the limit: at 11 for the default of twelve, and at 7 for a
    // limit of 8.
    EXPECT_EQ(LineCapQuestion(10, u"N"_s), QString());
    EXPECT_EQ(LineCapQuestion(11, u"N"_s), u"单据最多只能输入十二条，是否保存？"_s);
    EXPECT_EQ(LineCapQuestion(6, u"8"_s), QString());
    EXPECT_EQ(LineCapQuestion(7, u"8"_s), u"单据最多只能输入8条，是否保存？"_s);
    EXPECT_EQ(LineCapQuestion(9, u"8"_s), u"单据最多只能输入8条，是否保存？"_s);
}

TEST(StockInValidationTest, ZeroQuantityHighlight)
{
    StockInLine line;
    // The second argument is the number of decimals: at 2, 0.004 becomes 0.00 and counts as zero,
    // while 0.005 becomes 0.01. An empty quantity counts as zero too.
    for (const auto &[quantity, zero] :
         {std::pair {u""_s, true}, std::pair {u"0"_s, true}, std::pair {u"0.004"_s, true},
          std::pair {u"0.005"_s, false}, std::pair {u"1"_s, false}}) {
        line[LineField::BZSL00] = quantity;
        EXPECT_EQ(QuantityRoundsToZero(line, 2), zero) << quantity.toStdString();
    }
    line[LineField::BZSL00] = u"0.0004"_s;
    // The same quantity changes sides with the precision: 0.000 at three decimals, 0.0004 at four.
    EXPECT_TRUE(QuantityRoundsToZero(line, 3));
    EXPECT_FALSE(QuantityRoundsToZero(line, 4));
}

} // namespace
