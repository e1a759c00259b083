/*
 * Compares two ways of answering a material lookup and tests the LIKE matcher behind the in-memory
 * one. The fixture fills the product and item tables, then a helper sends each request through the
 * pop-up lookup and through the SQL statement and compares the rows. That comparison runs on the
 * loaded data and again after changes made through the check() connection. The matcher is tested
 * without a database: on a fixed table, against a slow recursive model with random texts, and
 * against a time limit.
 */
#include "components/LookupIndex.h"
#include "components/LookupQuery.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// The material lookup answered from the index in memory gives the rows, and their
// order, of the statement on the whole dictionary.
class LookupIndexTest : public DbTest
{
protected:
    // Values follow from i, so expected rows can be worked out by hand. For i = 1 the product is
    // 101 with code 1007, name 医用针1 and initials yyb; for i = 3 it is 103 with code A3. SQL array
    // subscripts start at 1, hence the "1 +" before each remainder.
    void SetUp() override
    {
        DbTest::SetUp();
        // 400 products of two item rows each, with codes of digits and of letters,
        // names and initials that share prefixes, and a few texts holding the LIKE
        // wildcards, a quote and a backslash.
        his().exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, PYSM00, WBSM00, WZSX00, KFBMBH, SFYX00)"
                   " select 100 + i,"
                   "   case when i % 3 = 0 then 'A' || i else (1000 + i * 7)::text end,"
                   "   (array['一次性','医用','注射','纱布','导管','输液'])[1 + i % 6]"
                   "     || (array['器','针','块','管','贴'])[1 + i % 5] || i,"
                   "   (array['ycx','yy','zs','sb','dg','sy'])[1 + i % 6] || chr(97 + i % 26),"
                   "   (array['gcd','aae','irj','xxf','nny'])[1 + i % 5] || chr(98 + i % 20),"
                   "   '1', case when i % 4 = 0 then 102 else 101 end,"
                   "   case when i % 17 = 0 then 'N' else 'Y' end"
                   " from generate_series(1, 400) i"_s);
        // The ids from 900 up stay clear of the generated 101 to 500. In the C++ literal a doubled
        // backslash stores one backslash, and in SQL a doubled quote stores one quote.
        his().exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, PYSM00, WBSM00, WZSX00, KFBMBH) values"
                   " (900, '50%1', '50%酒精棉球', 'b%jjmq', 'b%ii', '1', 101),"
                   " (901, '50_1', '一次性_口罩', 'ycx_kz', 'g_kk', '1', 101),"
                   " (902, 'O''1', 'O''B导管', 'o''bdg', 'o''u', '1', 101),"
                   " (903, 'B\\1', '反\\斜杠', 'f\\xg', 'r\\t', '1', 101)"_s);
        // Item ids are 100 + 2 * product + k, so product 105 owns 310 and 311. The two ids of a
        // product are neighbours and no two products share one.
        his().exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, BZDW00, JLDW00, BZBHSL, RKDJ00, CKDJ00, SFYX00)"
                   " select 100 + 2 * d.WZDMID + k, d.WZDMID, '1', k || 'ml', '盒', '支', 10, 5, 0.5,"
                   "        case when (d.WZDMID + k) % 11 = 0 then 'N' else 'Y' end"
                   "   from BM_WZDM00 d, generate_series(0, 1) k where d.WZDMID >= 100"_s);
        // Another connection sees these rows only after the commit, and the updates through
        // check() need them.
        his().commit();
    }

    static LookupRequest request(TSRMValue field, TPPFXValue mode)
    {
        LookupRequest r;
        TQueryOption &o = r.option;
        o.TableName = u"VW_WZ_WZXZ00"_s;
        o.addField(u"WZMC00"_s, u"名称"_s, 120);
        o.addField(u"WZGG00"_s, u"规格"_s, 60);
        o.addField(u"WZDMBM"_s, u"编码"_s, 80);
        o.addField(u"WZID00"_s, u"ID"_s, 0, false);
        // The single "?" takes the single entry of FilterParams. Department 101 leaves out the
        // products whose i is divisible by 4, which belong to 102.
        o.FilterStr = u"SFYX00='Y' and (KFBMBH = ? or KFBMBH is null)"_s;
        o.FilterParams = {101};
        o.InputFieldBM = u"WZDMBM"_s;
        o.InputFieldMC = u"WZMC00"_s;
        o.InputFieldPYM = u"PYSM00"_s;
        o.InputFieldWBM = u"WBSM00"_s;
        // A low limit makes many searches match more rows than may be returned, so both ways must
        // also agree on which rows make the cut.
        o.RecordNumber = 7;
        r.searchField = field;
        r.matchMode = mode;
        return r;
    }

    // Every field and match mode over a table of typed texts.
    void expectSameAsStatement(const QString &when)
    {
        // The 22 texts, five fields and three modes make 330 comparisons per call. The texts
        // include an empty one, capitals, wildcards typed as plain characters, a quote, a
        // backslash and a name fragment such as 针2, found inside 纱布针21.
        const QStringList texts = {u""_s,   u"y"_s,   u"YC"_s,  u"ycx"_s, u"1"_s,   u"10"_s,
                                   u"1007"_s, u"注射"_s, u"一次"_s, u"针2"_s, u"%"_s,   u"_"_s,
                                   u"'"_s,  u"o'"_s,  u"b%"_s,  u"50_"_s, u"\\"_s,  u"zzz"_s,
                                   u"a1"_s, u"g"_s,   u"xxf"_s, u"管"_s};
        const TSRMValue fields[] = {svBM, svMC, svPYM, svWBM, svALL};
        const TPPFXValue modes[] = {pvXHPP, pvQHPP, pvWQPP};
        for (const TSRMValue field : fields) {
            for (const TPPFXValue mode : modes) {
                for (const QString &text : texts) {
                    const LookupRequest r = request(field, mode);
                    const LookupRows fromIndex = runPopupLookup(his(), r, text);
                    // The key column is set on a copy, so the request given to runPopupLookup goes
                    // without it.
                    LookupRequest whole = r;
                    whole.keyColumn = u"WZID00"_s;
                    const LookupRows fromTable
                        = runLookupStatement(his(), buildLookupStatement(whole, text, true));
                    // Comparing the row lists checks order and count as well as content. The
                    // expectation is not fatal, so one run reports every combination that differs.
                    EXPECT_EQ(fromIndex.rows, fromTable.rows)
                        << when.toStdString() << ": field " << field << " mode " << mode
                        << " text [" << text.toStdString() << "]";
                }
            }
        }
    }
};

