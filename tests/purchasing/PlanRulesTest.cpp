// The rules of plan entry that decide money or status: the checks before a save, a
// picked material, typed quantities and prices.
#include "purchasing/PlanRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sets just the name, quantity and price; a field that a case does not mention stays as in a
// default PlanLine, so a failure points to one of these three.
PlanLine planLine(const QString &name, const QString &quantity, const QString &price)
{
    PlanLine l;
    l[PlanField::WZMC00] = name;
    l[PlanField::JHSL00] = quantity;
    l[PlanField::CGDJ00] = price;
    return l;
}

// The lines have numbered names, quantity 1 and price 1, so they pass the checks on single lines
// and only their number can decide the result.
std::vector<PlanLine> linesOf(int count)
{
    std::vector<PlanLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(planLine(u"纱布"_s + QString::number(i), u"1"_s, u"1"_s));
    return lines;
}

// The rows of the table fill these members by position, so a member inserted or moved here shifts
// the values of every row. Members after ok may be left out of a row and then keep their defaults.
struct ValidationCase
{
    const char *what;
    std::vector<PlanLine> lines;
    // The first flag says that a storeroom was given, the second that the header has a supplier.
    PlanValidationInput input {true, false};
    QString oneSupplier = u"N"_s;
    QString limit = u"0"_s;
    QString lineLimit = u"N"_s;
    // Expected
    bool ok;
    QString message;
    // -1 means that the case expects no particular line; row and field are then not compared.
    int row = -1;
    PlanField field = PlanField::WZMC00;
    QString approvalWarning = {};
};

TEST(PlanRulesTest, ValidatePlanLines)
{
    // The three texts after the flags are oneSupplier, limit and lineLimit. The first case also
    // has a blank line, which proves that the storeroom is checked before the lines. A price warns
    // from the limit upwards: with 100, the prices 100 and 250 are named and 99.99 is not. As
    // lineLimit, N allows ten lines and has its own message, while a number such as 5 is itself
    // the highest count allowed.
    const std::vector<ValidationCase> cases = {
        {"storeroom missing comes first", {planLine({}, {}, {})}, {false, false}, u"N"_s, u"0"_s,
         u"N"_s, false, u"计划科室不能为空!"_s},
        {"a line without a name", {planLine(u"甲"_s, u"1"_s, u"1"_s), planLine(u" "_s, u"1"_s, {})},
         {true, false}, u"N"_s, u"0"_s, u"N"_s, false, u"名称不能为空!"_s, 1, PlanField::WZMC00},
        {"a line without a quantity", {planLine(u"甲"_s, {}, u"1"_s)}, {true, false}, u"N"_s,
         u"0"_s, u"N"_s, false, u"计划数量不能为空!"_s, 0, PlanField::JHSL00},
        {"one supplier per plan needs the header's", {planLine(u"甲"_s, u"1"_s, u"1"_s)},
         {true, false}, u"Y"_s, u"0"_s, u"N"_s, false, u"供货单位不能为空!"_s},
        {"with the header's supplier", {planLine(u"甲"_s, u"1"_s, u"1"_s)}, {true, true}, u"Y"_s,
         u"0"_s, u"N"_s, true, {}},
        {"priced exactly at the limit is named, the plan still saved",
         {planLine(u"甲"_s, u"1"_s, u"100"_s), planLine(u"乙"_s, u"1"_s, u"99.99"_s),
          planLine(u"丙"_s, u"1"_s, u"250"_s)},
         {true, false}, u"N"_s, u"100"_s, u"N"_s, true, {}, -1, PlanField::WZMC00,
         u"[甲,丙]单价超过100，需审批！"_s},
        {"a limit of 0 warns of nothing", {planLine(u"甲"_s, u"1"_s, u"10000"_s)}, {true, false},
         u"N"_s, u"0"_s, u"N"_s, true, {}},
        {"a limit that is no number warns of nothing", {planLine(u"甲"_s, u"1"_s, u"10000"_s)},
         {true, false}, u"N"_s, u"abc"_s, u"N"_s, true, {}},
        {"ten lines with N", linesOf(10), {true, false}, u"N"_s, u"0"_s, u"N"_s, true, {}},
        {"eleven lines with N", linesOf(11), {true, false}, u"N"_s, u"0"_s, u"N"_s, false,
         u"一张单据最多允许输入十条物资!"_s},
        {"five lines with 5", linesOf(5), {true, false}, u"N"_s, u"0"_s, u"5"_s, true, {}},
        {"six lines with 5", linesOf(6), {true, false}, u"N"_s, u"0"_s, u"5"_s, false,
         u"一张单据最多允许输入5条物资!"_s},
        {"no lines: refused without a message", {}, {true, false}, u"N"_s, u"0"_s, u"N"_s, false,
         {}},
    };
    for (const ValidationCase &c : cases) {
        // Adds the name of the case to any failure below, since all cases share the same lines of
        // code.
        SCOPED_TRACE(c.what);
        PlanSettings s;
        s.oneSupplier = c.oneSupplier;
        s.approvalLimit = c.limit;
        s.lineLimit = c.lineLimit;
        const PlanValidation v = ValidatePlanLines(c.lines, c.input, s);
        EXPECT_EQ(v.ok, c.ok);
        EXPECT_EQ(v.message.toStdString(), c.message.toStdString());
        EXPECT_EQ(v.approvalWarning.toStdString(), c.approvalWarning.toStdString());
        // Failures of the storeroom, the header's supplier or the line count belong to no single
        // line, so their cases leave row at -1 and skip this comparison.
        if (!c.ok && c.row >= 0) {
            EXPECT_EQ(v.row, c.row);
            EXPECT_EQ(v.field, c.field);
        }
        // Both focus flags are checked in every case, so they must also stay false when a plan
        // passes or fails for another reason.
        EXPECT_EQ(v.focusStoreroom, !c.input.storeroomGiven);
        EXPECT_EQ(v.focusHeaderSupplier, c.message == u"供货单位不能为空!"_s);
    }
}

