/*
 * Checks the shared helpers for text, dates, amounts in words and grid sorting, mostly by running
 * tables of input and expected result through one call. The first groups work on plain values. The
 * amount tests also look at what the scripted presenter recorded, because an overflow has to be
 * shown while malformed text has to stay silent. The last groups work through a test database:
 * date checks, the clock offset and the re-running of a sorted query. One test before them needs
 * the data module pointer to be null, and the clock test has to put the process-wide offset back.
 */
#include "common/text/Gbk.h"
#include "common/text/HisPublic.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlHelpers.h"
#include "support/AmountWordsCases.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include "support/TestText.h"

using namespace Qt::StringLiterals;

using Kind = ScriptedPresenter::Kind;

namespace {

// Compared as UTF-8 so that a failure shows the Chinese text.
// ---------------------------------------------------------------------------------------
// Text checks, dates and times

TEST(HisPublicText, NumericAndDigitChecks)
{
    struct Case
    {
        QString text;
        bool numeric;
        bool allDigits;
    };
    // IsNumeric looks at the kind of characters, not at whether they form a number: empty text and
    // "-.-." both pass, so a caller cannot take true as a promise that the text converts.
    // IsAllDigits is stricter and refuses empty text. A plus sign, an exponent, a blank and a
    // thousands comma fail both.
    const Case cases[] = {
        {u""_s, true, false},
        {u"0123456789"_s, true, true},
        {u"-12.50"_s, true, false},
        {u"-.-."_s, true, false},
        {u"1e5"_s, false, false},
        {u"12 "_s, false, false},
        {u"+1"_s, false, false},
        {u"１２"_s, false, false}, // full-width digits are not digits here
        {u"1,000"_s, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsNumeric(c.text), c.numeric) << utf8(c.text);
        EXPECT_EQ(IsAllDigits(c.text), c.allDigits) << utf8(c.text);
    }
}

TEST(HisPublicText, TimeWithoutLeadingZeros)
{
    EXPECT_EQ(utf8(TimeToHMS(QTime(9, 5, 7))), "9:5:7");
    EXPECT_EQ(utf8(TimeToHMS(QTime(0, 0, 0))), "0:0:0");
    // The 999 milliseconds are dropped and not rounded up, so the second stays 30.
    EXPECT_EQ(utf8(TimeToHMS(QTime(23, 10, 30, 999))), "23:10:30");
}

TEST(HisPublicText, DateWithAndWithoutSeparators)
{
    struct Case
    {
        QDate date;
        const char *with;
        const char *without;
    };
    // Year, month and day are padded to four, two and two digits. The year 987 becomes "0987",
    // which keeps the form without separators at eight characters.
    const Case cases[] = {
        {QDate(2024, 3, 5), "2024.03.05", "20240305"},
        {QDate(1999, 12, 31), "1999.12.31", "19991231"},
        {QDate(987, 1, 1), "0987.01.01", "09870101"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(utf8(DateToYMD(true, c.date)), c.with);
        EXPECT_EQ(utf8(DateToYMD(false, c.date)), c.without);
    }
}

TEST(HisPublicText, Id15To18)
{
    struct Case
    {
        QString id;
        const char *expected;
    };
    // The century "19" goes in after the six-digit area code, then a check character is added at
    // the end. For the first case the 17 digits 11010519491231002 give the weighted sum 167; 167
    // modulo 11 is 2, which stands for the letter, written here as a small x. With 001 at the end
    // the sum is 165, remainder 0, check digit 1; with 007 it is 177, remainder 1, check digit 0.
    // Input that is not exactly 15 digits gives empty text, and that includes a number already
    // converted.
    const Case cases[] = {
        {u"110105491231002"_s, "11010519491231002x"},
        {u"110105491231001"_s, "110105194912310011"},
        {u"110105491231007"_s, "110105194912310070"},
        {u"130503670401001"_s, "130503196704010016"},
        {u"1101054912310021"_s, ""}, // 16 characters
        {u"11010549123100"_s, ""},
        {u"11010519491231002x"_s, ""},
        {u"11010549123100a"_s, ""},
        {u""_s, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(Id15To18(c.id)), c.expected) << utf8(c.id);

    const QString id = Id15To18(u"340524800101001"_s);
    // The size is asserted first because the next line cuts out positions 6 to 9, the four-digit
    // year. Year "80" has to become 1980.
    ASSERT_EQ(id.size(), 18);
    EXPECT_EQ(utf8(id.mid(6, 4)), "1980");
}

TEST(HisPublicText, ReplaceAll)
{
    struct Case
    {
        QString text, search, replacement;
        const char *expected;
    };
    // The search goes on behind each replacement, so "a-b-c" with "-" replaced by "--" ends after
    // two steps instead of finding its own output. An empty search text is a case of its own,
    // since it would match at every position; an empty replacement simply deletes.
    const Case cases[] = {
        {u"a-b-c"_s, u"-"_s, u"--"_s, "a--b--c"},     // replacement not searched again
        {u"aaaa"_s, u"aa"_s, u"b"_s, "bb"},            // no overlapping
        {u"aaa"_s, u"aa"_s, u"b"_s, "ba"},             // left to right
        {u"Abc abc"_s, u"abc"_s, u"x"_s, "Abc x"},     // letter case counts
        {u"abc"_s, u""_s, u"x"_s, "abc"},              // empty search: unchanged
        {u"物资物资"_s, u"物资"_s, u"材料"_s, "材料材料"},
        {u"abc"_s, u"b"_s, u""_s, "ac"},
        {u""_s, u"a"_s, u"b"_s, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(ReplaceAll(c.text, c.search, c.replacement)), c.expected)
            << utf8(c.text) << " / " << utf8(c.search);
}

TEST(HisPublicText, SaveTextFileReplacesFileWithOneGbkLine)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(u"dk.txt"_s);
    {
        // The inner block ends the life of this QFile, which flushes and closes it before
        // SaveTextFile opens the same name. The old content is longer than the new text, so a save
        // that only wrote over the beginning would leave a tail and fail the comparison below.
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("first line\r\nsecond line which is much longer than the new text\r\n");
    }
    ASSERT_TRUE(SaveTextFile(u"卡号0012"_s, name));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, toGbk(u"卡号0012\r\n"_s));
    EXPECT_EQ(bytes.size(), 10); // two GBK characters of two bytes, four digits, CR LF

    // A folder that does not exist is not created; the caller learns of the failure from the
    // return value.
    EXPECT_FALSE(SaveTextFile(u"x"_s, dir.filePath(u"missing/dk.txt"_s)));
}

// ---------------------------------------------------------------------------------------
// Amounts in words

class AmountWordsTest : public ::testing::TestWithParam<AmountCase>
{
};

// The text, the cents and the long double forms of one amount all give the same words.
TEST_P(AmountWordsTest, AllFormsAgree)
{
    // The amount is kept as text in the case because the other two forms can be derived from it,
    // while the text itself stays exact.
    const AmountCase &c = GetParam();
    const QString text = QString::fromUtf8(c.amount);
    EXPECT_EQ(utf8(AmountToChineseWords(text)), c.words);
    // Multiplying by 1.0L turns the double into a long double and so picks that overload. The
    // value still has only the precision of a double, so the rounding to cents has to absorb the
    // error.
    EXPECT_EQ(utf8(AmountToChineseWords(text.toDouble() * 1.0L)), c.words);
    const QString digits = QString(text).remove(u'.');
    // Number of digits behind the point, 0 if there is none. "12.3" has 4 characters with the
    // point at index 1 counted from "2", so it is the size less the index less 1 that yields 1.
    const qsizetype decimals = text.contains(u'.') ? text.size() - text.indexOf(u'.') - 1 : 0;
    qint64 cents = digits.toLongLong();
    // Fills up to two decimals: "12.3" becomes the digits 123 and one round makes 1230 cents,
    // "100" gets two rounds and becomes 10000. Nothing is scaled down, so an amount in the case
    // tables must not have more than two decimals.
    for (qsizetype i = decimals; i < 2; ++i)
        cents *= 10;
    EXPECT_EQ(utf8(AmountToChineseWords(Cents{cents})), c.words);
    // A valid amount must not put anything on the screen in any of its three forms.
    EXPECT_TRUE(scripted().entries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Examples, AmountWordsTest, ::testing::ValuesIn(kAmountWordsExamples));
INSTANTIATE_TEST_SUITE_P(RoundNumbers, AmountWordsTest,
                         ::testing::ValuesIn(kAmountWordsRoundNumbers));

TEST(AmountWords, NegativeAmountGivesWordsOfItsAbsoluteValue)
{
    // The words carry no sign here, so a caller that needs the minus has to use SignedAmountWords.
    // Negative zero is plain zero, which is written without the closing 整.
    EXPECT_EQ(utf8(AmountToChineseWords(u"-12.34"_s)), "壹拾贰元叁角肆分");
    EXPECT_EQ(utf8(AmountToChineseWords(-0.5L)), "伍角整");
    EXPECT_EQ(utf8(AmountToChineseWords(Cents{-100})), "壹元整");
    EXPECT_EQ(utf8(AmountToChineseWords(u"-0"_s)), "零元");
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// The printed words of an amount keep its minus; a minus that rounds away goes with it.
TEST(AmountWords, SignedWordsKeepTheMinus)
{
    EXPECT_EQ(utf8(SignedAmountWords(u"-35.5"_s)), "-叁拾伍元伍角整");
    // Blanks around the number do not count, and the minus is still found behind the leading one.
    EXPECT_EQ(utf8(SignedAmountWords(u" -35.50 "_s)), "-叁拾伍元伍角整");
    EXPECT_EQ(utf8(SignedAmountWords(u"35.5"_s)), "叁拾伍元伍角整");
    // -0.001 rounds to zero cents, and zero has no minus. Text that is no number gives empty text,
    // not a minus standing alone.
    EXPECT_EQ(utf8(SignedAmountWords(u"-0.001"_s)), "零元");
    EXPECT_EQ(utf8(SignedAmountWords(u"abc"_s)), "");
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// A plain number is an amount in yuan, never cents.
TEST(AmountWords, IntegerArgumentIsYuan)
{
    // The argument is an int, so this also pins down which overload it reaches. Read as cents, 100
    // would be 壹元整.
    EXPECT_EQ(utf8(AmountToChineseWords(100)), "壹佰元整");
}

TEST(AmountWords, RoundsToCents)
{
    // Half a cent goes up, and the rounding is done in one step from the whole text. 12.3449 stays
    // at 12.34; rounding first to 12.345 and then to cents would wrongly give 12.35.
    EXPECT_EQ(utf8(AmountToChineseWords(u"12.345"_s)), "壹拾贰元叁角伍分");
    EXPECT_EQ(utf8(AmountToChineseWords(u"12.3449"_s)), "壹拾贰元叁角肆分");
    EXPECT_EQ(utf8(AmountToChineseWords(u" +0012.3 "_s)), "壹拾贰元叁角整");
    EXPECT_EQ(utf8(AmountToChineseWords(u".5"_s)), "伍角整");
    // 0.1 + 0.2 is 0.30000000000000004 in binary floating point.
    EXPECT_EQ(utf8(AmountToChineseWords(0.1L + 0.2L)), "叁角整");
    // The argument is a plain double. There are no tenths between the yuan and the single cent, so
    // the gap is spoken as 零.
    EXPECT_EQ(utf8(AmountToChineseWords(1000000.01)), "壹佰万元零壹分");
}

TEST(AmountWords, OverflowIsShownAndGivesEmptyText)
{
    struct Case
    {
        const char *name;
        // The overloads take different argument types, so each case wraps its own call; the loop
        // can then treat them alike.
        std::function<QString()> call;
    };
    // The limit is ten million million yuan, and it holds for the rounded absolute value:
    // 9999999999999.995 is below it as written but reaches it when rounded up. In cents the same
    // limit is 1000000000000000. The smallest qint64 is listed because its absolute value does not
    // fit into a qint64, so simply negating it would not work. The 30-digit text does not fit into
    // a 64-bit integer either.
    const Case cases[] = {
        {"text", [] { return AmountToChineseWords(u"10000000000000"_s); }},
        {"negative text", [] { return AmountToChineseWords(u"-10000000000000.00"_s); }},
        {"rounded up", [] { return AmountToChineseWords(u"9999999999999.995"_s); }},
        {"huge text", [] { return AmountToChineseWords(u"123456789012345678901234567890"_s); }},
        {"long double", [] { return AmountToChineseWords(10000000000000.0L); }},
        {"large long double", [] { return AmountToChineseWords(1e300L); }},
        {"negative long double", [] { return AmountToChineseWords(-1e14L); }},
        {"cents", [] { return AmountToChineseWords(Cents{1000000000000000}); }},
        {"minimum cents", [] { return AmountToChineseWords(Cents{std::numeric_limits<qint64>::min()}); }},
    };
    for (const Case &c : cases) {
        // Cleared in each round, so that the count of one error below belongs to this case and not
        // to an earlier one.
        scripted().clear();
        EXPECT_EQ(utf8(c.call()), "") << c.name;
        EXPECT_EQ(scripted().count(Kind::Error), 1) << c.name;
        EXPECT_TRUE(scripted().shown(u"金额溢出."_s)) << c.name;
    }
}

TEST(AmountWords, TextThatIsNoNumberGivesEmptyTextQuietly)
{
    // Empty text is the result both here and on overflow; only the message tells the two apart.
    // Amount text is also stricter than a general number parser: thousands commas and exponents
    // are refused.
    for (const QString &text : {u""_s, u"abc"_s, u"1.2.3"_s, u"."_s, u"-"_s, u"1,000"_s, u"1e5"_s})
        EXPECT_EQ(utf8(AmountToChineseWords(text)), "") << utf8(text);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Sorting a grid's statement

struct SortCase
{
    // Becomes part of the GoogleTest name, so it has to be unique in the table and consist of
    // letters, digits and underscores.
    const char *name;
    QString sql;
    // The order of this list is the order of the columns in the ORDER BY. Columns marked None are
    // passed over.
    QList<GridSortColumn> columns;
    QString expected;
};

class SortedStatementTest : public ::testing::TestWithParam<SortCase>
{
};

// Compares the whole statement, so a changed letter, blank or line break outside the ORDER BY
// fails too.
TEST_P(SortedStatementTest, OnlyTheOrderByChanges)
{
    const SortCase &c = GetParam();
    EXPECT_EQ(utf8(sortedStatement(c.sql, c.columns)), utf8(c.expected));
}

// Mind the direction: Up yields DESC, Down yields the ascending order without a keyword.
const SortMarker Up = SortMarker::Up;
const SortMarker Down = SortMarker::Down;
const SortMarker None = SortMarker::None;

// A grid field is matched to the select list without regard to letter case, and the ORDER BY takes
// the spelling found there: field MC meets "bmmc00 mc" and gives "mc DESC", field NAME meets
// "a.NAME" and gives "a.NAME". If two entries bear the name, the last one wins. Only the outermost
// ORDER BY is replaced; those in literals, comments, subqueries and window clauses stay. A line
// break before it may go, but not after a "--" comment, which would otherwise swallow the new
// ORDER BY.
INSTANTIATE_TEST_SUITE_P(
    Statements, SortedStatementTest,
    ::testing::Values(
        SortCase{"LiteralWithOrderByIsKept",
                 u"select ID00, NAME00 from T where NOTE00 <> 'Order by x' order by ID00"_s,
                 {{u"NAME00"_s, Down}},
                 u"select ID00, NAME00 from T where NOTE00 <> 'Order by x' ORDER BY NAME00"_s},
        SortCase{"LetterCaseOfLiteralsAndNamesIsKept",
                 u"select bmbh00, bmmc00 mc from vw_x where bz = 'Abc' order by bmbh00"_s,
                 {{u"MC"_s, Up}},
                 u"select bmbh00, bmmc00 mc from vw_x where bz = 'Abc' ORDER BY mc DESC"_s},
        SortCase{"ColumnNamedOrderNo",
                 u"select ORDERNO, QTY from WZ_ORDERS where ORDERNO > 0"_s,
                 {{u"QTY"_s, Up}, {u"ORDERNO"_s, Down}},
                 u"select ORDERNO, QTY from WZ_ORDERS where ORDERNO > 0 ORDER BY QTY DESC,ORDERNO"_s},
        SortCase{"NestedParentheses",
                 u"select coalesce(sum(case when a.X in (1,2) then 1 else 0 end),0) as TOTAL,"
                 " (select max(b.Y) from B b where b.ID = a.ID) MAXY, a.NAME"
                 " from A a where a.ID in (select ID from C order by ID) order by a.NAME"_s,
                 {{u"maxy"_s, Up}, {u"TOTAL"_s, Down}},
                 u"select coalesce(sum(case when a.X in (1,2) then 1 else 0 end),0) as TOTAL,"
                 " (select max(b.Y) from B b where b.ID = a.ID) MAXY, a.NAME"
                 " from A a where a.ID in (select ID from C order by ID) ORDER BY MAXY DESC,TOTAL"_s},
        SortCase{"StarSortsByFieldNames",
                 u"select * from T order by ID00"_s,
                 {{u"NAME00"_s, Up}, {u"ID00"_s, None}, {u"CODE00"_s, Down}},
                 u"select * from T ORDER BY NAME00 DESC,CODE00"_s},
        SortCase{"QualifiedStar",
                 u"select a.*, b.MC as BMMC from A a, B b where a.BM = b.BM"_s,
                 {{u"BMMC"_s, Down}},
                 u"select a.*, b.MC as BMMC from A a, B b where a.BM = b.BM ORDER BY BMMC"_s},
        SortCase{"CountStarIsNoStar",
                 u"select BM, count(*) as N from A group by BM"_s,
                 {{u"N"_s, Up}},
                 u"select BM, count(*) as N from A group by BM ORDER BY N DESC"_s},
        SortCase{"NoMarkerRemovesOrderBy",
                 u"select ID00 from T where X = 1 order by ID00 desc"_s,
                 {{u"ID00"_s, None}},
                 u"select ID00 from T where X = 1"_s},
        SortCase{"NoMarkerWithoutOrderByChangesNothing",
                 u"select ID00 from T where X = 1"_s, {}, u"select ID00 from T where X = 1"_s},
        SortCase{"DoubleQuotedAlias",
                 u"select NAME00 \"名 称\", ID00 as \"Id\" from T order by 1"_s,
                 {{u"名 称"_s, Down}, {u"id"_s, Up}},
                 u"select NAME00 \"名 称\", ID00 as \"Id\" from T ORDER BY \"名 称\",\"Id\" DESC"_s},
        SortCase{"LastEntryNamingTheField",
                 u"select a.MC, b.MC from A a, B b"_s,
                 {{u"mc"_s, Down}},
                 u"select a.MC, b.MC from A a, B b ORDER BY b.MC"_s},
        SortCase{"FieldNotInListSortsByItsName",
                 u"select ID, NAME from T"_s,
                 {{u"CODE"_s, Up}},
                 u"select ID, NAME from T ORDER BY CODE DESC"_s},
        SortCase{"LimitIsKept",
                 u"select ID from T order by ID limit 10"_s,
                 {{u"ID"_s, Up}},
                 u"select ID from T ORDER BY ID DESC limit 10"_s},
        SortCase{"OrderByGoesBeforeLimit",
                 u"select ID from T limit 10 offset 5"_s,
                 {{u"ID"_s, Down}},
                 u"select ID from T ORDER BY ID limit 10 offset 5"_s},
        SortCase{"ClosingSemicolonIsKept",
                 u"select ID from T order by ID;"_s,
                 {{u"ID"_s, Up}},
                 u"select ID from T ORDER BY ID DESC;"_s},
        SortCase{"TrailingCommentStaysAfterOrderBy",
                 u"select ID from T -- order by nothing"_s,
                 {{u"ID"_s, Down}},
                 u"select ID from T ORDER BY ID -- order by nothing"_s},
        SortCase{"CommentBeforeOrderByKeepsItsLineBreak",
                 u"select ID from T -- the list\norder by ID"_s,
                 {{u"ID"_s, Up}},
                 u"select ID from T -- the list\n ORDER BY ID DESC"_s},
        SortCase{"WindowOrderIsNotTheStatementOrder",
                 u"select ID, row_number() over (order by ID) as RN from T"_s,
                 {{u"RN"_s, Up}},
                 u"select ID, row_number() over (order by ID) as RN from T ORDER BY RN DESC"_s},
        SortCase{"UnionSortsTheWhole",
                 u"select ID, NAME from A union all select ID, NAME from B order by 1"_s,
                 {{u"NAME"_s, Down}},
                 u"select ID, NAME from A union all select ID, NAME from B ORDER BY NAME"_s},
        SortCase{"CommonTableExpression",
                 u"with X as (select ID, NAME from T order by ID) select ID, NAME as MC from X order by ID"_s,
                 {{u"MC"_s, Up}},
                 u"with X as (select ID, NAME from T order by ID) select ID, NAME as MC from X ORDER BY MC DESC"_s},
        SortCase{"LiteralInSelectListWithCommaAndStar",
                 u"select 'a,b*' as TXT, ID from T"_s,
                 {{u"TXT"_s, Down}},
                 u"select 'a,b*' as TXT, ID from T ORDER BY TXT"_s},
        SortCase{"QuotedNameCalledOrder",
                 u"select ID, \"order\" from T where \"order\" > 1"_s,
                 {{u"order"_s, Down}},
                 u"select ID, \"order\" from T where \"order\" > 1 ORDER BY \"order\""_s},
        SortCase{"MultiLineStatement",
                 u"select\n  a.ID,\n  a.NAME\nfrom T a\norder by\n  a.ID\n"_s,
                 {{u"NAME"_s, Down}},
                 u"select\n  a.ID,\n  a.NAME\nfrom T a ORDER BY a.NAME\n"_s},
        SortCase{"NoSelectIsLeftAlone",
                 u"update T set X = 1"_s, {{u"X"_s, Up}}, u"update T set X = 1"_s}),
    [](const ::testing::TestParamInfo<SortCase> &param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------
// Routines run by the database

TEST(HisPublicNoDatabase, DateChecksFailQuietlyWithoutDataModule)
{
    // Precondition of the test: with a data module present the calls below would take another
    // path, so the test stops here instead of reporting on the wrong case.
    ASSERT_EQ(frmDB, nullptr);
    EXPECT_FALSE(IsValidOraDate(u"2024.03.05"_s));
    EXPECT_EQ(utf8(ReformatDate({}, u"2024.03.05"_s)), "");
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// Adds nothing to DbTest; it only gives the tests below a suite name of their own.
class HisPublicDbTest : public DbTest
{
};

TEST_F(HisPublicDbTest, IsValidOraDate)
{
    struct Case
    {
        QString text;
        bool valid;
    };
    // Separators may vary and month and day may have one digit, but without separators all eight
    // digits are needed. The checks on range and on trailing text matter as much as the
    // conversion: 29 February passes in 2024 and fails in 2023, and a correct date with anything
    // behind it is refused as a whole.
    const Case cases[] = {
        {u"2024.03.05"_s, true},
        {u"2024.3.5"_s, true},
        {u"2024-03-05"_s, true},
        {u"2024/03/05"_s, true},
        {u" 2024.03.05"_s, true},
        {u"20240305"_s, true}, // every digit written: the punctuation may be left out
        {u"2024.02.29"_s, true},
        {u""_s, false},
        {u" "_s, false},
        {u"2023.02.29"_s, false},
        {u"2024.02.30"_s, false},
        {u"2024.13.01"_s, false},
        {u"2024.12.32"_s, false},
        {u"2024.00.10"_s, false}, // the server alone would roll these over
        {u"2024.01.00"_s, false},
        {u"0000.01.01"_s, false},
        {u"2024.03.05x"_s, false}, // or ignore what follows
        {u"2024.03.05 12"_s, false},
        {u"20240230"_s, false},
        {u"2024..03.05"_s, false},
        {u"abc"_s, false},
        {u"2024.03.05'); drop table XT_YHCS00; --"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidOraDate(c.text), c.valid) << utf8(c.text);
    // The refused texts must not raise a message; the caller decides what to tell the user.
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(HisPublicDbTest, ReformatDate)
{
    struct Case
    {
        QString format;
        QString text;
        const char *expected;
    };
    // One format serves both for reading the text and for writing the result. An empty or blank
    // format means YYYY.MM.DD. Separators in the text need not be those of the format, so
    // "2024.3.5" under YYYY-MM-DD gives "2024-03-05", but a format without separators does not
    // accept a text that has them. A missing time becomes 00:00:00, while hour 24 is refused.
    // Whatever cannot be read gives empty text.
    const Case cases[] = {
        {u""_s, u"2024.3.5"_s, "2024.03.05"},
        {u"  "_s, u"2024-03-05"_s, "2024.03.05"},
        {u"YYYY.MM.DD"_s, u"20240305"_s, "2024.03.05"},
        {u"YYYYMMDD"_s, u"20240305"_s, "20240305"},
        {u"yyyymmdd"_s, u"2024.03.05"_s, ""},
        {u"YYYY-MM-DD"_s, u"2024.3.5"_s, "2024-03-05"},
        {u"YYYY.MM.DD HH24:MI:SS"_s, u"2024.03.05 8:07:09"_s, "2024.03.05 08:07:09"},
        {u"YYYY.MM.DD HH24:MI:SS"_s, u"2024.03.05"_s, "2024.03.05 00:00:00"},
        {u"YYYY.MM.DD HH24:MI:SS"_s, u"2024.03.05 24:00:00"_s, ""},
        {u"YYYY\"年\"MM\"月\"DD\"日\""_s, u"2024年3月5日"_s, "2024年03月05日"},
        {u"YYYY.MM.DD"_s, u""_s, ""},
        {u"YYYY.MM.DD"_s, u"2024.02.30"_s, ""},
        {u"YYYY.MM.DD"_s, u"2024.01.00"_s, ""},
        {u"YYYYMMDD"_s, u"20240230"_s, ""},
        {u"YYYYMMDD"_s, u"2024030"_s, ""},
        {u"YYYY.MM.DD"_s, u"junk"_s, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(ReformatDate(c.format, c.text)), c.expected)
            << utf8(c.format) << " / " << utf8(c.text);
}

// A date the server refuses in the middle of a save must not cost the save its work.
TEST_F(HisPublicDbTest, RefusedDateLeavesTransactionUsable)
{
    // The table is committed by itself, so the transaction that follows holds just the two
    // inserts.
    his().exec(u"create table t_dates (id integer primary key)"_s);
    ExecSQLText(u"Commit"_s);
    // Opens the work that has to survive. On a server where a failed statement spoils the whole
    // transaction, a refused date would make the second insert fail and lose this row.
    his().exec(u"insert into t_dates values (1)"_s);
    EXPECT_FALSE(IsValidOraDate(u"2024.13.01"_s));
    EXPECT_EQ(utf8(ReformatDate({}, u"junk"_s)), "");
    his().exec(u"insert into t_dates values (2)"_s);
    ExecSQLText(u"Commit"_s);
    // Two rows mean that both the insert before the refused dates and the one after them were
    // kept.
    EXPECT_EQ(checkCount(u"t_dates"_s), 2);
}

// The program takes the server's wall clock as its own: a server an exact number of
// hours ahead gives that offset, and the workstation clock is not touched.
TEST_F(HisPublicDbTest, SyncClockToServerStoresServerOffset)
{
    // Moves only this session to +05:00, which makes the server's wall clock differ from the
    // workstation's by a known amount.
    his().select(u"set time zone interval '+05:00' hour to minute"_s);
    const QDateTime before = QDateTime::currentDateTime();
    SyncClockToServer();
    // Difference between the two wall clocks in milliseconds. On a workstation at +08:00 it is
    // (18000 - 28800) * 1000 = -10800000, so the server's clock reads three hours earlier.
    const qint64 expected = (5 * 3600 - before.offsetFromUtc()) * 1000LL;
    // The clocks are read one after the other, so two seconds are allowed for the time in between.
    EXPECT_NEAR(double(ServerClock::offsetMs()), double(expected), 2000.0);
    const QDateTime serverNow = ServerClock::now();
    EXPECT_NEAR(double(QDateTime::currentDateTime().msecsTo(serverNow)), double(expected),
                2000.0);
    // The offset is static and outlives the test; left in place it would shift the time for tests
    // that run later. The checks above are EXPECT and not ASSERT, so this line is reached even
    // when they fail.
    ServerClock::setOffsetMs(0);
}

class GridSortDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the base version, which GoogleTest then does not call by itself.
        DbTest::SetUp();
        his().exec(u"create table t_sort (ID integer primary key, NAME varchar(10),"
                   " NOTE varchar(10))"_s);
        // By ID the names read b, c, a, so an order by name cannot be mistaken for the order by
        // ID. Row 4 has another NOTE and turns up as soon as the bound value is lost.
        his().exec(u"insert into t_sort values (1, 'b', 'ok'), (2, 'c', 'ok'),"
                   " (3, 'a', 'ok'), (4, 'z', 'skip')"_s);
        // Once committed, the rows cannot be taken away by a rollback that follows a failing
        // statement.
        ExecSQLText(u"Commit"_s);
    }

    // Reads the rows the model has loaded so far. QSqlQueryModel may fetch large results in
    // portions, but four rows arrive at once.
    static QStringList column(const QSqlQueryModel &model, int col)
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.index(row, col).data().toString();
        return values;
    }
};

TEST_F(GridSortDbTest, ReRunsWithTheBoundValuesInMarkerOrder)
{
    QSqlQueryModel model;
    model.setQuery(his().select(
        u"select ID, NAME as MC from t_sort where NOTE = ? order by ID"_s, {u"ok"_s}));
    ASSERT_EQ(model.rowCount(), 3);

    // ID carries no marker and is left out; MC is an alias, found in the select list. The value
    // "ok" is not passed again, so it has to come from the query the model already holds.
    ApplyGridSortToQuery(model, {{u"ID"_s, None}, {u"MC"_s, Up}});
    EXPECT_EQ(column(model, 1), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    // The question mark is still there: the value was bound again and not written into the
    // statement.
    EXPECT_EQ(utf8(model.query().lastQuery()),
              "select ID, NAME as MC from t_sort where NOTE = ? ORDER BY MC DESC");

    // Works on the statement left by the previous call, so the earlier ORDER BY must be replaced
    // and not added to.
    ApplyGridSortToQuery(model, {{u"MC"_s, Down}});
    EXPECT_EQ(column(model, 1), (QStringList{u"a"_s, u"b"_s, u"c"_s}));

    // No marker: the statement runs without any ORDER BY, still with its value.
    ApplyGridSortToQuery(model, {});
    EXPECT_EQ(utf8(model.query().lastQuery()), "select ID, NAME as MC from t_sort where NOTE = ?");
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(GridSortDbTest, GivenValuesReplaceTheKeptOnes)
{
    QSqlQueryModel model;
    model.setQuery(his().select(u"select ID, NAME from t_sort where NOTE = ?"_s, {u"ok"_s}));
    // The third argument takes the place of the value bound before: with "skip" instead of "ok"
    // only row 4 is left.
    ApplyGridSortToQuery(model, {{u"ID"_s, Up}}, {u"skip"_s});
    EXPECT_EQ(column(model, 0), QStringList{u"4"_s});
}

TEST_F(GridSortDbTest, QueryWithoutRowsIsLeftAlone)
{
    QSqlQueryModel model;
    const QString sql = u"select ID, NAME from t_sort where NOTE = ? order by ID"_s;
    // No row has this NOTE, so the result is empty and there is nothing to sort.
    model.setQuery(his().select(sql, {u"none"_s}));
    ApplyGridSortToQuery(model, {{u"NAME"_s, Up}});
    // Even the small letters of "order by" are unchanged, which shows that the statement was not
    // rebuilt.
    EXPECT_EQ(model.query().lastQuery(), sql);

    // A model that never had a query must be tolerated as well.
    QSqlQueryModel closed;
    EXPECT_NO_THROW(ApplyGridSortToQuery(closed, {{u"NAME"_s, Up}}));
}

TEST_F(GridSortDbTest, FailingStatementReachesCallerAndKeepsRows)
{
    QSqlQueryModel model;
    model.setQuery(his().select(u"select * from t_sort order by ID"_s));
    // With a star in the select list the field name goes into the ORDER BY unchecked, so it is the
    // server that refuses it. The error comes out as DbError and is not swallowed.
    EXPECT_THROW(ApplyGridSortToQuery(model, {{u"NO_SUCH_FIELD"_s, Up}}), DbError);
    // The model must still show the old rows, so the new query has to succeed before it replaces
    // the one in the model.
    EXPECT_EQ(column(model, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
}

} // namespace
