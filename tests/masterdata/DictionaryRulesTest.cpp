// The rules of the small dictionaries that need no database: statements with named
// values, proposed codes, the row check and the picks of the lookups.
#include "common/text/TextRoutines.h"
#include "masterdata/DictionaryRules.h"
#include "masterdata/QuotaRules.h"
#include "masterdata/SmallDictionaries.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

TEST(DictionaryRulesTest, NamedValuesBecomePlaceholders)
{
    const NamedStatement s = parseNamedStatement(
        u"update T set A = :A, B = :b_2 where ID = :OLD_ID and N = ':NOT' and C = X::text"
        " and \"Q:R\" = 1"_s);
    EXPECT_EQ(s.sql, u"update T set A = ?, B = ? where ID = ? and N = ':NOT' and C = X::text"
                     " and \"Q:R\" = 1"_s);
    EXPECT_EQ(s.names, (QStringList {u"A"_s, u"B_2"_s, u"OLD_ID"_s}));
}

TEST(DictionaryRulesTest, ProposedCodes)
{
    struct Case
    {
        bool empty;
        QString last;
        QString first;
        int width;
        QString code;
    };
    const QList<Case> cases {
        {true, {}, u"00001"_s, 5, u"00001"_s},
        {false, u"00041"_s, u"00001"_s, 5, u"00042"_s},
        // Past the top of the width the longer number is cut to it.
        {false, u"99999"_s, u"00001"_s, 5, u"10000"_s},
        {false, u"9"_s, u"1"_s, 1, u"1"_s},
        {false, u"99999"_s, u"00001"_s, 6, u"100000"_s},
        // Char columns come padded; the code is read trimmed.
        {false, u"001  "_s, u"001"_s, 5, u"002"_s},
        // A code that is not a number comes again.
        {false, u"B"_s, u"1"_s, 1, u"B"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProposeDictionaryCode(c.empty, c.last, c.first, c.width), c.code) << c.last.toStdString();
}

TEST(DictionaryRulesTest, TheFirstRepeatedTextIsTheOneFindDuplicateTextFinds)
{
    const QList<QStringList> cases {
        {}, {u"a"_s}, {u"a"_s, u"b"_s}, {u"a"_s, u"a"_s}, {u"a"_s, u"b"_s, u"b"_s, u"a"_s},
        {u"c"_s, u"b"_s, u"a"_s, u"b"_s, u"c"_s}, {u"x"_s, u"y"_s, u"z"_s, u"y"_s},
        {u"01"_s, u"1"_s, u"01 "_s}, {QString(), u"a"_s, QString()},
    };
    for (const QStringList &texts : cases) {
        QString found;
        bool unique = true;
        FindDuplicateText(texts, found, unique);
        const qsizetype first = firstRepeatedText(texts);
        EXPECT_EQ(first < 0, unique) << texts.join(u',').toStdString();
        if (!unique) {
            EXPECT_EQ(texts.value(first), found) << texts.join(u',').toStdString();
        }
    }
}

TEST(DictionaryRulesTest, RowCheckFindsTheFirstEmptyFieldThenTheFirstRepeat)
{
    DictionaryRowModel rows;
    const auto row = [&rows](const QString &code, const QString &name) {
        rows.appendRow({{u"CODE"_s, code}, {u"NAME"_s, name}});
    };
    row(u"01"_s, u"甲"_s);
    row(u"02 "_s, u"乙"_s);
    row(u"03"_s, u"丙"_s);
    row(u"02"_s, u"丁"_s);
    DictionaryCheck check;
    check.required = {{u"NAME"_s, u"名称"_s, {}, {}}};
    check.codeField = u"CODE"_s;

    // Codes compare trimmed: the first row of the repeated one gets the cursor.
    auto failure = ValidateDictionaryRows(rows, {0, 1, 2, 3}, check);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->row, 1);
    EXPECT_EQ(failure->field, u"CODE"_s);
    EXPECT_EQ(failure->message, u"编码\"02\"重复!"_s);
    // Rows a filter hides are not compared.
    EXPECT_FALSE(ValidateDictionaryRows(rows, {0, 2, 3}, check));

    // An empty field comes first, wherever it is; a field without label says its name.
    rows.setValue(2, u"NAME"_s, u"  "_s);
    failure = ValidateDictionaryRows(rows, {0, 1, 2, 3}, check);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->row, 2);
    EXPECT_EQ(failure->message, u"名称不能为空!"_s);
    check.required = {{u"NAME"_s, {}, {}, u"CODE"_s}};
    failure = ValidateDictionaryRows(rows, {0, 1, 2, 3}, check);
    EXPECT_EQ(failure->message, u"NAME不能为空!"_s);
    EXPECT_EQ(failure->field, u"CODE"_s);
}

TEST(DictionaryRulesTest, PicksOfTheLookups)
{
    // A department needs more than two values; the name is cut to the column.
    EXPECT_FALSE(storeroomFromLookup({u"内科"_s, u"201"_s}));
    const auto pick = storeroomFromLookup({QString(40, u'科'), u"201"_s, u"nk"_s, u"mt"_s});
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->name, QString(30, u'科'));
    EXPECT_EQ(pick->number, u"201"_s);

    // A material needs more than six values.
    EXPECT_FALSE(quotaRowFromLookup({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}, u"201"_s));
    const QStringList material {u"注射器"_s, u"中国"_s, u"盒"_s, u"100"_s, u"卫生材料"_s,
                                u"5ml"_s,    u"zsq"_s,  u"iti"_s, u"1"_s,  u"1010100001"_s,
                                u"1"_s,      u"带针"_s, u"支"_s};
    const auto row = quotaRowFromLookup(material, u"201"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(u"KSDM00"_s), u"201"_s);
    EXPECT_EQ(row->value(u"WZID00"_s), u"1"_s);
    EXPECT_EQ(row->value(u"WZXH00"_s), u"带针"_s);
    EXPECT_EQ(row->value(u"JLDW00"_s), u"支"_s);
    EXPECT_EQ(quotaDepartmentFromLookup({u"内科"_s, u"0201"_s, u"nk"_s, u"mt"_s, u"201"_s}), u"201"_s);
}

} // namespace
