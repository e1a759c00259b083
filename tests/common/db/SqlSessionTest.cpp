#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "support/TestDatabase.h"

#include "support/ScriptedPresenter.h"

#include <QSqlRecord>
#include <QThread>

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
    ExecSQLText(u"  commit  "_s);
    EXPECT_EQ(checkValue(u"select string_agg(id::text, ',') from t_demo"_s), u"2"_s);
}

// A transaction is all or nothing: after a failed statement every later statement and
// the commit throw, and nothing of it is kept, also when the caller swallowed the error.
TEST_F(SqlSessionTest, FailedStatementFailsTheWholeTransaction)
{
    {
        Transaction tx(his());
        his().exec(u"insert into t_demo (id) values (1)"_s);
        EXPECT_THROW(his().exec(u"insert into t_demo (id) values (1)"_s), DbError); // duplicate
        EXPECT_TRUE(his().transactionFailed());
        EXPECT_THROW(his().exec(u"insert into t_demo (id) values (2)"_s), DbError);
        EXPECT_THROW(his().select(u"select 1"_s), DbError);
        EXPECT_THROW(tx.commit(), DbError);
        // Still failed until the transaction object ends.
        EXPECT_THROW(his().exec(u"insert into t_demo (id) values (3)"_s), DbError);
    }
    EXPECT_FALSE(his().transactionFailed());
    EXPECT_EQ(checkCount(u"t_demo"_s), 0);
    // The session goes on with the next transaction.
    his().exec(u"insert into t_demo (id) values (4)"_s);
    ExecSQLText(u"Commit"_s);
    EXPECT_EQ(checkCount(u"t_demo"_s), 1);
}

// The same through the texts the windows run: "Commit" after a failure throws, and
// "RollBack" ends the failed transaction.
TEST_F(SqlSessionTest, CommitTextAfterFailureThrowsUntilRolledBack)
{
    his().exec(u"insert into t_demo (id) values (1)"_s);
    EXPECT_THROW(his().exec(u"selec nonsense"_s), DbError);
    EXPECT_THROW(ExecSQLText(u"Commit"_s), DbError);
    EXPECT_THROW(ExecSQLText(u"Commit"_s), DbError);
    ExecSQLText(u"RollBack"_s);
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkCount(u"t_demo"_s), 0);
}

// A statement that fails as the first of a transaction it opened by itself leaves
// nothing behind: no transaction stays open.
TEST_F(SqlSessionTest, FailingFirstStatementOpensNoTransaction)
{
    EXPECT_THROW(his().exec(u"insert into t_demo (id) values (null)"_s), DbError);
    EXPECT_FALSE(his().inTransaction());
    his().exec(u"insert into t_demo (id) values (1)"_s);
    ExecSQLText(u"Commit"_s);
    EXPECT_EQ(checkCount(u"t_demo"_s), 1);
}

// A read whose failure is swallowed (QueryFirstValue) leaves the transaction usable.
TEST_F(SqlSessionTest, SwallowedReadKeepsTransaction)
{
    Transaction tx(his());
    his().exec(u"insert into t_demo (id) values (1)"_s);
    EXPECT_EQ(QueryFirstValue(u"select * from missing_table"_s), u"-1"_s);
    his().exec(u"insert into t_demo (id) values (2)"_s);
    tx.commit();
    EXPECT_EQ(checkCount(u"t_demo"_s), 2);
}

// A statement that runs again reuses its prepared form; values of any kind go in as
// data; the cache stays bounded.
TEST_F(SqlSessionTest, StatementsArePreparedOnceAndReused)
{
    const QString insert = u"insert into t_demo (id, name, amount) values (?, ?, ?)"_s;
    his().exec(insert, {1, u"a'b\\c ? $1"_s, u"1.5"_s});
    const int prepared = his().preparedCount();
    his().exec(insert, {2, QString(), 2});
    his().exec(insert, {3, u"--"_s, 3.25});
    EXPECT_EQ(his().preparedCount(), prepared);
    his().commit();
    EXPECT_EQ(checkValue(u"select name from t_demo where id = 1"_s), u"a'b\\c ? $1"_s);
    EXPECT_EQ(checkCount(u"t_demo"_s, u"id = 2 and name is null and amount = 2"_s), 1);
    EXPECT_EQ(checkCount(u"t_demo"_s, u"id = 3 and amount = 3.25"_s), 1);
    // A "?" inside quotes, a quoted name or a comment is no placeholder.
    EXPECT_EQ(his().scalar(u"select '?' || ? || \"name\" /* ? */ from t_demo where id = ? -- ?\n"_s,
                           {u"x"_s, 1})
                  .toString(),
              u"?xa'b\\c ? $1"_s);
    for (int i = 0; i < SqlSession::kStatementCacheSize + 10; ++i)
        his().select(u"select "_s + QString::number(i) + u", ?::int"_s, {i});
    EXPECT_LE(his().preparedCount(), SqlSession::kStatementCacheSize);
    EXPECT_EQ(his().scalar(u"select ?::int + 1"_s, {41}).toInt(), 42);
}

