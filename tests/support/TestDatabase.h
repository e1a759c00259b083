#pragma once

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "support/ScriptedPresenter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// The test cluster that the test script started, as its environment describes it
// (WZ_TEST_PGHOST, WZ_TEST_PGPORT, WZ_TEST_ADMIN, WZ_TEST_TEMPLATE, WZ_TEST_INI_DIR).
struct TestCluster
{
    QString host;
    int port = 5432;
    QString admin;
    QString templateDb;
    QString iniDir;
    QString mainRole = QStringLiteral("vj_hospital");
    QString schemaUser = QStringLiteral("vj_Hospital");
    QString firstUser;
    QString firstPassword;

    // Read once; throws std::runtime_error when the environment is incomplete.
    static const TestCluster &get();
};

// A database of its own for one test (or one suite): a copy of the template,
// dropped when the object goes.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &name() const { return m_name; }
    ConnectionParams mainParams() const;
    ConnectionParams firstParams() const;
    ConnectionParams adminParams() const;
    // "host:port/database" as Login.INI names it.
    QString serverName() const;
    // Login.INI and FirstLogin.INI pointing at this database, in folder.
    void writeIniFiles(const QString &folder) const;

    // The main schema user's password, decoded from the first copy's XT_DBMS00.
    static QString &mainPassword();

private:
    QString m_name;
};

// "generic_plans|custom_plans" of the statement of the text that the session keeps
// prepared (pg_prepared_statements), "<none>" when it keeps none: how often the server
// ran its generic plan and how often one planned for the run's values.
QString PreparedStatementPlans(SqlSession &db, const QString &sql);

// A test with its own database and the program's data module (frmDB) open on it as
// the main schema user. check() is a second session of the same user that sees only
// what was committed.
class DbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    SqlSession &his() { return m_dm->dbHis(); }
    SqlSession &check();
    // The first value of a read through check(), as text ("" for NULL, "<none>" for no row).
    QString checkValue(const QString &sql, const QVariantList &params = {});
    int checkCount(const QString &table, const QString &where = {}, const QVariantList &params = {});
    // Waits until n sessions of the test's database wait for a lock. A test of sessions
    // meeting at a lock proves nothing when they never met there, so the test fails
    // when they have not arrived within the time; it returns whether they did.
    bool waitForLockWaiters(int n, int timeoutMs = 20000);
    // The server's date (or time) now, as to_char writes it with the format.
    QString serverDate(const QString &format = QStringLiteral("YYYYMMDD"));
    // Whether a date the test's work wrote is the server's date as it was when the work
    // began (from, read by serverDate before it) or as it is now: a run that crosses
    // midnight or a month's end passes as well.
    bool isServerDateSince(const QString &written, const QString &from,
                           const QString &format = QStringLiteral("YYYYMMDD"));
    // The same with the test's start as the beginning of the work (the server runs on
    // this machine's clock).
    bool isServerDateOfTest(const QString &written,
                            const QString &format = QStringLiteral("YYYYMMDD"));
    // The date (or time) the test started at, as to_char writes it with the format: a
    // statement that checks a stamp of "today" accepts it beside clock_timestamp().
    QString startDate(const QString &format = QStringLiteral("YYYYMMDD"));
    // A folder for files of the test, set as the program folder of the session.
    QString programDir() const { return m_programDir.path() + QLatin1Char('/'); }
    // Copies the named layouts of the source tree into the program folder's layouts, where
    // the prints look for them.
    void installLayouts(std::initializer_list<QString> baseNames) const
    {
        QDir().mkpath(programDir() + QStringLiteral("layouts"));
        for (const QString &name : baseNames) {
            const QString file = QStringLiteral("/layouts/") + name + QStringLiteral(".wzlayout");
            QFile::copy(qEnvironmentVariable("WZ_SOURCE_DIR") + file, m_programDir.path() + file);
        }
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmDB> m_dm;
    std::unique_ptr<SqlSession> m_check;
    QTemporaryDir m_programDir;
    QDateTime m_started;
};