// A pick of VW_WZ_WZXXCG: name, unit, size, price per package 12.50, stock 3 packages,
// upper limit 20, supplier and manufacturer of the item row.
QStringList materialPick()
{
    // The list has its full length from the start, because the values are found by position; a
    // position not set below stays an empty text.
    QStringList v(MatValueCount);
    v[MatWZMC00] = u"医用脱脂纱布块"_s;
    v[MatBZDW00] = u"包"_s;
    v[MatWZSXMC] = u"卫生材料"_s;
    v[MatWZGG00] = u"8cm"_s;
    v[MatWZID00] = u"3"_s;
    v[MatWZLBMC] = u"纱布"_s;
    v[MatRKDJBZ] = u"12.50"_s;
    v[MatKCZSL0] = u"3"_s;
    v[MatSCCJZW] = u"测试卫生材料有限公司"_s;
    v[MatGGXH00] = u"8cm"_s;
    v[MatGHDWMC] = u"测试医药有限公司"_s;
    v[MatBZKCSL] = u"3"_s;
    v[MatXZZD01] = u"灭菌"_s;
    v[MatKCSX00] = u"20"_s;
    return v;
}

TEST(PlanRulesTest, ApplyPickedPlanMaterial)
{
    PlanSettings s;
    QString remembered;
    PlanPickContext context;
    // The pick works on this text through the pointer in both directions: it stores the
    // manufacturer it used and, with one supplier per plan, reads the remembered one back. The
    // text must therefore outlive the context.
    context.rememberedManufacturer = &remembered;

    PlanLine line;
    // The quantity is there before the pick, so the pick also works out the amount: 2 × 12.5 = 25.
    // The price text 12.50 loses its trailing zero on the way.
    line[PlanField::JHSL00] = u"2"_s;
    ASSERT_TRUE(ApplyPickedPlanMaterial(line, materialPick(), s, context));
    EXPECT_EQ(line[PlanField::WZDW00], u"包"_s);
    EXPECT_EQ(line[PlanField::CGDJ00], u"12.5"_s);
    EXPECT_EQ(line[PlanField::JHCGJE], u"25"_s);
    EXPECT_EQ(line[PlanField::GYSMC0], u"测试医药有限公司"_s);
    EXPECT_EQ(line[PlanField::SCCJZW], u"测试卫生材料有限公司"_s);
    EXPECT_EQ(line[PlanField::KCZSL0], u"3"_s);
    EXPECT_EQ(line[PlanField::XZZD01], QString()) << "only where the field is taken from material";
    EXPECT_EQ(remembered, u"测试卫生材料有限公司"_s);

    // Six values or fewer are no pick.
    PlanLine untouched;
    EXPECT_FALSE(ApplyPickedPlanMaterial(untouched, materialPick().mid(0, 6), s, context));
    EXPECT_EQ(untouched, PlanLine {});

    // One supplier per plan: the header's pick and the remembered manufacturer.
    s.oneSupplier = u"Y"_s;
    // Index 0 belongs to XZZD01; with Y the value of the material is copied into that field, which
    // stayed empty in the first pick.
    s.extFieldFromMaterial[0] = u"Y"_s;
    remembered = u"记住的厂家"_s;
    // The name comes from the first entry and the id from the fifth, so 2 ends up in GHDWID. This
    // pick takes precedence over the supplier of the item row.
    context.headerSupplierPick
        = QStringList {u"测试器械贸易有限公司"_s, u"00002"_s, u"csqx"_s, u"iyak"_s, u"2"_s};
    PlanLine one;
    ASSERT_TRUE(ApplyPickedPlanMaterial(one, materialPick(), s, context));
    EXPECT_EQ(one[PlanField::GYSMC0], u"测试器械贸易有限公司"_s);
    EXPECT_EQ(one[PlanField::GHDWID], u"2"_s);
    EXPECT_EQ(one[PlanField::SCCJZW], u"记住的厂家"_s);
    EXPECT_EQ(one[PlanField::XZZD01], u"灭菌"_s);
    // An explicit manufacturer pick beats the remembered one. It is applied to the line already
    // filled above, so a repeated pick must overwrite the earlier values.
    context.manufacturerPick
        = QStringList {u"测试医用制品有限公司"_s, u"00001"_s, u"cs"_s, u"iy"_s, u"1"_s};
    ASSERT_TRUE(ApplyPickedPlanMaterial(one, materialPick(), s, context));
    EXPECT_EQ(one[PlanField::SCCJZW], u"测试医用制品有限公司"_s);
    EXPECT_EQ(one[PlanField::SCCJID], u"1"_s);

    // The quantity up to the upper stock limit: 20 - 3 packages.
    s.quantityToUpperLimit = u"Y"_s;
    // No quantity was typed here, so the pick supplies 17, and the amount follows from it: 17 ×
    // 12.5 = 212.5.
    PlanLine upTo;
    ASSERT_TRUE(ApplyPickedPlanMaterial(upTo, materialPick(), s, context));
    EXPECT_EQ(upTo[PlanField::JHSL00], u"17"_s);
    EXPECT_EQ(upTo[PlanField::JHCGJE], u"212.5"_s);

    // A price that is no number ends the copying there.
    QStringList noPrice = materialPick();
    noPrice[MatRKDJBZ].clear();
    PlanLine partial;
    // The pick still counts as successful. The name is copied before the price and stays, while
    // the supplier and the quantity come after it and are never reached, even though
    // quantityToUpperLimit is still Y.
    ASSERT_TRUE(ApplyPickedPlanMaterial(partial, noPrice, s, context));
    EXPECT_EQ(partial[PlanField::WZMC00], u"医用脱脂纱布块"_s);
    EXPECT_EQ(partial[PlanField::CGDJ00], QString());
    EXPECT_EQ(partial[PlanField::GYSMC0], QString());
    EXPECT_EQ(partial[PlanField::JHSL00], QString());
}