TEST_F(LookupIndexTest, SameRowsInSameOrderAsTheStatement)
{
    expectSameAsStatement(u"loaded"_s);
    LookupIndex *index = lookupIndexFor(his(), u"VW_WZ_WZXZ00"_s);
    // The pointer is used on the next line, so a null must end the test here.
    ASSERT_NE(index, nullptr);
    // The 404 products inserted have two item rows each, 808 in all, counted before any filter on
    // department or SFYX00.
    EXPECT_GE(index->size(), 800);
    EXPECT_EQ(lookupIndexFor(his(), u"VW_WZ_WZXZ00_HGLJG0"_s), index);
    EXPECT_EQ(lookupIndexFor(his(), u"BM_BMBM00"_s), nullptr);

    // Changes made on another workstation reach the index: a renamed product moves, a
    // new item row and a new product appear, a deleted row and a voided product go.
    check().exec(u"update BM_WZDM00 set WZMC00 = '注射器改名', PYSM00 = 'aaa', WZDMBM = '0001'"
                 " where WZDMID = 103"_s);
    // The code 10070 begins with the typed text 1007, which is also the whole code of product 101.
    check().exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, PYSM00, WBSM00, WZSX00, KFBMBH)"
                 " values (950, '10070', '一次性新品', 'ycxxp', 'gxx', '1', 101)"_s);
    // Generated item ids end at 1907 (product 903, k = 1), so 2000 and 2001 are free. Product 101
    // gets a third item row.
    check().exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, BZDW00, JLDW00, BZBHSL)"
                 " values (2000, 950, '1', '新', '盒', '支', 1), (2001, 101, '1', '3ml', '盒', '支', 1)"_s);
    // This removes item 310, the first row of product 105; item 311 stays.
    check().exec(u"delete from WZ_WZXX00 where WZID00 = 2 * 105 + 100"_s);
    check().exec(u"update BM_WZDM00 set SFYX00 = 'N' where WZDMID = 106"_s);
    expectSameAsStatement(u"changed"_s);
    // Equal lists could both be stale or empty, so the rename is also checked by its content.
    // Product 103 had the initials sbd before, and the name comes first in a row because request()
    // adds that field first.
    const LookupRows renamed = runPopupLookup(his(), request(svPYM, pvXHPP), u"aaa"_s);
    ASSERT_FALSE(renamed.rows.isEmpty());
    EXPECT_EQ(renamed.rows.first().first(), u"注射器改名"_s);
}

