/*
 * Exercises the SQL session against a live PostgreSQL database: when a transaction opens and ends,
 * what a failed statement undoes, how values are bound and read back, and how a connection lost
 * during commit is reported. The session tests start from an empty, committed t_demo, write
 * through his() and then judge the result with checkCount or checkValue. Those helpers see
 * committed rows only, so a count taken before a commit stays 0. The server-name cases touch no
 * database and therefore run without the fixture.
 */
#include "common/SqlHelpers.h"
#include "common/SqlSession.h"
#include "support/TestDatabase.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

class SqlSessionTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        his().exec(u"create table t_demo (id integer primary key, name varchar(20),"
                   " amount numeric(18,4))"_s);
        // Creating a table is transactional in PostgreSQL. Without this commit a test's rollback
        // would take t_demo away as well, and checkCount could not see it.
        his().commit();
    }
};

TEST_F(SqlSessionTest, NothingIsCommittedUntilCommit)
{
    his().exec(u"insert into t_demo (id, name) values (?, ?)"_s, {1, u"甲"_s});
    EXPECT_TRUE(his().inTransaction());
    EXPECT_EQ(checkCount(u"t_demo"_s), 0);
    ExecSQLText(u"Commit"_s);
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkCount(u"t_demo"_s), 1);
}

TEST_F(SqlSessionTest, RollBackTextUndoesTheTransaction)
{
    his().exec(u"insert into t_demo (id) values (1)"_s);
    ExecSQLText(u"RollBack"_s);
    his().exec(u"insert into t_demo (id) values (2)"_s);
    // Letter case and surrounding spaces make no difference: this text ends the transaction just
    // as "Commit" does.
    ExecSQLText(u"  commit  "_s);
    EXPECT_EQ(checkValue(u"select string_agg(id::text, ',') from t_demo"_s), u"2"_s);
}

// A failing statement in the middle of a document undoes only itself: the earlier
// statements stay and are committed with the later ones.
TEST_F(SqlSessionTest, FailingStatementLeavesTransactionUsable)
{
    his().exec(u"insert into t_demo (id) values (1)"_s);
    EXPECT_THROW(his().exec(u"insert into t_demo (id) values (1)"_s), DbError); // duplicate
    // PostgreSQL refuses further statements after an error until something is rolled back. The
    // session must therefore undo the failed statement alone, for a syntax error as well as for a
    // duplicate key.
    EXPECT_THROW(his().exec(u"selec nonsense"_s), DbError);
    EXPECT_TRUE(his().inTransaction());
    his().exec(u"insert into t_demo (id) values (2)"_s);
    // Read through his(), inside the open transaction, so both rows count before they are
    // committed.
    EXPECT_EQ(his().scalar(u"select count(*) from t_demo"_s).toInt(), 2);
    ExecSQLText(u"Commit"_s);
    EXPECT_EQ(checkCount(u"t_demo"_s), 2);
}

// A step the caller lets fail: everything it did goes, the work before and after it
// stays and is committed together.
TEST_F(SqlSessionTest, RecoverableStepUndoesOnlyItself)
{
    Transaction tx(his());
    his().exec(u"insert into t_demo (id) values (1)"_s);
    // Row 2 goes in without trouble but is undone together with the duplicate that follows it. The
    // error still reaches the caller.
    EXPECT_THROW(his().recoverable([&] {
        his().exec(u"insert into t_demo (id) values (2)"_s);
        his().exec(u"insert into t_demo (id) values (1)"_s); // duplicate
    }),
                 DbError);
    his().recoverable([&] { his().exec(u"insert into t_demo (id) values (3)"_s); });
    his().exec(u"insert into t_demo (id) values (4)"_s);
    tx.commit();
    EXPECT_EQ(checkValue(u"select string_agg(id::text, ',' order by id) from t_demo"_s),
              u"1,3,4"_s);
}

TEST_F(SqlSessionTest, ScopedTransactionRollsBackUnlessCommitted)
{
    {
        Transaction tx(his());
        his().exec(u"insert into t_demo (id) values (1)"_s);
    }
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkCount(u"t_demo"_s), 0);
    {
        Transaction tx(his());
        his().exec(u"insert into t_demo (id) values (1)"_s);
        tx.commit();
    }
    EXPECT_EQ(checkCount(u"t_demo"_s), 1);
}

TEST_F(SqlSessionTest, EmptyTextIsBoundAsNull)
{
    // Neither a null QString nor an empty literal is stored as empty text. For amount this is
    // essential, because PostgreSQL does not accept '' as a numeric.
    his().exec(u"insert into t_demo (id, name, amount) values (?, ?, ?)"_s,
               {1, QString(), u""_s});
    his().commit();
    EXPECT_EQ(checkCount(u"t_demo"_s, u"name is null and amount is null"_s), 1);
}