TEST(PlanRulesTest, TypedQuantitiesAndPrices)
{
    PlanSettings s;
    // Index 1 belongs to XZZD02, which now takes numbers only; XZZD01 stays a free text field.
    s.extFieldNumeric[1] = u"Y"_s;
    PlanLine line;
    // A price without a quantity leaves the amount at 0.
    EXPECT_EQ(TypePlanValue(line, PlanField::CGDJ00, u"2.5"_s, s), QString());
    EXPECT_EQ(line[PlanField::JHCGJE], u"0"_s);
    // The spaces around the number are removed before it is stored, and the amount is worked out
    // again with the price typed earlier: 4 × 2.5 = 10.
    EXPECT_EQ(TypePlanValue(line, PlanField::JHSL00, u" 4 "_s, s), QString());
    EXPECT_EQ(line[PlanField::JHSL00], u"4"_s);
    EXPECT_EQ(line[PlanField::JHCGJE], u"10"_s);
    // A new price recalculates the amount just as a new quantity does: 4 × 0.335 = 1.34.
    EXPECT_EQ(TypePlanValue(line, PlanField::CGDJ00, u"0.335"_s, s), QString());
    EXPECT_EQ(line[PlanField::JHCGJE], u"1.34"_s);
    // Text that is no number is refused and leaves the line alone.
    const PlanLine before = line;
    EXPECT_EQ(TypePlanValue(line, PlanField::JHSL00, u"1e3"_s, s), u"只能输入数字"_s);
    EXPECT_EQ(TypePlanValue(line, PlanField::XZZD02, u"abc"_s, s), u"只能输入数字"_s);
    EXPECT_EQ(TypePlanValue(line, PlanField::XZZD01, u"abc"_s, s), QString());
    // Takes back the one value that was accepted, so the comparison shows that the two refused
    // ones changed nothing.
    line[PlanField::XZZD01].clear();
    EXPECT_EQ(line, before);

    // The keys the columns refuse.
    bool notify = false;
    // A refused key does not always call for a message: the quantity drops e and - silently, while
    // a blank in the numeric extra field sets notify. The pointer may be left out, as the calls
    // for accepted keys do.
    EXPECT_TRUE(PlanKeyRefused(PlanField::JHSL00, u'e', s, &notify));
    EXPECT_TRUE(PlanKeyRefused(PlanField::JHSL00, u'-', s, &notify));
    EXPECT_FALSE(notify);
    EXPECT_FALSE(PlanKeyRefused(PlanField::JHSL00, u'5', s));
    EXPECT_TRUE(PlanKeyRefused(PlanField::XZZD02, u' ', s, &notify));
    EXPECT_TRUE(notify);
    EXPECT_FALSE(PlanKeyRefused(PlanField::XZZD01, u'a', s));
    // The note accepts the same - that the quantity refuses, so the filter depends on the column.
    EXPECT_FALSE(PlanKeyRefused(PlanField::BZ0000, u'-', s));
}

} // namespace
