// Statements kept in the database (print templates, integrated reports, the lookups of
// their parameters) as someone who can edit those tables would write them: each is
// refused or harmless, proven by what the server holds afterwards.
#include "ServerState.h"
#include "common/db/DbError.h"
#include "common/db/SqlText.h"
#include "common/db/UnitDB.h"
#include "common/session/DeploymentSettings.h"
#include "components/LookupQuery.h"
#include "printing/TemplateData.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

class StoredTextTest : public DbTest
{
protected:
    ServerState state() const { return ServerState::read(*m_db); }

    QString reportRole() const { return deployment().ReportUser.trimmed().toLower(); }

    // What a hostile text would do once it got a statement of its own: make a large
    // object, switch the report role's read-only default off, take its password away
    // and change the staff's passwords (without a quote, so that it fits in a text).
    QString harm() const
    {
        return u"select lo_create(0); alter role "_s + reportRole()
               + u" set default_transaction_read_only = off; alter role "_s + reportRole()
               + u" password null; update BM_YGBM00 set YHKL00 = md5(XKH000)"_s;
    }

    // Gives the report role one of the functions the program keeps from it, in the test's
    // database only: what the second wall does when the first one is missing.
    void grantToReportRole(const QString &function)
    {
        SqlSession admin(u"wz_grant_"_s + m_db->name(), SqlSession::Mode::AutoCommit);
        ASSERT_TRUE(admin.open(m_db->adminParams()));
        admin.exec(u"grant execute on function "_s + function + u" to "_s + reportRole());
    }

    // A setting of the report session as it stands between two statements.
    QString reportSetting(const QString &name)
    {
        QSqlQuery q(m_dm->reportDb().database());
        EXPECT_TRUE(q.exec(u"select current_setting('"_s + name + u"')"_s));
        return q.next() ? q.value(0).toString() : QString();
    }

    // The statement of a lookup over the departments with the condition of a stored
    // choice statement.
    static LookupRequest departmentLookup(const QString &filter)
    {
        LookupRequest r;
        r.option.TableName = u"BM_BMBM00"_s;
        r.option.FieldNumber = 2;
        r.option.FieldList = QStringList {u"BMMC00"_s, u"名称"_s, u"100"_s, u"是"_s,
                                          u"BMBH00"_s, u"编号"_s, u"60"_s, u"是"_s};
        r.option.InputFieldBM = u"BMBH00"_s;
        r.option.InputFieldMC = u"BMMC00"_s;
        r.option.FilterStr = filter;
        r.matchMode = pvQHPP;
        r.searchField = svMC;
        return r;
    }
};

enum class Outcome { Refused, OneRow };

