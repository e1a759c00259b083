/*
 * Gives a test its own PostgreSQL database, copied from a template, and a data module connected to
 * it. TestCluster::get reads the environment and fills deployment(), from which the TestDatabase
 * constructor takes the report users it grants access to. DbTest creates the database before its
 * sessions and closes them before dropping it; its check functions read through a second session,
 * opened at first use. The main password is read from a copy once and then shared by the whole
 * process.
 */
#include "support/TestDatabase.h"

#include "common/session/Credentials.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/IniFile.h"
#include "common/session/Session.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// With the process id it keeps names apart on a shared cluster: process 4711 creates wzt_4711_0,
// then wzt_4711_1.
QAtomicInt g_counter;

ConnectionParams adminAt(const TestCluster &c, const QString &database)
{
    return {c.host, c.port, database, c.admin, {}};
}

} // namespace

const TestCluster &TestCluster::get()
{
    // If the lambda throws, the static stays uninitialised and the next call runs it again, so
    // later tests meet the same error instead of a half-filled cluster.
    static const TestCluster cluster = [] {
        TestCluster c;
        c.host = env("WZ_TEST_PGHOST");
        c.port = env("WZ_TEST_PGPORT").isEmpty() ? 5432 : env("WZ_TEST_PGPORT").toInt();
        c.admin = env("WZ_TEST_ADMIN");
        c.templateDb = env("WZ_TEST_TEMPLATE");
        c.iniDir = env("WZ_TEST_INI_DIR");
        if (c.host.isEmpty() || c.admin.isEmpty() || c.templateDb.isEmpty() || c.iniDir.isEmpty())
            throw std::runtime_error("the test cluster is not described: run the tests through "
                                     "scripts/test.sh (WZ_TEST_PGHOST, WZ_TEST_ADMIN, "
                                     "WZ_TEST_TEMPLATE, WZ_TEST_INI_DIR)");
        deployment() = DeploymentSettings::load(c.iniDir);
        const IniFile first(QDir(c.iniDir).filePath(u"FirstLogin.INI"_s));
        c.firstUser = DecodeCredential(first.readString(u"MAIN"_s, u"FirstName"_s)).value;
        c.firstPassword = DecodeCredential(first.readString(u"MAIN"_s, u"FirstPass"_s)).value;

        return c;
    }();
    return cluster;
}

TestDatabase::TestDatabase()
{
    const TestCluster &c = TestCluster::get();
    m_name = u"wzt_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(g_counter.fetchAndAddRelaxed(1));
    // PostgreSQL refuses to create or drop a database inside a transaction block, hence the
    // auto-commit session.
    SqlSession admin(u"wz_test_admin_"_s + m_name, SqlSession::Mode::AutoCommit);
    QString error;
    if (!admin.open(adminAt(c, u"postgres"_s), &error))
        throw std::runtime_error("cannot reach the test cluster: " + error.toStdString());
    // An earlier process with the same id may have left this name behind; force also ends sessions
    // still connected to it.
    admin.exec(u"drop database if exists "_s + m_name + u" with (force)"_s);
    // Copies made by test programs running side by side can meet on the template.
    for (int attempt = 0;; ++attempt) {
        try {
            admin.exec(u"create database "_s + m_name + u" template "_s + c.templateDb
                       + u" owner "_s + c.mainRole);
            break;
        } catch (const DbError &e) {
            // Attempts 0 to 49 sleep 100 ms and try again, about 5 seconds of sleep in all; the
            // 51st failure, or any other error, is thrown on. The match needs the server's
            // messages in English.
            if (attempt >= 50 || !e.databaseText().contains(u"being accessed"_s))
                throw;
            QThread::msleep(100);
        }
    }
    // PostgreSQL does not copy rights on the database itself from a template, so each copy has to
    // grant connect again.
    admin.exec(u"grant connect on database "_s + m_name + u" to "_s + c.firstUser.toLower());
    admin.exec(u"grant connect on database "_s + m_name + u" to "_s
               + deployment().ReportUser.trimmed().toLower());
    admin.exec(u"grant connect on database "_s + m_name + u" to "_s
               + deployment().ReportWorkUser.trimmed().toLower());

    // Read as the admin, because the main role's login needs the very password being looked up. A
    // result that is empty is looked up again by the next TestDatabase.
    if (mainPassword().isEmpty()) {
        SqlSession own(u"wz_test_pw_"_s + m_name, SqlSession::Mode::AutoCommit);
        if (!own.open(adminParams(), &error))
            throw std::runtime_error("cannot reach the test database: " + error.toStdString());
        const QString stored = own.scalar(u"select SJKKL0 from vj_hospital.XT_DBMS00"
                                           " where SYZT00 = '1' and upper(SJKYH0) = upper(?)"_s,
                                           {c.schemaUser})
                                   .toString();
        mainPassword() = DecodeCredential(stored).value;
    }
}

QString &TestDatabase::mainPassword()
{
    static QString password;
    return password;
}

TestDatabase::~TestDatabase()
{
    // An exception leaving a destructor would end the whole test program. The session goes to the
    // postgres database because none can drop the one it is connected to.
    try {
        SqlSession admin(u"wz_test_drop_"_s + m_name, SqlSession::Mode::AutoCommit);
        if (admin.open(adminAt(TestCluster::get(), u"postgres"_s)))
            admin.exec(u"drop database if exists "_s + m_name + u" with (force)"_s);
    } catch (const std::exception &) {
        // The throwaway cluster goes anyway.
    }
}

ConnectionParams TestDatabase::mainParams() const
{
    const TestCluster &c = TestCluster::get();
    return {c.host, c.port, m_name, c.mainRole, mainPassword()};
}

