/*
 * Runs the SQL helper functions against a live PostgreSQL test database: single-value reads,
 * server dates, record counting and the commit and rollback texts. The fixture commits a three-row
 * table; tests then change it through the helpers or his(), which share one session and
 * transaction. Results are verified with checkCount and checkValue, which see committed work only,
 * so a value read both ways shows what is still pending. Where scripted() entries must be empty,
 * the helper has to report through its result or an exception and show the user nothing.
 */
#include "common/db/SqlHelpers.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include "support/TestText.h"

using namespace Qt::StringLiterals;

namespace {

class SqlHelpersTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        his().exec(u"create table t_help (id integer primary key, name varchar(20))"_s);
        his().exec(u"insert into t_help values (1, 'a'), (2, 'b'), (3, 'c')"_s);
        // Committed so that the checking session sees the rows, and so that a rollback inside a
        // test returns to these three rows instead of undoing the table itself.
        ExecSQLText(u"Commit"_s);
    }

    // Computes the expected date without the helpers under test. clock_timestamp() is the actual
    // time of the call, not the start of a transaction.
    QString serverDate(const QString &format)
    {
        return checkValue(u"select to_char(clock_timestamp(), ?)"_s, {format});
    }
};

// ---------------------------------------------------------------------------------------
// QueryFirstValue