TEST_F(SqlSessionTest, QuoteInValueIsData)
{
    const QString evil = u"x'); drop table t_demo; --"_s;
    // The name column holds 20 characters, so the text is cut to "x'); drop table t_de", which
    // still contains the quote that matters here.
    his().exec(u"insert into t_demo (id, name) values (?, ?)"_s, {1, evil.left(20)});
    his().commit();
    EXPECT_EQ(checkValue(u"select name from t_demo"_s), evil.left(20));
}

TEST_F(SqlSessionTest, NumericComesBackAsExactText)
{
    // These 14 digits before the point and 4 after it fill numeric(18,4). A double keeps about 15
    // to 17 significant digits, so passing through one could change the last places.
    his().exec(u"insert into t_demo (id, amount) values (1, ?)"_s, {u"12345678901234.0105"_s});
    const QVariant v = his().scalar(u"select amount from t_demo"_s);
    EXPECT_EQ(v.toString(), u"12345678901234.0105"_s);
}

TEST_F(SqlSessionTest, ReadOutsideTransactionOpensNone)
{
    EXPECT_FALSE(his().inTransaction());
    his().select(u"select 1"_s);
    EXPECT_FALSE(his().inTransaction());
    EXPECT_THROW(his().select(u"select * from missing_table"_s), DbError);
    EXPECT_FALSE(his().inTransaction());
}

// The server clock is read at the statement, not at the start of the transaction.
TEST_F(SqlSessionTest, ServerTimeMovesInsideTransaction)
{
    his().begin();
    const QString first = his().scalar(u"select to_char(sysdate(), 'HH24:MI:SS.US')"_s).toString();
    his().select(u"select pg_sleep(1.1)"_s);
    const QString second = his().scalar(u"select to_char(sysdate(), 'HH24:MI:SS')"_s).toString();
    his().rollback();
    // The first text also carries microseconds, so only its leading HH:MM:SS is compared. A sleep
    // of 1.1 seconds always changes the second.
    EXPECT_NE(first.left(8), second);
}

TEST(ConnectionParamsTest, ParsesServerNames)
{
    struct Case
    {
        QString text;
        bool ok;
        QString host;
        int port;
        QString db;
    };
    // The port may be left out and is then 5432. A host may itself contain slashes, as the socket
    // path does, so the database is what follows the last one. A missing or empty database name is
    // refused.
    const Case cases[] = {
        {u"localhost:5433/wz"_s, true, u"localhost"_s, 5433, u"wz"_s},
        {u"db.hospital/wz"_s, true, u"db.hospital"_s, 5432, u"wz"_s},
        {u"/home/u/.local/share/wz/socket:5432/wz_storeroom"_s, true,
         u"/home/u/.local/share/wz/socket"_s, 5432, u"wz_storeroom"_s},
        {u"nohost"_s, false, {}, 0, {}},
        {u"host/"_s, false, {}, 0, {}},
    };
    for (const Case &c : cases) {
        ConnectionParams p;
        EXPECT_EQ(ConnectionParams::parseServerName(c.text, &p), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(p.host, c.host);
            EXPECT_EQ(p.port, c.port);
            EXPECT_EQ(p.database, c.db);
        }
    }
}

// The connection lost in the middle of COMMIT: the server may or may not have committed,
// and the message says so rather than blaming the data or another user. A COMMIT the
// server refuses is reported as it is.
TEST_F(SqlSessionTest, ConnectionLostDuringCommitIsReportedAsUncertain)
{
    // A deferred check that fails at COMMIT, on a connection that stays.
    his().exec(u"create table t_pair (id integer primary key, other integer"
               " references t_demo (id) deferrable initially deferred)"_s);
    his().commit();
    // There is no row 99 in t_demo, but the deferred key is checked at COMMIT, so this insert
    // passes and the commit fails.
    his().exec(u"insert into t_pair (id, other) values (1, 99)"_s);
    try {
        his().commit();
        ADD_FAILURE() << "committed";
    } catch (const DbError &e) {
        EXPECT_NE(e.message(), ConnectionLostOnCommitMessage());
    }
    EXPECT_TRUE(his().isOpen());

    // The server process ends while it commits.
    his().exec(u"create function t_end_session() returns trigger language plpgsql as"
               " $$ begin perform pg_terminate_backend(pg_backend_pid()); return null; end $$"_s);
    // Being deferred, the trigger fires inside COMMIT, where the backend ends itself. That is the
    // moment at which the client cannot know the outcome.
    his().exec(u"create constraint trigger t_end_at_commit after insert on t_demo"
               " deferrable initially deferred for each row execute function t_end_session()"_s);
    his().commit();
    his().exec(u"insert into t_demo (id) values (7)"_s);
    try {
        his().commit();
        ADD_FAILURE() << "committed";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), ConnectionLostOnCommitMessage());
        EXPECT_FALSE(e.databaseText().isEmpty());
    }
    EXPECT_FALSE(his().inTransaction());
}

} // namespace