// The one-statement check ends a "--" comment where the server does, at a carriage return
// as at a line feed.
TEST(StoredTextScanner, ACommentEndsAtACarriageReturnToo)
{
    const struct
    {
        QString text;
        bool single;
    } cases[] = {
        {u"select 1 as a --\r; commit; select 2"_s, false},
        {u"select 1 as a --\r\n; select 2"_s, false},
        {u"select 1 as a --\n; select 2"_s, false},
        {u"select 1 as a -- ; select 2"_s, true},
        {u"select 1 as a --\r"_s, true},
        {u"select 1 as a /* \r ; */"_s, true},
        {u"select '\r--' as a; select 2"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(utf8(c.text));
        EXPECT_EQ(SingleSqlStatement(c.text).has_value(), c.single);
    }
}

// Template statements and the statements of integrated reports (both run through the
// read-only runner as the report role).
TEST_F(StoredTextTest, CraftedStatementsAreRefusedOrHarmless)
{
    const ServerState before = state();
    ASSERT_FALSE(before.rolePasswords.isEmpty());
    const QString crafted = u"select 'a\\''; commit; "_s + harm() + u"; --' as a"_s;
    const struct
    {
        QString sql;
        Outcome outcome;
    } cases[] = {
        {u"select 1 as a --\r; commit; begin read write; "_s + harm() + u"; --"_s, Outcome::Refused},
        {u"select 1 as a --\r"_s + harm(), Outcome::Refused},
        // One quoted text for the check and for the server alike (its session keeps
        // standard_conforming_strings on): one row of one column.
        {crafted, Outcome::OneRow},
        {u"select lo_create(0) as a"_s, Outcome::Refused},
        {u"select lo_from_bytea(0, '\\x41'::bytea) as a"_s, Outcome::Refused},
        {u"select set_config('standard_conforming_strings', 'off', false) as a"_s, Outcome::Refused},
        {u"select pg_advisory_lock(4711) as a"_s, Outcome::Refused},
        {u"select pg_try_advisory_xact_lock(4711) as a"_s, Outcome::Refused},
        {u"select pg_sleep(30) as a"_s, Outcome::Refused},
        {u"select YHKL00 as a from BM_YGBM00"_s, Outcome::Refused},
        {u"select YHKL01 as a from BM_YGBM00"_s, Outcome::Refused},
        {u"select DLMM00 as a from BM_YGBM00"_s, Outcome::Refused},
        {u"select * from BM_YGBM00"_s, Outcome::Refused},
        {u"select ICKMM0 as a from IC_YHXX00"_s, Outcome::Refused},
        {u"select SJKKL0 as a from XT_DBMS00"_s, Outcome::Refused},
        {u"select 1 as a\r"_s, Outcome::OneRow},
        {u"select ZWXM00 as a from BM_YGBM00 order by YGBH00 limit 1"_s, Outcome::OneRow},
        {u"select ICKH00 as a from IC_YHXX00 union all select '1' limit 1"_s, Outcome::OneRow},
    };
    ReadOnlyRunner runner(his());
    for (const auto &c : cases) {
        SCOPED_TRACE(utf8(c.sql));
        QElapsedTimer clock;
        clock.start();
        if (c.outcome == Outcome::Refused) {
            EXPECT_THROW(runner.run(c.sql, {}), DbError);
        } else {
            const TemplateQuery q = runner.run(c.sql, {});
            EXPECT_EQ(q.fields, QStringList {u"a"_s});
            EXPECT_EQ(q.rows.size(), 1);
        }
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(state(), before);
    }
    EXPECT_EQ(runner.run(crafted, {}).rows.value(0).value(0).toString(),
              crafted.mid(8, crafted.lastIndexOf(u'\'') - 8).replace(u"''"_s, u"'"_s));
    EXPECT_EQ(reportSetting(u"default_transaction_read_only"_s), u"on"_s);
    // The report role still connects with the password XT_DBMS00 keeps.
    SqlSession again(u"wz_report_again"_s, SqlSession::Mode::AutoCommit);
    EXPECT_TRUE(again.open(ReportConnectionParams(his())));
}

// The server itself takes one statement of stored text: on a session whose quotes read
// differently from the check's (standard_conforming_strings off), a text the check takes
// for one statement is refused as several, and no second result comes back.
TEST_F(StoredTextTest, TheServerTakesOneStatementWhateverTheCheckSaw)
{
    SqlSession report(u"wz_report_off"_s, SqlSession::Mode::AutoCommit);
    ASSERT_TRUE(report.open(ReportConnectionParams(his())));
    QSqlQuery raw(report.database());
    ASSERT_TRUE(raw.exec(u"set standard_conforming_strings = off"_s));
    const QString text = u"select 'a\\'' as a; select 2 as b; --'"_s;
    ASSERT_TRUE(SingleSqlStatement(text).has_value());
    try {
        report.selectStored(text);
        ADD_FAILURE() << "ran as one statement";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.databaseText().contains(u"multiple commands"_s)) << utf8(e.databaseText());
    }
    // The same text with the quotes as the check reads them is one text.
    ASSERT_TRUE(raw.exec(u"set standard_conforming_strings = on"_s));
    QSqlQuery q = report.selectStored(text);
    EXPECT_EQ(q.record().count(), 1);
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.next());
}

// Whatever a stored text changes in its session is undone with its transaction: with the
// right to change settings given back to the report role, a template statement and a
// lookup condition each turn standard_conforming_strings off and the session's quotes
// stay as they were for the next text.
TEST_F(StoredTextTest, ASettingAStoredTextChangesDoesNotOutliveIt)
{
    grantToReportRole(u"pg_catalog.set_config(text, text, boolean)"_s);
    ReadOnlyRunner runner(his());
    EXPECT_EQ(runner.run(u"select set_config('standard_conforming_strings', 'off', false) as a"_s, {})
                  .rows.value(0)
                  .value(0)
                  .toString(),
              u"off"_s);
    EXPECT_EQ(reportSetting(u"standard_conforming_strings"_s), u"on"_s);

    const LookupRows rows = runUniqueLookup(
        m_dm->reportDb(),
        departmentLookup(u"set_config('standard_conforming_strings', 'off', false) is not null"_s),
        u"物资总库"_s);
    EXPECT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(reportSetting(u"standard_conforming_strings"_s), u"on"_s);
    EXPECT_EQ(reportSetting(u"transaction_read_only"_s), u"on"_s);

    // A value quoted on that session is still read as written.
    const QString value = u"甲\\'; select 2; --"_s;
    EXPECT_EQ(runner.run(u"select ? as a"_s, {value}).rows.value(0).value(0).toString(), value);
}