TEST_F(SqlHelpersTest, QueryFirstValue)
{
    struct Case
    {
        QString sql;
        QVariantList params;
        const char *expected;
    };
    // Only the first column of the first row counts, so ordering by id descending gives "c". The
    // special results differ: no row gives "0", a null gives an empty text, and a failing
    // statement gives "-1". A numeric keeps its declared scale, so 12.50 as numeric(18,4) reads
    // "12.5000".
    const Case cases[] = {
        {u"select name from t_help where id = 2"_s, {}, "b"},
        {u"select name from t_help where id = ?"_s, {3}, "c"},
        {u"select name, id from t_help order by id desc"_s, {}, "c"},
        {u"select name from t_help where id = 99"_s, {}, "0"},
        {u"select null::text"_s, {}, ""},
        {u"select 12.50::numeric(18,4)"_s, {}, "12.5000"},
        {u"select ?::text"_s, {u"它's"_s}, "它's"},
        {u"selec name from t_help"_s, {}, "-1"},
        {u"select name from no_such_table"_s, {}, "-1"},
        {u"select 1/0"_s, {}, "-1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(QueryFirstValue(c.sql, c.params)), c.expected) << utf8(c.sql);
    EXPECT_TRUE(scripted().entries().isEmpty()) << utf8(scripted().texts().join(u'|'));
}

// The helper leaves the shared qrygeneral on the first row, so one next() reaches the second row,
// "b". Callers may go on reading from there.
TEST_F(SqlHelpersTest, QueryFirstValueLeavesItsQueryOpen)
{
    EXPECT_EQ(utf8(QueryFirstValue(u"select name from t_help order by id"_s)), "a");
    ASSERT_TRUE(frmDB->qrygeneral.isActive());
    EXPECT_TRUE(frmDB->qrygeneral.next());
    EXPECT_EQ(utf8(frmDB->qrygeneral.value(0).toString()), "b");
}

// A failing read inside a save neither shows anything nor costs the save its work.
TEST_F(SqlHelpersTest, QueryFirstValueErrorLeavesTransactionUsable)
{
    his().exec(u"insert into t_help values (4, 'd')"_s);
    EXPECT_EQ(utf8(QueryFirstValue(u"select nonsense from t_help"_s)), "-1");
    // PostgreSQL refuses further statements in a transaction after an error, so this count would
    // also be "-1" if the failed read were not isolated. It gives 4: three committed rows plus the
    // pending one.
    EXPECT_EQ(utf8(QueryFirstValue(u"select count(*) from t_help"_s)), "4");
    ExecSQLText(u"Commit"_s);
    EXPECT_EQ(checkCount(u"t_help"_s), 4);
}

// A plain TEST, so the fixture's SetUp does not run and frmDB stays null. QueryFirstValue turns
// the missing data module into "-1", while the other helpers throw.
TEST(SqlHelpersNoDatabase, QueryFirstValueWithoutDataModuleIsAnError)
{
    ASSERT_EQ(frmDB, nullptr);
    EXPECT_EQ(utf8(QueryFirstValue(u"select 1"_s)), "-1");
    EXPECT_THROW(GetServerDateStr(u"YYYYMMDD"_s), DbError);
    EXPECT_THROW(ExecSQLText(u"Commit"_s), DbError);
}

// ---------------------------------------------------------------------------------------
// Server date

TEST_F(SqlHelpersTest, GetServerDateStr)
{
    struct Case
    {
        QString format;
        // Format used to work out the expected text; when empty, only the pattern is checked. The
        // time case leaves it empty because the second may change between the two reads.
        QString serverFormat;
        QString pattern;
    };
    // An empty or blank format falls back to YYYY.MM.DD.
    const Case cases[] = {
        {u""_s, u"YYYY.MM.DD"_s, u"^\\d{4}\\.\\d{2}\\.\\d{2}$"_s},
        {u"   "_s, u"YYYY.MM.DD"_s, u"^\\d{4}\\.\\d{2}\\.\\d{2}$"_s},
        {u"YYYYMMDD"_s, u"YYYYMMDD"_s, u"^\\d{8}$"_s},
        {u"YYYY.MM.DD"_s, u"YYYY.MM.DD"_s, u"^\\d{4}\\.\\d{2}\\.\\d{2}$"_s},
        {u"HH24:MI:SS"_s, {}, u"^([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"_s},
        // The format is a value, not part of the statement: a quote is just a character.
        {u"YYYY'"_s, u"YYYY'"_s, u"^\\d{4}'$"_s},
    };
    for (const Case &c : cases) {
        const QString text = GetServerDateStr(c.format);
        EXPECT_TRUE(QRegularExpression(c.pattern).match(text).hasMatch())
            << utf8(c.format) << " -> " << utf8(text);
        if (!c.serverFormat.isEmpty()) {
            EXPECT_EQ(utf8(text), utf8(serverDate(c.serverFormat))) << utf8(c.format);
        }
    }
}

TEST_F(SqlHelpersTest, GetServerDateText)
{
    const QString text = GetServerDateText();
    EXPECT_EQ(utf8(text), utf8(serverDate(u"YYYY.MM.DD"_s)));
}

TEST_F(SqlHelpersTest, StrToDateByServer)
{
    EXPECT_EQ(StrToDateByServer(u"20240305"_s), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(StrToDateByServer(u"20240229"_s), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_FALSE(frmDB->qrycmd.isActive());
    // The server alone would read day 00 as day 01; the stored date is wrong all the same.
    for (const QString &bad : {u"20241301"_s, u"20230229"_s, u"20240100"_s, u"abcdefgh"_s,
                               u""_s, u"2024030"_s, u"20240305x"_s}) {
        // Covers month 13, 29 February in a non-leap year, day 00, letters, empty text, and one
        // character too few or too many.
        EXPECT_THROW(StrToDateByServer(bad), DbError) << utf8(bad);
    }
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// ---------------------------------------------------------------------------------------
// CountQueryRecords

TEST_F(SqlHelpersTest, CountQueryRecordsKeepsPosition)
{
    QSqlQuery q = his().select(u"select id from t_help order by id"_s);
    EXPECT_EQ(CountQueryRecords(q), 3);
    EXPECT_EQ(q.at(), int(QSql::BeforeFirstRow));

    // seek() counts from zero, so this is the second row, id 2. Counting must return the query to
    // that row with its values readable.
    ASSERT_TRUE(q.seek(1));
    EXPECT_EQ(CountQueryRecords(q), 3);
    EXPECT_EQ(q.at(), 1);
    EXPECT_EQ(q.value(0).toInt(), 2);

    ASSERT_TRUE(q.last());
    // Moves past the last row, the third position that counting has to restore.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(CountQueryRecords(q), 3);
    EXPECT_EQ(q.at(), int(QSql::AfterLastRow));
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(SqlHelpersTest, CountQueryRecordsOfEmptyQuery)
{
    QSqlQuery q = his().select(u"select id from t_help where id > 99"_s);
    EXPECT_EQ(CountQueryRecords(q), 0);
    EXPECT_EQ(q.at(), int(QSql::BeforeFirstRow));
    EXPECT_FALSE(q.next());

    // Never executed, so there is no result to move through; it counts as 0 without an error.
    QSqlQuery closed;
    EXPECT_EQ(CountQueryRecords(closed), 0);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// ---------------------------------------------------------------------------------------
// ExecSQLText / ExecSQLTemp and the transaction texts

TEST_F(SqlHelpersTest, CommitTextsInAnyLetterCase)
{
    int id = 10;
    for (const QString &commit : {u"Commit"_s, u"COMMIT"_s, u"commit"_s, u" Commit "_s}) {
        for (const bool temp : {false, true}) {
            // Every round commits its row, so each needs a new primary key: four texts with two
            // helpers use ids 11 to 18.
            const QVariantList values{++id, commit};
            if (temp)
                EXPECT_TRUE(ExecSQLTemp(u"insert into t_help values (?, ?)"_s, values));
            else
                ExecSQLText(u"insert into t_help values (?, ?)"_s, values);
            EXPECT_EQ(checkCount(u"t_help"_s, u"id = ?"_s, {id}), 0) << utf8(commit);
            if (temp)
                EXPECT_TRUE(ExecSQLTemp(commit));
            else
                ExecSQLText(commit);
            EXPECT_EQ(checkCount(u"t_help"_s, u"id = ?"_s, {id}), 1) << utf8(commit);
            EXPECT_FALSE(his().inTransaction());
        }
    }
}

TEST_F(SqlHelpersTest, RollBackTextsInAnyLetterCase)
{
    for (const QString &rollback : {u"RollBack"_s, u"Rollback"_s, u"ROLLBACK"_s, u"rollback"_s}) {
        for (const bool temp : {false, true}) {
            ExecSQLText(u"delete from t_help where id = 1"_s);
            // Read through the helper because it shares the session and sees the uncommitted
            // delete; checkCount would still report 3.
            EXPECT_EQ(utf8(QueryFirstValue(u"select count(*) from t_help"_s)), "2");
            if (temp)
                EXPECT_TRUE(ExecSQLTemp(rollback));
            else
                ExecSQLText(rollback);
            EXPECT_EQ(utf8(QueryFirstValue(u"select count(*) from t_help"_s)), "3")
                << utf8(rollback);
        }
    }
    // Nothing may be left pending after the last rollback, so this commit must not change the
    // three rows.
    ExecSQLText(u"Commit"_s);
    EXPECT_EQ(checkCount(u"t_help"_s), 3);
}

// One session carries every statement: a "Commit" run as text commits what other
// helpers and other windows' queries ran since the last one.
TEST_F(SqlHelpersTest, CommitTextCommitsEveryStatementOfTheSession)
{
    ExecSQLTemp(u"insert into t_help values (10, 'temp')"_s);
    his().exec(u"update t_help set name = 'window' where id = 1"_s);
    ExecSQLText(u"delete from t_help where id = 2"_s);
    // One insert and one delete leave the count at 3 before and after the commit; the unchanged
    // name below shows that the update is still pending.
    EXPECT_EQ(checkCount(u"t_help"_s), 3);
    EXPECT_EQ(utf8(checkValue(u"select name from t_help where id = 1"_s)), "a");

    ExecSQLText(u"Commit"_s);
    EXPECT_EQ(utf8(checkValue(u"select string_agg(id || name, ',' order by id) from t_help"_s)),
              "1window,3c,10temp");

    ExecSQLText(u"insert into t_help values (11, 'text')"_s);
    EXPECT_TRUE(ExecSQLTemp(u"Commit"_s));
    EXPECT_EQ(checkCount(u"t_help"_s, u"id = 11"_s), 1);
}

// Errors reach the caller; the statements before the failing one stay and commit.
// Errors reach the caller; the work of the transaction they happened in can only be
// rolled back, and the next transaction goes on.
TEST_F(SqlHelpersTest, ErrorsPropagateAndFailTheirTransaction)
{
    ExecSQLText(u"insert into t_help values (20, 'x')"_s);
    EXPECT_THROW(ExecSQLText(u"insert into t_help values (20, 'dup')"_s), DbError);
    // Key 21 is free; this throws only because the duplicate above already failed the transaction.
    // The commit is refused for the same reason.
    EXPECT_THROW(ExecSQLTemp(u"insert into t_help values (21, 'y')"_s), DbError);
    EXPECT_THROW(ExecSQLText(u"Commit"_s), DbError);
    // Ends the failed transaction and discards row 20 with it.
    RollBackQuietly();
    // This and the next failure are each the first statement of their transaction, so none stays
    // open and the insert after them needs no rollback.
    EXPECT_THROW(ExecSQLTemp(u"insert into no_such_table values (1)"_s), DbError);
    EXPECT_THROW(ExecSQLText(u"selec"_s), DbError);
    ExecSQLTemp(u"insert into t_help values (21, 'y')"_s);
    ExecSQLText(u"Commit"_s);
    // Only row 21 from the second attempt exists.
    EXPECT_EQ(checkCount(u"t_help"_s, u"id in (20, 21)"_s), 1);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(SqlHelpersTest, ValuesAreBoundNotSpliced)
{
    const QString name = u"x'); delete from t_help; --"_s;
    // The column holds 20 characters, so the text is cut to "x'); delete from t_h", which still
    // contains the quote that would end a spliced literal.
    ExecSQLText(u"insert into t_help values (?, ?)"_s, {30, name.left(20)});
    ExecSQLText(u"Commit"_s);
    EXPECT_EQ(checkCount(u"t_help"_s), 4);
    EXPECT_EQ(utf8(checkValue(u"select name from t_help where id = 30"_s)), utf8(name.left(20)));
}

} // namespace
