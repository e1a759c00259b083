// The material dictionary's rules that need no database: code patterns and the next
// code, the price derivation and its rounding, the row checks, the category tree and
// the tender right.
#include "masterdata/CategoryTree.h"
#include "masterdata/MaterialCodes.h"
#include "masterdata/MaterialEditorRules.h"
#include "masterdata/MaterialPrices.h"
#include "masterdata/MaterialRowChecks.h"
#include "masterdata/MaterialStore.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>
#include <QTextDocument>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

TEST(MaterialCodeTest, PatternsAndNextCodes)
{
    struct Case
    {
        QString category;
        QString variant;
        bool level2;
        QString greatest;
        qint64 increment;
        QString code;
        QString error;
    };
    const QString notNumber = u"最大编码[10101000A9]不是数字，无法自动生成编码！"_s;
    const QList<Case> cases {
        // Level 2 without level 3: the pattern gets "00"; the first code ends in 00001.
        {u"101"_s, u"0"_s, true, {}, 1, u"1010000001"_s, {}},
        // A serial ending in 9 carries into the next digit: the whole code is a number.
        {u"101"_s, u"0"_s, true, u"1010000009"_s, 1, u"1010000010"_s, {}},
        // Level 3, greatest code ending in 099: row save, and the third row of a batch.
        {u"10101"_s, u"0"_s, true, u"1010100099"_s, 1, u"1010100100"_s, {}},
        {u"10101"_s, u"0"_s, true, u"1010100099"_s, 3, u"1010100102"_s, {}},
        // A 4-character code: an empty pattern (every code of the dictionary).
        {u"1010"_s, u"0"_s, true, u"5020300007"_s, 1, u"5020300008"_s, {}},
        {u"1010"_s, u"0"_s, true, {}, 1, u"00001"_s, {}},
        // A leading zero is lost: the sum is a plain number, one character shorter.
        {u"01001"_s, u"0"_s, true, u"0100100005"_s, 1, u"100100006"_s, {}},
        // Site variant "2" with only a level-1 category.
        {u"1"_s, u"2"_s, false, {}, 1, u"1000000001"_s, {}},
        {u"12"_s, u"2"_s, false, {}, 1, u"1200000001"_s, {}},
        // ... but not with a level-2 category chosen, nor in other variants.
        {u"1"_s, u"2"_s, true, {}, 1, u"00001"_s, {}},
        {u"1"_s, u"0"_s, false, {}, 1, u"00001"_s, {}},
        // A greatest code that is not a number gives no code.
        {u"10101"_s, u"0"_s, true, u"10101000A9"_s, 1, {}, notNumber},
    };
    for (const Case &c : cases) {
        const QString pattern = materialCodePattern(c.category, c.variant, c.level2);
        const MaterialCodeResult r = nextMaterialCode(pattern, c.greatest, c.increment);
        EXPECT_EQ(r.code, c.code) << c.category.toStdString() << " " << c.greatest.toStdString();
        EXPECT_EQ(r.error, c.error) << c.category.toStdString();
    }
}

TEST(MaterialPriceTest, DerivationAndRounding)
{
    // Package price 12.345 at 2 decimals, 10 per package: 12.35 and 1.235.
    MaterialPrices p;
    p.BZBHSL = u"10"_s;
    EXPECT_EQ(p.typePackagePrice(u"12.345"_s, 2), QString());
    EXPECT_EQ(p.RKDJ00, u"12.35"_s);
    EXPECT_EQ(p.CKDJ00, u"1.235"_s);
    EXPECT_EQ(p.LSJ000, u"1.24"_s);

    // Unit price 0.123456, 12 per package: four decimals whatever N is, then 12 x 0.1235.
    MaterialPrices u;
    u.BZBHSL = u"12"_s;
    EXPECT_EQ(u.typeUnitPrice(u"0.123456"_s, 2), QString());
    EXPECT_EQ(u.CKDJ00, u"0.1235"_s);
    EXPECT_EQ(u.RKDJ00, u"1.482"_s);

    // Markup 0.1, package price 10, 3 per package, N = 2: 3.67.
    MaterialPrices m;
    m.BZBHSL = u"3"_s;
    EXPECT_EQ(m.typePackagePrice(u"10"_s, 2), QString());
    EXPECT_EQ(m.typeMarkup(u"0.1"_s, 2), QString());
    EXPECT_EQ(m.LSJ000, u"3.67"_s);
    EXPECT_EQ(QString::number(double(RetailPrice(10, 3, 0.1L, 3)), 'f', 3), u"3.667"_s);
}