QString planCacheMode(SqlSession &db)
{
    return db.scalar(u"select current_setting('plan_cache_mode')"_s).toString();
}

// A statement marked as one whose best plan depends on its values stays prepared, and
// every run of it is planned for its values: the server's switch to one generic plan
// after the fifth run, which the same statement unmarked makes, never comes. The
// session's setting is as before after every run, whether it succeeded or failed,
// inside a transaction or outside one.
TEST_F(SqlSessionTest, MarkedStatementIsPlannedForItsValuesEveryRun)
{
    const QString plain = u"select count(*) from t_demo where name like ?"_s;
    const QString marked = SqlSession::customPlans(plain);
    EXPECT_TRUE(SqlSession::hasCustomPlans(marked));
    EXPECT_FALSE(SqlSession::hasCustomPlans(plain));
    EXPECT_EQ(SqlSession::customPlans(marked), marked);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(his().scalar(plain, {u"%"_s}).toInt(), 0);
        EXPECT_EQ(his().select(marked, {u"%"_s}).size(), 1);
        EXPECT_EQ(planCacheMode(his()), u"auto"_s);
    }
    // Unmarked, the server went over to its generic plan after five runs.
    EXPECT_NE(PreparedStatementPlans(his(), plain).section(u'|', 0, 0), u"0"_s)
        << PreparedStatementPlans(his(), plain).toStdString();
    EXPECT_EQ(PreparedStatementPlans(his(), marked), u"0|7"_s);

    // Inside a transaction, and in one whose failed statement it was: rolled back with it.
    const QString failing = SqlSession::customPlans(u"select 1 / ?::int"_s);
    his().exec(u"insert into t_demo (id) values (1)"_s);
    his().select(marked, {u"a%"_s});
    EXPECT_EQ(planCacheMode(his()), u"auto"_s);
    EXPECT_THROW(his().select(failing, {0}), DbError);
    his().rollback();
    EXPECT_EQ(planCacheMode(his()), u"auto"_s);
    // Outside one.
    EXPECT_THROW(his().select(failing, {0}), DbError);
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(planCacheMode(his()), u"auto"_s);
    // A step that may fail, under its own savepoint.
    his().exec(u"insert into t_demo (id) values (2)"_s);
    EXPECT_THROW(his().selectRecoverable(failing, {0}), DbError);
    EXPECT_EQ(planCacheMode(his()), u"auto"_s);
    his().commit();
    EXPECT_EQ(checkCount(u"t_demo"_s), 1);
    EXPECT_EQ(PreparedStatementPlans(his(), marked), u"0|8"_s);
    // Written into a statement around it, the mark goes with it.
    EXPECT_EQ(his().scalar(u"select count(*) from ("_s + marked + u") s"_s, {u"%"_s}).toInt(), 1);
}

// A view that changes its columns while a statement over it stays prepared.
TEST_F(SqlSessionTest, PreparedStatementSurvivesChangedView)
{
    his().exec(u"create view v_demo as select id from t_demo"_s);
    his().commit();
    EXPECT_TRUE(his().select(u"select * from v_demo"_s).isActive());
    ASSERT_NO_THROW(check().exec(u"create or replace view v_demo as select id, name from t_demo"_s));
    EXPECT_EQ(his().select(u"select * from v_demo"_s).record().count(), 2);
}

// A step the caller lets fail: everything it did goes, the work before and after it
// stays and is committed together.
TEST_F(SqlSessionTest, RecoverableStepUndoesOnlyItself)
{
    Transaction tx(his());
    his().exec(u"insert into t_demo (id) values (1)"_s);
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

// A commit that lets its locks go before its disk write keeps the work like any commit,
// leaves the session's later commits waiting for the disk again, and throws for a
// transaction in which a statement failed, keeping nothing of it.
TEST_F(SqlSessionTest, CommitReleasingLocksKeepsOnlyWholeTransactions)
{
    const QString waits = his().scalar(u"show synchronous_commit"_s).toString();
    {
        Transaction tx(his());
        his().exec(u"insert into t_demo (id) values (1)"_s);
        tx.commitReleasingLocks();
    }
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkCount(u"t_demo"_s), 1);
    EXPECT_EQ(his().scalar(u"show synchronous_commit"_s).toString(), waits);
    {
        Transaction tx(his());
        his().exec(u"insert into t_demo (id) values (2)"_s);
        EXPECT_THROW(his().exec(u"insert into t_demo (id) values (1)"_s), DbError);
        EXPECT_THROW(tx.commitReleasingLocks(), DbError);
    }
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkCount(u"t_demo"_s), 1);
}

