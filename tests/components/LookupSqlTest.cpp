/*
 * Checks how a lookup request and the typed text become one SQL select with bound values; nothing
 * is sent to a server. The statement tests start from materialRequest(), change what they are
 * about and compare the result of buildLookupStatement() with the exact text and parameter list.
 * Values are bound by position, so the list must follow the question marks: search patterns,
 * filter values, position text, row limit. Names cannot be bound and become part of the text,
 * which is why they are checked first and a refused one yields an error instead of a statement.
 */
#include "components/LookupSql.h"

#include <gtest/gtest.h>

#include <functional>
#include "support/TestText.h"

using namespace Qt::StringLiterals;

namespace {

// The material edit of the stock-in line: name and size of the materials in
// use, searched by pinyin initials.
LookupRequest materialRequest()
{
    LookupRequest s;
    s.option.TableName = u"VW_WZ_WZXZ00"_s;
    s.option.addField(u"WZMC00"_s, u"名称"_s, 120);
    s.option.addField(u"WZGG00"_s, u"规格"_s, 80);
    // The filter is SQL text that goes into the statement within its own brackets, so an "or"
    // inside it cannot loosen the search condition.
    s.option.FilterStr = u"SFYX00='Y'"_s;
    s.option.InputFieldBM = u"WZDMBM"_s;
    s.option.InputFieldMC = u"WZMC00"_s;
    s.option.InputFieldPYM = u"PYSM00"_s;
    s.option.InputFieldWBM = u"WBSM00"_s;
    s.option.RecordNumber = 10;
    s.searchField = svPYM;
    s.matchMode = pvXHPP;
    return s;
}

TEST(LookupSql, Patterns)
{
    struct Case
    {
        TPPFXValue mode;
        QString text;
        QString pattern;
    };
    // pvWQPP puts a % before the first character and after each one, so the characters need only
    // occur in that order. It has to step by code point: U+20000 takes two QChars, and a % between
    // them would break the character. An undoubled backslash at the end would turn the closing %
    // into a literal percent sign. The quote in o'n needs no doubling because the pattern is bound
    // and not pasted into the SQL.
    const Case cases[] = {
        {pvXHPP, u"sb"_s, u"sb%"_s},
        {pvQHPP, u"sb"_s, u"%sb%"_s},
        {pvWQPP, u"ab"_s, u"%a%b%"_s},
        {pvXHPP, QString(), u"%"_s},
        {pvQHPP, QString(), u"%%"_s},
        {pvWQPP, QString(), u"%"_s},
        {pvWQPP, u"纱布"_s, u"%纱%布%"_s},
        {pvWQPP, u"a\U00020000"_s, u"%a%\U00020000%"_s},
        // The server's escape character is taken literally, the wildcards stay.
        {pvXHPP, u"a\\"_s, u"a\\\\%"_s},
        {pvQHPP, u"a%b_"_s, u"%a%b_%"_s},
        {pvXHPP, u"o'n"_s, u"o'n%"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(lookupPattern(c.mode, c.text)), utf8(c.pattern)) << utf8(c.text);
    // Lower case here matches the lower(column) in the statement; without it "SB" would find
    // nothing.
    EXPECT_EQ(utf8(lookupSearchText(u"  SB "_s)), "sb");
}

TEST(LookupSql, PrefixStatementOfTheMaterialEdit)
{
    const LookupStatement st = buildLookupStatement(materialRequest(), u"SB"_s, true);
    ASSERT_TRUE(st.isValid()) << utf8(st.error);
    // The like and the order by use the same expression, and ~<~ compares byte by byte without the
    // locale, so one index on lower(PYSM00) with pattern operators can serve both.
    EXPECT_EQ(utf8(st.sql),
              "select WZMC00,WZGG00 from VW_WZ_WZXZ00 where (lower(PYSM00) like ?)"
              " and (SFYX00='Y') order by lower(PYSM00) using ~<~ limit ?");
    EXPECT_EQ(st.params, (QVariantList{u"sb%"_s, 10}));
}

TEST(LookupSql, AllDigitTextSearchesTheCodeFirst)
{
    LookupRequest s = materialRequest();
    s.orderField = u"WZLB00"_s;
    s.orderField1 = u"WZID00"_s;
    const LookupStatement st = buildLookupStatement(s, u"123"_s, true);
    // A text of digits may be a code, so the code column joins the search and sorts ahead of the
    // initials. orderField comes before both and orderField1 comes last, descending.
    EXPECT_EQ(utf8(st.sql),
              "select WZMC00,WZGG00 from VW_WZ_WZXZ00 where (lower(PYSM00) like ?"
              " or lower(WZDMBM) like ?) and (SFYX00='Y') order by WZLB00,"
              " lower(WZDMBM) using ~<~, lower(PYSM00) using ~<~, WZID00 desc limit ?");
    EXPECT_EQ(st.params, (QVariantList{u"123%"_s, u"123%"_s, 10}));

    // Searching the code itself adds nothing.
    s.searchField = svBM;
    // Adding the code column again would only repeat the condition and its parameter.
    EXPECT_FALSE(buildLookupStatement(s, u"123"_s, true).sql.contains(u" or "_s));
}

TEST(LookupSql, ContainsModeRanksByPosition)
{
    LookupRequest s = materialRequest();
    s.matchMode = pvQHPP;
    s.option.FilterStr = u"SFYX00=? and KFBH00=?"_s;
    s.option.FilterParams = {u"Y"_s, 101};
    LookupStatement st = buildLookupStatement(s, u"Sb"_s, true);
    // Joining something to lower(PYSM00) makes the sort expression differ from the indexed one.
    // The planner then cannot walk that index in order, testing row after row until the limit is
    // filled, which is slow when few rows contain the text.
    EXPECT_EQ(utf8(st.sql),
              "select WZMC00,WZGG00 from VW_WZ_WZXZ00 where (lower(PYSM00) like ?) and (SFYX00=? and"
              " KFBH00=?) order by strpos(lower(PYSM00), ?), (lower(PYSM00) || '') using ~<~ limit ?");
    // The filter's values stand between the pattern and the position text because where precedes
    // order by. strpos gets the bare "sb", since it knows no wildcards.
    EXPECT_EQ(st.params, (QVariantList{u"%sb%"_s, u"Y"_s, 101, u"sb"_s, 10}));

    // No position term for an empty text, nor for the unique match; an empty text
    // matches every row, and the index hands them over in order.
    st = buildLookupStatement(s, QString(), true);
    EXPECT_TRUE(st.sql.endsWith(u"order by lower(PYSM00) using ~<~ limit ?"_s)) << utf8(st.sql);
    EXPECT_FALSE(buildLookupStatement(s, u"sb"_s, false).sql.contains(u"strpos"_s));

    // A "%" typed first unanchors the prefix too.
    s.matchMode = pvXHPP;
    EXPECT_TRUE(buildLookupStatement(s, u"%b"_s, true).sql.contains(u"(lower(PYSM00) || '')"_s));
}

TEST(LookupSql, AllFieldsAndLimits)
{
    LookupRequest s = materialRequest();
    s.searchField = svALL;
    s.matchMode = pvWQPP;
    // This type gets neither a limit clause nor a parameter for it, even though RecordNumber is
    // still 10.
    s.dbType = dvOther;
    s.option.FilterStr.clear();
    s.option.DisplayMemo = true;
    s.option.MemoFieldName = u"BZ0000"_s;
    s.option.ColorFieldName = u"YS0000"_s;
    const LookupStatement st = buildLookupStatement(s, u"ab"_s, true);
    // svALL covers the code and both kinds of initials but not the name column. The memo and
    // colour columns follow the listed fields, and the cleared filter leaves no "and" behind.
    EXPECT_EQ(utf8(st.sql),
              "select WZMC00,WZGG00,BZ0000,YS0000 from VW_WZ_WZXZ00 where (lower(WZDMBM) like ? or"
              " lower(PYSM00) like ? or lower(WBSM00) like ?) order by (lower(PYSM00) || '') using ~<~");
    EXPECT_EQ(st.params, (QVariantList{u"%a%b%"_s, u"%a%b%"_s, u"%a%b%"_s}));

    s.dbType = dvSQL;
    // The optional last argument takes precedence over the RecordNumber of 10.
    EXPECT_EQ(buildLookupStatement(s, u"ab"_s, true, 2).params.last(), QVariant(2));
    s.option.RecordNumber = -5;
    // PostgreSQL rejects a negative limit with an error, so -5 is raised to 0.
    EXPECT_EQ(buildLookupStatement(s, u"ab"_s, true).params.last(), QVariant(0));
}

TEST(LookupSql, NamesOutsideTheAllowListMakeNoStatement)
{
    struct Case
    {
        const char *what;
        // Each change spoils one part of an otherwise valid request, so a failing row points at a
        // single check.
        std::function<void(LookupRequest &)> change;
    };
    const Case cases[] = {
        {"table", [](LookupRequest &s) { s.option.TableName = u"VW_WZ_WZXZ00; drop table x"_s; }},
        {"table subquery", [](LookupRequest &s) { s.option.TableName = u"(select 1) t"_s; }},
        {"column", [](LookupRequest &s) { s.option.FieldList[0] = u"WZMC00 from x --"_s; }},
        {"search column", [](LookupRequest &s) { s.option.InputFieldPYM = u"lower(PYSM00)"_s; }},
        {"order", [](LookupRequest &s) { s.orderField1 = u"1; delete from x"_s; }},
        {"filter", [](LookupRequest &s) { s.option.FilterStr = u"1=1; delete from x"_s; }},
        {"filter comment", [](LookupRequest &s) { s.option.FilterStr = u"1=1 --"_s; }},
        {"no search column", [](LookupRequest &s) { s.option.InputFieldPYM.clear(); }},
        {"no columns", [](LookupRequest &s) { s.option.FieldNumber = 0; }},
    };
    for (const Case &c : cases) {
        LookupRequest s = materialRequest();
        c.change(s);
        const LookupStatement st = buildLookupStatement(s, u"sb"_s, true);
        EXPECT_FALSE(st.isValid()) << c.what << ": " << utf8(st.sql);
        EXPECT_FALSE(st.error.isEmpty()) << c.what;
    }
    // Aliases and lists of tables are fine.
    LookupRequest s = materialRequest();
    s.option.TableName = u"VW_WZ_WZXX00 a, WZ_KC0000 b"_s;
    s.option.FieldList[0] = u"a.WZMC00"_s;
    EXPECT_TRUE(buildLookupStatement(s, u"sb"_s, true).isValid());
}

TEST(LookupSql, FieldListEntries)
{
    TQueryOption o;
    // The list is flat, with four strings per column: name, caption, width and 是 or 否 for visible.
    // Eight strings make two columns, whatever FieldNumber claims, and the blank in " 120" does
    // not spoil the number.
    o.FieldList = {u"a.WZMC00"_s, u"名称"_s, u" 120"_s, u"是"_s, u"WZID00"_s, u"ID"_s, u"40"_s, u"否"_s};
    o.FieldNumber = 5; // more than the list holds
    EXPECT_EQ(o.usedFieldCount(), 2);
    EXPECT_EQ(utf8(o.fieldBareName(0)), "WZMC00");
    EXPECT_EQ(o.fieldWidth(0), 120);
    EXPECT_TRUE(o.fieldVisible(0));
    EXPECT_FALSE(o.fieldVisible(1));
    // An index past the end gives an empty text instead of reading outside the list.
    EXPECT_EQ(utf8(o.fieldName(7)), "");
}

} // namespace