TEST(MaterialPriceTest, PricesTypedBeforeTheUnitsAreKeptAndDerivedLater)
{
    MaterialPrices p;
    EXPECT_EQ(p.typePackagePrice(u"20"_s, 2), QString());
    EXPECT_EQ(p.RKDJ00, u"20"_s);
    EXPECT_EQ(p.CKDJ00, QString());
    EXPECT_EQ(p.pending, MaterialPrices::Pending::PackagePrice);
    // 0 units per package is not known yet either: nothing divides by it.
    EXPECT_EQ(p.typeUnits(u"0"_s, 2), QString());
    EXPECT_EQ(p.CKDJ00, QString());
    EXPECT_EQ(p.typeUnits(u"8"_s, 2), QString());
    EXPECT_EQ(p.CKDJ00, u"2.5"_s);
    EXPECT_EQ(p.LSJ000, u"2.5"_s);
    EXPECT_EQ(p.pending, MaterialPrices::Pending::None);
    // Later changes of the units no longer re-derive the unit price.
    EXPECT_EQ(p.typeUnits(u"4"_s, 2), QString());
    EXPECT_EQ(p.CKDJ00, u"2.5"_s);
    EXPECT_EQ(p.LSJ000, u"5"_s);

    MaterialPrices u;
    EXPECT_EQ(u.typeUnitPrice(u"1.5"_s, 2), QString());
    EXPECT_EQ(u.RKDJ00, QString());
    EXPECT_EQ(u.typeUnits(u"6"_s, 2), QString());
    EXPECT_EQ(u.RKDJ00, u"9"_s);

    // Text that is no number, and units that are no whole number, are refused.
    EXPECT_EQ(u.typePackagePrice(u"abc"_s, 2), u"入库单价必须是数字!"_s);
    EXPECT_EQ(u.typeUnitPrice(u"1e3"_s, 2), u"出库单价必须是数字!"_s);
    EXPECT_EQ(u.typeUnits(u"2.5"_s, 2), u"包装包含数量必须是整数!"_s);
    EXPECT_EQ(u.typeMarkup(u"x"_s, 2), u"加成率必须是数字!"_s);
    EXPECT_EQ(u.RKDJ00, u"9"_s);
    EXPECT_EQ(u.BZBHSL, u"6"_s);
}

TEST(MaterialRowCheckTest, EachCheckWithItsMessageAndField)
{
    const QHash<QString, QString> good {{u"WZMC00"_s, u"纱布"_s}, {u"WZDMBM"_s, u"1030100001"_s},
                                        {u"BZDW00"_s, u"包"_s},   {u"JLDW00"_s, u"片"_s},
                                        {u"BZBHSL"_s, u"10"_s}};
    struct Case
    {
        QString field;
        QString value;
        int check;
        QString message;
        QString focus;
    };
    const QList<Case> cases {
        {u"WZMC00"_s, u"  "_s, 1, u"库存物资名称不能为空!"_s, u"WZMC00"_s},
        {u"WZDMBM"_s, {}, 2, u"库存物资编码不能为空!"_s, u"WZDMBM"_s},
        {u"BZDW00"_s, {}, 3, u"包装单位不能为空!"_s, u"BZDW00"_s},
        {u"JLDW00"_s, {}, 4, u"计量单位不能为空!"_s, u"JLDW00"_s},
        {u"BZBHSL"_s, {}, 5, u"包装包含数量不能为空!"_s, u"BZBHSL"_s},
        {u"BZBHSL"_s, u"0"_s, 6, u"包装包含数量不能小于1!"_s, u"BZBHSL"_s},
        // Package unit and measuring unit both 盒, 2 per package.
        {u"JLDW00"_s, u"包"_s, 7, u"包装包含数量有误!"_s, u"BZBHSL"_s},
    };
    for (const Case &c : cases) {
        QHash<QString, QString> row = good;
        row[c.field] = c.value;
        const auto failure = ValidateMaterialRow([&](const QString &f) { return row.value(f); });
        ASSERT_TRUE(failure.has_value()) << c.check;
        EXPECT_EQ(failure->check, c.check);
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->field, c.focus);
    }
    EXPECT_FALSE(ValidateMaterialRow([&](const QString &f) { return good.value(f); }));
    QHash<QString, QString> same = good;
    same[u"JLDW00"_s] = u"包"_s;
    same[u"BZBHSL"_s] = u"1"_s;
    EXPECT_FALSE(ValidateMaterialRow([&](const QString &f) { return same.value(f); }));

    // The list stops at the first failing row.
    const QList<QHash<QString, QString>> rows {good, same, {}, {}};
    const auto first = ValidateMaterialRows(int(rows.size()), [&](int r, const QString &f) {
        return rows[r].value(f);
    });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->row, 2);
    EXPECT_EQ(first->failure.check, 1);
}

// The tree as "code(child code, ...)" texts, depth first.
QString shape(const QList<CategoryTreeNode> &nodes, int parent = -1)
{
    QStringList parts;
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent != parent)
            continue;
        const QString children = shape(nodes, i);
        parts << nodes[i].code + (children.isEmpty() ? QString() : u"("_s + children + u")"_s);
    }
    return parts.join(u',');
}

QList<CategoryTreeEntry> entries(const QStringList &codes)
{
    QList<CategoryTreeEntry> list;
    for (const QString &c : codes)
        list.append({c, u"类"_s + c});
    return list;
}