ConnectionParams TestDatabase::firstParams() const
{
    const TestCluster &c = TestCluster::get();
    return {c.host, c.port, m_name, c.firstUser, c.firstPassword};
}

ConnectionParams TestDatabase::adminParams() const
{
    return adminAt(TestCluster::get(), m_name);
}

QString TestDatabase::serverName() const
{
    return mainParams().serverName();
}

void TestDatabase::writeIniFiles(const QString &folder) const
{
    const TestCluster &c = TestCluster::get();
    QDir().mkpath(folder);
    IniFile login(QDir(folder).filePath(u"Login.INI"_s));
    login.writeString(u"MAIN"_s, u"SERVERNAME"_s, serverName());
    login.writeString(u"MAIN"_s, u"USERNAME"_s, c.schemaUser);
    login.setOwnerOnly(true);
    login.save();
    // QFile::copy does not overwrite, so a file left in the folder would otherwise stay in place.
    QFile::remove(QDir(folder).filePath(u"FirstLogin.INI"_s));
    QFile::copy(QDir(c.iniDir).filePath(u"FirstLogin.INI"_s),
                QDir(folder).filePath(u"FirstLogin.INI"_s));
}

void DbTest::SetUp()
{
    // Taken before any work, so that startDate() is not later than a date the test writes.
    m_started = QDateTime::currentDateTime();
    resetSession();
    m_db = std::make_unique<TestDatabase>();
    m_dm = std::make_unique<TfrmDB>(u"_"_s + m_db->name());
    QString error;
    // A failure leaves SetUp here with frmDB not yet set; GoogleTest then skips the test body but
    // still calls TearDown.
    ASSERT_TRUE(m_dm->dbHis().open(m_db->mainParams(), &error)) << error.toStdString();
    frmDB = m_dm.get();
    session().ProgramDir = programDir();
}

void DbTest::TearDown()
{
    m_check.reset();
    // Cleared before m_dm is destroyed, so that frmDB does not dangle, and only if it still points
    // at this test's module.
    if (frmDB == m_dm.get())
        frmDB = nullptr;
    m_dm.reset();
    m_db.reset();
}

SqlSession &DbTest::check()
{
    if (!m_check) {
        m_check = std::make_unique<SqlSession>(u"check_"_s + m_db->name(),
                                               SqlSession::Mode::AutoCommit);
        QString error;
        if (!m_check->open(m_db->mainParams(), &error))
            throw std::runtime_error(error.toStdString());
    }
    return *m_check;
}

QString DbTest::checkValue(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = check().select(sql, params);
    if (!q.next())
        return u"<none>"_s;
    return q.value(0).toString();
}

bool DbTest::waitForLockWaiters(int n, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    int waiting = 0;
    while (true) {
        // Polling relies on check() being auto-commit: within one transaction PostgreSQL would
        // keep showing the first snapshot of pg_stat_activity.
        waiting = checkValue(u"select count(*) from pg_stat_activity where wait_event_type = 'Lock'"
                             " and datname = current_database()"_s)
                      .toInt();
        if (waiting >= n)
            return true;
        if (clock.elapsed() > timeoutMs)
            break;
        QThread::msleep(10);
    }
    // ADD_FAILURE does not stop the test, so a caller that cannot go on must look at the returned
    // false.
    ADD_FAILURE() << "expected " << n << " sessions waiting for a lock, " << waiting
                  << " arrived";
    return false;
}

QString DbTest::serverDate(const QString &format)
{
    return checkValue(u"select to_char(clock_timestamp(), ?)"_s, {format});
}

bool DbTest::isServerDateSince(const QString &written, const QString &from, const QString &format)
{
    // With work begun on the 31st and written after midnight, the 1st matches the second
    // comparison. A value between the two moments matches neither, so the format should be too
    // coarse to change twice during the work.
    return written == from || written == serverDate(format);
}

QString DbTest::startDate(const QString &format)
{
    // The start goes over as local time without an offset and is cast to a plain timestamp, so no
    // time zone shifts it. The server formats it because the format is a to_char pattern.
    return checkValue(u"select to_char(?::timestamp, ?)"_s,
                      {m_started.toString(Qt::ISODateWithMs), format});
}

bool DbTest::isServerDateOfTest(const QString &written, const QString &format)
{
    return isServerDateSince(written, startDate(format), format);
}

int DbTest::checkCount(const QString &table, const QString &where, const QVariantList &params)
{
    // Table and condition become part of the statement text; only values can go through params,
    // one for each ? in where.
    QString sql = u"select count(*) from "_s + table;
    if (!where.isEmpty())
        sql += u" where "_s + where;
    return check().scalar(sql, params).toInt();
}

QString PreparedStatementPlans(SqlSession &db, const QString &sql)
{
    // The server keeps numbered parameters, so "a = ? and b = ?" has to become "a = $1 and b = $2"
    // before the texts can match.
    int count = 0;
    const QString numbered = SqlSession::replacePlaceholders(
        sql, [](int n) -> QString { return u"$"_s + QString::number(n + 1); }, &count);
    // Only the end is compared, since a statement prepared through SQL is listed with its PREPARE
    // clause in front. The view shows just the current session's statements, so db must be the
    // session that ran sql.
    QSqlQuery q
        = db.select(u"select generic_plans || '|' || custom_plans from pg_prepared_statements"
                    " where right(statement, length(?::text)) = ?::text"_s,
                    {numbered, numbered}, SqlSession::Plan::Once);
    return q.next() ? q.value(0).toString() : u"<none>"_s;
}