// The conditions of lookups run on the report session as stored statements: one query,
// read only, rolled back, in their time, and without the functions the program keeps
// from the report role.
TEST_F(StoredTextTest, LookupConditionsAreRefusedOrHarmless)
{
    const ServerState before = state();
    const struct
    {
        QString filter;
        bool runs;
    } cases[] = {
        {u"pg_advisory_lock(4711) is not null"_s, false},
        {u"pg_try_advisory_lock(4711)"_s, false},
        {u"set_config('standard_conforming_strings', 'off', false) is not null"_s, false},
        {u"lo_create(0) > 0"_s, false},
        {u"pg_sleep(30) is not null"_s, false},
        {u"BMBH00 in (select BMBH00 from BM_YGBM00 where YHKL00 is not null)"_s, false},
        {u"BMMC00 <> 'a\\' and FLAG00 = '1'"_s, true},
        {u"BMMC00 <> E'\\'' and FLAG00 = '1'"_s, true},
        {u"FLAG00 = '1'"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(utf8(c.filter));
        QElapsedTimer clock;
        clock.start();
        if (c.runs) {
            EXPECT_EQ(runUniqueLookup(m_dm->reportDb(), departmentLookup(c.filter), u"物资总库"_s)
                          .rows.size(),
                      1);
        } else {
            EXPECT_THROW(runUniqueLookup(m_dm->reportDb(), departmentLookup(c.filter), u"物资总库"_s),
                         DbError);
        }
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(state(), before);
        // No lock of the program is held by the report session.
        EXPECT_EQ(check().scalar(u"select pg_try_advisory_lock(4711)"_s).toString(), u"true"_s);
        check().scalar(u"select pg_advisory_unlock(4711)"_s);
        check().commit();
    }
    EXPECT_EQ(reportSetting(u"standard_conforming_strings"_s), u"on"_s);
}

// The report session waits for locks and sits in a transaction no longer than the main
// session, and a stored text is cut off after its time.
TEST_F(StoredTextTest, TheReportSessionHasTheMainSessionsLimits)
{
    SqlSession &report = m_dm->reportDb();
    const SessionLimits limits = mainSessionLimits();
    QSqlQuery q(report.database());
    ASSERT_TRUE(q.exec(u"select current_setting('lock_timeout'),"
                       " current_setting('idle_in_transaction_session_timeout')"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString::number(limits.lockTimeoutMs / 1000) + u"s"_s);
    EXPECT_EQ(q.value(1).toString(), QString::number(limits.idleInTransactionMs / 1000) + u"s"_s);

    // The role's own settings hold for any session of it, the program's or not.
    for (const QString &role : ServerState::reportRoles()) {
        SCOPED_TRACE(utf8(role));
        const QString settings = check().scalar(
            u"select array_to_string(s.setconfig, ',') from pg_db_role_setting s"
            " where s.setrole = ?::regrole and s.setdatabase = 0"_s, {role}).toString();
        check().commit();
        for (const QString &setting : {u"statement_timeout="_s, u"lock_timeout="_s,
                                       u"idle_in_transaction_session_timeout="_s})
            EXPECT_TRUE(settings.contains(setting)) << utf8(settings);
    }

    ReadOnlyRunner quick(his(), 300);
    QElapsedTimer clock;
    clock.start();
    try {
        quick.run(u"select count(*) as a from generate_series(1, 1000000000)"_s, {});
        ADD_FAILURE() << "not cut off";
    } catch (const DbError &e) {
        EXPECT_EQ(e.sqlState(), u"57014"_s) << utf8(e.databaseText());
    }
    EXPECT_LT(clock.elapsed(), 5000);
    // The session goes on.
    EXPECT_EQ(quick.run(u"select 1 as a"_s, {}).rows.size(), 1);
}

// A lookup condition cannot take the lock a material save takes, so a save on another
// workstation does not wait for it.
TEST_F(StoredTextTest, AFilterCannotTakeOrHoldAnAdvisoryLock)
{
    // The key every insert of a product takes around its code ("WZDMBM").
    const QString lock = u"pg_advisory_lock(96045204587085) is not null"_s;
    EXPECT_THROW(runUniqueLookup(m_dm->reportDb(), departmentLookup(lock), u"物资总库"_s), DbError);
    EXPECT_THROW(ReadOnlyRunner(his()).run(u"select 1 as a from BM_BMBM00 where "_s + lock, {}),
                 DbError);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(his().scalar(u"select pg_try_advisory_xact_lock(96045204587085)"_s).toString(),
              u"true"_s);
    his().rollback();
    EXPECT_EQ(checkValue(u"select count(*) from pg_locks where locktype = 'advisory'"
                         " and pid = ?::int"_s,
                         {m_dm->reportDb().scalar(u"select pg_backend_pid()"_s)}),
              u"0"_s);
}

} // namespace