TEST(LookupLikeTest, MatchesAsTheServer)
{
    struct Case
    {
        const char *value;
        const char *pattern;
        bool matches;
    };
    // "_" stands for one character, not one byte: 注射器 is nine bytes but matches 注__. Text used by
    // one part of a pattern cannot serve another, so "ab" fails %ab%b, which needs a second b. A
    // lone backslash ending the pattern stands for itself.
    const Case cases[] = {
        {"abc", "a%", true},       {"abc", "%b%", true},        {"abc", "%a%b%", true},
        {"bac", "%a%b%", false},   {"a1b", "%a%b%", true},      {"注射器", "%射%", true},
        {"注射器", "注_器", true}, {"注射器", "注__", true},      {"注射器", "注_", false},
        {"50%x", "50\\%%", true},  {"50ax", "50\\%%", false},   {"a\\b", "a\\\\b", true},
        {"", "%", true},           {"a_b", "a\\_b", true},      {"axb", "a\\_b", false},
        {"abab", "%ab%b", true},   {"ab", "%ab%b", false},      {"aaa", "%a%a%a%a%", false},
        {"注射器", "%_器", true},  {"器", "%_器", false},         {"axbxc", "a%_%c", true},
        {"abc", "abc%", true},     {"ab", "a%%b", true},         {"", "_", false},
        {"a", "a\\", false},       {"a\\", "a\\", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LookupIndex::likeMatches(c.value, c.pattern), c.matches)
            << c.value << " like " << c.pattern;
}

// LIKE written as its definition reads, trying every split at each "%": the answer
// the match must give, on texts short enough for it.
bool likeByDefinition(std::string_view v, std::string_view p)
{
    // Byte length of the first UTF-8 character: continuation bytes have the form 10xxxxxx and are
    // counted with their lead byte, giving 3 for 注.
    auto length = [](std::string_view s) {
        size_t n = 1;
        while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            ++n;
        return n;
    };
    if (p.empty())
        return v.empty();
    if (p.front() == '%') {
        // The loop steps by whole characters and includes i == v.size(), so "%" can also take
        // nothing or the entire rest. At the end the step is 1, which ends the loop.
        for (size_t i = 0; i <= v.size(); i += i < v.size() ? length(v.substr(i)) : 1)
            if (likeByDefinition(v.substr(i), p.substr(1)))
                return true;
        return false;
    }
    if (v.empty())
        return false;
    const size_t vn = length(v);
    if (p.front() == '_')
        return likeByDefinition(v.substr(vn), p.substr(1));
    std::string_view literal = p;
    // An escaped character is compared literally. The size check keeps a final lone backslash as
    // its own literal and leaves the literal non-empty.
    if (p.front() == '\\' && p.size() > 1)
        literal.remove_prefix(1);
    const size_t pn = length(literal);
    return v.substr(0, vn) == literal.substr(0, pn)
        && likeByDefinition(v.substr(vn), literal.substr(pn));
}

TEST(LookupLikeTest, AgreesWithTheDefinitionOnRandomTexts)
{
    const std::vector<std::string> alphabet = {"a", "b", "注", "射"};
    // Values never hold a percent sign, so a pattern with the escaped one must fail; treating it
    // as a wildcard would show up as a difference.
    const std::vector<std::string> patternAlphabet = {"a", "b", "注", "射", "%", "_", "\\%"};
    // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
    std::mt19937 random(32);
    auto make = [&](const std::vector<std::string> &from, int maxLength) {
        std::string s;
        const int n = int(random() % unsigned(maxLength + 1));
        for (int i = 0; i < n; ++i)
            s += from[random() % from.size()];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        // Lengths count alphabet entries, from 0 up to the limit. They stay small because the
        // model's recursion grows steeply with each "%".
        const std::string value = make(alphabet, 8);
        const std::string pattern = make(patternAlphabet, 6);
        ASSERT_EQ(LookupIndex::likeMatches(value, pattern), likeByDefinition(value, pattern))
            << value << " like " << pattern;
    }
}

// Every typed character between "%" signs against a long name of repeated characters
// tried every split of the name at every sign: minutes per row. The match answers at
// once, whatever it answers.
TEST(LookupLikeTest, FuzzyPatternOverLongRepetitiveNameAnswersAtOnce)
{
    std::string name;
    for (int i = 0; i < 200; ++i)
        name += "注射器";
    std::string pattern = "%";
    for (int i = 0; i < 30; ++i)
        pattern += (i % 3 == 0 ? "注%" : i % 3 == 1 ? "射%" : "器%");
    // Thirty typed characters, and the same with one more that the name lacks.
    const std::string missing = pattern + "针%";
    // The fastest of five rounds counts, so a pause of the machine in one round does not fail the
    // test. The limit is 10 ms for both calls together.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(LookupIndex::likeMatches(name, pattern));
        EXPECT_FALSE(LookupIndex::likeMatches(name, missing));
        best = std::min(best, timer.nsecsElapsed());
    }
    EXPECT_LT(best, 10'000'000) << "nanoseconds";
}

} // namespace