TEST(CategoryTreeTest, EveryCodeHangsUnderTheLongestPrefixOnThePath)
{
    struct Case
    {
        QStringList codes;
        QString tree;
    };
    const QList<Case> cases {
        {{u"1"_s, u"101"_s, u"10101"_s, u"10102"_s, u"102"_s, u"2"_s}, u"1(101(10101,10102),102),2"_s},
        // Given in any order, the codes are sorted first.
        {{u"2"_s, u"102"_s, u"1"_s, u"10102"_s, u"101"_s, u"10101"_s}, u"1(101(10101,10102),102),2"_s},
        // A code no code of the path prefixes starts a new top-level node.
        {{u"2"_s, u"3"_s, u"301"_s}, u"2,3(301)"_s},
        // The second of two equal codes becomes a child of the first.
        {{u"1"_s, u"1"_s}, u"1(1)"_s},
        // Letter case is ignored: 1A01 hangs under the deeper of 1A and 1a.
        {{u"1A"_s, u"1a"_s, u"1A01"_s}, u"1A(1a(1A01))"_s},
        {{}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shape(buildCategoryTree(entries(c.codes), {})), c.tree) << c.codes.join(u' ').toStdString();

    // With keep case set, 1a does not hang under 1A.
    CategoryTreeOptions keep;
    keep.keepCase = true;
    EXPECT_EQ(shape(buildCategoryTree(entries({u"1A"_s, u"1a"_s}), keep)), u"1A,1a"_s);
}

TEST(CategoryTreeTest, RootCaptionsCodeListAndTheWidget)
{
    CategoryTreeOptions o;
    o.rootData = u"0"_s;
    o.rootCaption = u"全部"_s;
    o.showCode = true;
    const QList<CategoryTreeNode> nodes = buildCategoryTree(entries({u"2"_s, u"1"_s}), o);
    EXPECT_EQ(shape(nodes), u"0(1,2)"_s);
    EXPECT_EQ(nodes[0].caption, u"全部&&0"_s);
    EXPECT_EQ(nodes[1].caption, u"类1&&1"_s);
    EXPECT_EQ(shape(buildCategoryTree({}, o)), u"0"_s);

    // Deeper than the path holds: the entry hangs under the deepest node.
    QStringList deep;
    for (int i = 1; i <= kCategoryTreeDepth + 2; ++i)
        deep << QString(i, u'1');
    const QList<CategoryTreeNode> chain = buildCategoryTree(entries(deep), {});
    EXPECT_EQ(chain.size(), deep.size());
    EXPECT_EQ(chain.last().parent, kCategoryTreeDepth - 1);

    QTreeWidget tree;
    QStringList codes;
    QList<QSqlRecord> rows;
    for (const QString &c : {u"1"_s, u"101"_s, u"10101"_s, u"2"_s}) {
        QSqlRecord r;
        r.append(QSqlField(u"FLBH00"_s, QMetaType::fromType<QString>()));
        r.append(QSqlField(u"FLMC00"_s, QMetaType::fromType<QString>()));
        r.setValue(0, c);
        r.setValue(1, QString(u"类"_s + c));
        rows << r;
    }
    CreateTreeView(rows, u"FLMC00"_s, {}, &codes, &tree, u"FLBH00"_s);
    EXPECT_EQ(codes, (QStringList {u"1"_s, u"101"_s, u"10101"_s, u"2"_s}));
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    QTreeWidgetItem *first = tree.topLevelItem(0);
    EXPECT_EQ(first->text(0), u"类1"_s);
    EXPECT_EQ(categoryTreeCode(first->child(0)->child(0)), u"10101"_s);
    // The first node is opened one level.
    EXPECT_TRUE(first->isExpanded());
    EXPECT_FALSE(first->child(0)->isExpanded());

    // A name that looks like HTML shows as it stands in the tree and its tool tip.
    QSqlRecord marked = rows.first();
    marked.setValue(1, u"<img src=\"/dev/zero\">纱布"_s);
    CreateTreeView({marked}, u"FLMC00"_s, {}, nullptr, &tree, u"FLBH00"_s);
    const QString tip = tree.topLevelItem(0)->toolTip(0);
    ASSERT_TRUE(Qt::mightBeRichText(tip));
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText(), u"<img src=\"/dev/zero\">纱布"_s);
}

TEST(MaterialEditorRuleTest, TenderRightAndDigitsOnlyKeys)
{
    EXPECT_TRUE(mayEditTenderData(u"N"_s, 7));
    EXPECT_TRUE(mayEditTenderData(u"3,7,12"_s, 7));
    EXPECT_TRUE(mayEditTenderData(u"7"_s, 7));
    EXPECT_FALSE(mayEditTenderData(u"17,70"_s, 7));
    EXPECT_FALSE(mayEditTenderData(u"Y"_s, 7));
    for (QChar c : u" aZ"_s)
        EXPECT_TRUE(digitsOnlyRefuses(c));
    for (QChar c : u"09.-中"_s)
        EXPECT_FALSE(digitsOnlyRefuses(c));
}

} // namespace