TEST_F(SqlSessionTest, EmptyTextIsBoundAsNull)
{
    his().exec(u"insert into t_demo (id, name, amount) values (?, ?, ?)"_s,
               {1, QString(), u""_s});
    his().commit();
    EXPECT_EQ(checkCount(u"t_demo"_s, u"name is null and amount is null"_s), 1);
}

TEST_F(SqlSessionTest, QuoteInValueIsData)
{
    const QString evil = u"x'); drop table t_demo; --"_s;
    his().exec(u"insert into t_demo (id, name) values (?, ?)"_s, {1, evil.left(20)});
    his().commit();
    EXPECT_EQ(checkValue(u"select name from t_demo"_s), evil.left(20));
}

TEST_F(SqlSessionTest, NumericComesBackAsExactText)
{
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
    EXPECT_NE(first.left(8), second);
}

// The server ended the session (restart, network, a stopped workstation's transaction
// ended by the server): the data module opens it again, tells the user that the work
// was not saved, and the next statement runs on the new connection.
TEST_F(SqlSessionTest, LostConnectionIsOpenedAgainAndNothingIsSaved)
{
    scripted().clear();
    his().exec(u"insert into t_demo (id) values (1)"_s);
    const int pid = his().scalar(u"select pg_backend_pid()"_s).toInt();
    ASSERT_EQ(check().scalar(u"select pg_terminate_backend(?::int, 5000)"_s, {pid}).toString(),
              u"true"_s);
    try {
        his().exec(u"insert into t_demo (id) values (2)"_s);
        ADD_FAILURE() << "the statement on a lost connection did not throw";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), u"与数据库的连接已中断，本次操作没有保存。已重新连接数据库，请重新操作！"_s);
    }
    EXPECT_TRUE(scripted().shown(u"与数据库的连接已中断，本次操作没有保存。已重新连接数据库，请重新操作！"_s));
    EXPECT_FALSE(his().inTransaction());
    EXPECT_NE(his().scalar(u"select pg_backend_pid()"_s).toInt(), pid);
    his().exec(u"insert into t_demo (id) values (3)"_s);
    ExecSQLText(u"Commit"_s);
    EXPECT_EQ(checkValue(u"select string_agg(id::text, ',') from t_demo"_s), u"3"_s);
}

// A workstation that stops inside a transaction is ended by the server, so that its
// locks go; a lock held longer than the lock timeout is given up with SQLSTATE 55P03.
TEST_F(SqlSessionTest, IdleTransactionEndsAndLockWaitsAreBounded)
{
    SessionLimits limits = mainSessionLimits();
    EXPECT_GT(limits.lockTimeoutMs, limits.idleInTransactionMs);
    limits.lockTimeoutMs = 300;
    limits.idleInTransactionMs = 200;
    his().setLimits(limits);

    his().exec(u"insert into t_demo (id) values (1)"_s);
    QThread::msleep(600);
    EXPECT_THROW(his().exec(u"insert into t_demo (id) values (2)"_s), DbError);
    EXPECT_EQ(checkCount(u"t_demo"_s), 0);

    // The new connection keeps the limits: waiting for a row another session holds ends.
    his().exec(u"insert into t_demo (id) values (5)"_s);
    ExecSQLText(u"Commit"_s);
    SqlSession holder(u"holder_"_s + m_db->name());
    ASSERT_TRUE(holder.open(m_db->mainParams()));
    holder.exec(u"update t_demo set name = 'x' where id = 5"_s);
    try {
        his().exec(u"update t_demo set name = 'y' where id = 5"_s);
        ADD_FAILURE() << "the lock wait did not end";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockTimeout()) << e.sqlState().toStdString();
    }
    holder.rollback();
    EXPECT_FALSE(his().inTransaction());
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
    his().exec(u"insert into t_pair (id, other) values (1, 99)"_s);
    try {
        his().commit();
        ADD_FAILURE() << "committed";
    } catch (const DbError &e) {
        EXPECT_NE(e.message(), u"与数据库的连接中断，无法确定是否已保存，请刷新后查看！"_s);
    }
    EXPECT_TRUE(his().isOpen());

    // The server process ends while it commits.
    his().exec(u"create function t_end_session() returns trigger language plpgsql as"
               " $$ begin perform pg_terminate_backend(pg_backend_pid()); return null; end $$"_s);
    his().exec(u"create constraint trigger t_end_at_commit after insert on t_demo"
               " deferrable initially deferred for each row execute function t_end_session()"_s);
    his().commit();
    his().exec(u"insert into t_demo (id) values (7)"_s);
    try {
        his().commit();
        ADD_FAILURE() << "committed";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), u"与数据库的连接中断，无法确定是否已保存，请刷新后查看！"_s);
        EXPECT_FALSE(e.databaseText().isEmpty());
    }
    EXPECT_FALSE(his().inTransaction());
}

} // namespace
