/*
 * Tests the two-stage database login against a PostgreSQL database. A first account from an INI
 * file opens a short-lived connection, notes itself in the session list XT_XTLJ00 and reads the
 * stored main password; the main connection then opens, looks up the staff member and adds its own
 * row. The fixture prepares staff rows and INI files, and most tests run a login, then compare its
 * result with the session rows, the recorded message boxes and the exit request. Some tests first
 * break one step with SQL that must be committed before the login starts. The last tests cover
 * purging the session list and the local address.
 */
#include "common/platform/AppExit.h"
#include "common/session/Credentials.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/IniFile.h"
#include "common/messages/Messages.h"
#include "common/platform/NetworkInfo.h"
#include "common/session/Session.h"
#include "common/session/SysLogin.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Passed into each login and expected back twice: as the title of error boxes and as the tail of
// the PROGRAM column.
const QString kCaption = u"库存物资管理子系统"_s;

class ConnectTest : public DbTest
{
protected:
    // The staff rows are committed at the end because a login reads them from other sessions,
    // which can't see uncommitted data. RETIRED differs from the other two in its active flag "0",
    // and O'BRIEN has a quote in both code and password.
    void SetUp() override
    {
        DbTest::SetUp();
        m_savedDeployment = deployment();
        m_db->writeIniFiles(programDir());
        addStaff(9001, u"DEMO"_s, u"demo123"_s);
        addStaff(9002, u"RETIRED"_s, u"old456"_s, u"0"_s);
        addStaff(9003, u"O'BRIEN"_s, u"pw'1"_s);
        his().commit();
    }

    void TearDown() override
    {
        // deployment() returns a reference to shared settings, so defaults changed by one test
        // would otherwise reach the next.
        deployment() = m_savedDeployment;
        DbTest::TearDown();
    }

    // The staff number goes into the hash together with the password, so the id hashed here must
    // be the one stored in YGBH00.
    void addStaff(qint64 id, const QString &code, const QString &password,
                  const QString &active = u"1"_s)
    {
        his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00)"
                   " values (?, ?, ?, 101, ?, ?)"_s,
                   {id, code, QString(u"测试"_s + code), active, HashPassword(id, password)});
    }

    // Privileges taken away inside this test's own database copy.
    void asOwner(const QString &sql, const QVariantList &params = {})
    {
        his().exec(sql, params);
        // Without the commit the login's own connections would still see the old rights and rows.
        his().commit();
    }

    // Both values are encoded under the key FIRST. ASSERT_TRUE needs a void function and on
    // failure leaves only this helper, not the calling test.
    void writeFirstLogin(const QString &user, const QString &password)
    {
        IniFile ini(programDir() + u"FirstLogin.INI"_s);
        ini.writeString(u"MAIN"_s, u"FirstName"_s, EncodeCredential(u"FIRST"_s, user));
        ini.writeString(u"MAIN"_s, u"FirstPass"_s, EncodeCredential(u"FIRST"_s, password));
        ASSERT_TRUE(ini.save());
    }

    // Gives the staff number on success and a negative code otherwise. The tests expect -1 for the
    // probe code "0", -2 when a stage fails or the staff code is inactive or unknown, and -4 for a
    // wrong password.
    qint64 login(const QString &password, const QString &code)
    {
        return LoginAndVerify(*m_dm, password, code, kCaption, u"K"_s);
    }

    // Runs the connection stages without login()'s final verification. Database1 serves the first
    // stage and his() the main one.
    bool connect(const QString &password, const QString &code)
    {
        return ConnectDatabases(m_dm->Database1(), his(), password, code, kCaption, u"K"_s);
    }

    // PostgreSQL sorts false before true, so ordering by the comparison puts the main session's
    // row last. When his() is closed, -1 matches no process and the order means nothing. Reading
    // through check() works in either state.
    QStringList notes()
    {
        QStringList list;
        QSqlQuery q = check().select(u"select BZ0000 from XT_XTLJ00 order by SID000 = ?"_s,
                                     {his().isOpen() ? mainPid() : -1});
        while (q.next())
            list << q.value(0).toString();
        return list;
    }

    qint64 mainPid() { return his().scalar(u"select pg_backend_pid()"_s).toLongLong(); }

    const QString &firstUser() const { return TestCluster::get().firstUser; }
    const QString &schemaUser() const { return TestCluster::get().schemaUser; }

    DeploymentSettings m_savedDeployment;
};

TEST_F(ConnectTest, DemoUserLogsInThroughBothStages)
{
    EXPECT_EQ(login(u"demo123"_s, u"DEMO"_s), 9001);
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();
    EXPECT_FALSE(applicationExitRequested());
    ASSERT_TRUE(his().isOpen());
    EXPECT_FALSE(m_dm->Database1().isOpen());
    EXPECT_EQ(his().scalar(u"select current_user"_s).toString(), u"vj_hospital"_s);

    // Both session rows, the main one last; the notes carry no password hash.
    EXPECT_EQ(notes(), (QStringList {firstUser() + u"@DEMO:"_s, schemaUser() + u"@DEMO:"_s}));
    // The hash is tried with staff number 0 and with 9001, so a note holding either form would be
    // counted.
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"BZ0000 like ? or BZ0000 like ?"_s,
                         {QString(u"%"_s + HashPassword(0, u"demo123"_s) + u'%'),
                          QString(u"%"_s + HashPassword(9001, u"demo123"_s) + u'%')}),
              0);

    const qint64 pid = mainPid();
    // The join finds a row only while the main session is alive, which ties SID000 to a real
    // server process. Process ids are reused, so serial is also compared with the second in which
    // that process started. The date is checked against the server's clock, not the client's.
    QSqlQuery q = check().select(
        u"select l.XTDM00, l.PROGRAM, l.serial, l.LJRQ00, l.LJSJ00, coalesce(l.IP0000, ''),"
        " a.application_name, extract(epoch from a.backend_start)::bigint,"
        " to_char(clock_timestamp(), 'YYYYMMDD')"
        " from XT_XTLJ00 l join pg_stat_activity a on a.pid = l.SID000 where l.SID000 = ?"_s,
        {pid});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"K"_s);
    EXPECT_EQ(q.value(1).toString(), q.value(6).toString() + u'+' + kCaption);
    EXPECT_EQ(q.value(2).toLongLong(), q.value(7).toLongLong());
    EXPECT_EQ(q.value(3).toString(), q.value(8).toString());
    EXPECT_TRUE(
        QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_s).match(q.value(4).toString()).hasMatch());
    EXPECT_EQ(q.value(5).toString(), GetLocalIP());
    // The first stage's row names a session of its own, now closed.
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"SID000 <> ? and XTDM00 = 'K' and serial > 0"_s, {pid}),
              1);
}

TEST_F(ConnectTest, WrongPasswordWritesOnlyTheSessionRows)
{
    // Kept to show that a failed attempt changes neither this flag nor the stored hash.
    const QString flagBefore = checkValue(u"select MMXSF0 from XT_YYXT00 where XTDM00 = 'K'"_s);
    EXPECT_EQ(login(u"wrong"_s, u"DEMO"_s), -4);
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_FALSE(applicationExitRequested());
    EXPECT_FALSE(his().isOpen()); // the next attempt connects afresh
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s), 2);
    EXPECT_EQ(checkValue(u"select YHKL00 from BM_YGBM00 where YGBH00 = 9001"_s),
              HashPassword(9001, u"demo123"_s));
    EXPECT_EQ(checkValue(u"select MMXSF0 from XT_YYXT00 where XTDM00 = 'K'"_s), flagBefore);
}

TEST_F(ConnectTest, InactiveOrUnknownUserFailsSilently)
{
    // The password is RETIRED's correct one, so the active flag alone causes that refusal. Each
    // code makes two attempts, connect() and login(), and each attempt leaves one first-stage row:
    // 2 x 2 = 4. No main row appears, because the staff lookup comes before it.
    for (const QString &code : {u"RETIRED"_s, u"NOBODY"_s}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_FALSE(connect(u"old456"_s, code));
        EXPECT_TRUE(scripted().entries().isEmpty());
        EXPECT_FALSE(applicationExitRequested());
        EXPECT_FALSE(his().isOpen());
        EXPECT_FALSE(m_dm->Database1().isOpen());
        EXPECT_EQ(login(u"old456"_s, code), -2);
    }
    // Only the first stage got as far as the session list.
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s), 4);
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"BZ0000 like ?"_s, {QString(schemaUser() + u"@%"_s)}), 0);
}

TEST_F(ConnectTest, QuoteInUserCodeIsData)
{
    // The stored code is O'BRIEN, so the lookup ignores case, while the session note checked below
    // keeps the spelling as typed.
    EXPECT_EQ(login(u"pw'1"_s, u"o'brien"_s), 9003);
    EXPECT_TRUE(scripted().entries().isEmpty());

    // Pasted into a quoted SQL literal, this code would end the literal and add a condition true
    // for every row. The refusal, and the note holding it character for character, show that it
    // travels as a plain value.
    const QString evil = u"x' or '1'='1"_s;
    EXPECT_FALSE(connect(u"pw"_s, evil));
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_EQ(
        checkCount(u"XT_XTLJ00"_s, u"BZ0000 = ?"_s, {QString(firstUser() + u'@' + evil + u':')}),
        1);
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"BZ0000 = ?"_s, {QString(schemaUser() + u"@o'brien:"_s)}),
              1);
}

TEST_F(ConnectTest, ProbeConnectsWithoutStaffLookup)
{
    // No staff row has the code "0", yet the connection succeeds. The main note then ends in an
    // extra 0 after the colon.
    EXPECT_TRUE(connect({}, u"0"_s));
    EXPECT_TRUE(his().isOpen());
    EXPECT_EQ(notes(), (QStringList {firstUser() + u"@0:"_s, schemaUser() + u"@0:0"_s}));
    // The probe keeps the main session: the window verifies later attempts on it.
    EXPECT_EQ(login({}, u"0"_s), -1);
    EXPECT_TRUE(his().isOpen());
}

TEST_F(ConnectTest, FirstStageFailureEndsTheProgram)
{
    struct Case
    {
        const char *name;
        QString user;
        QString password;
    };
    const Case cases[] = {
        {"unknown account", u"no_such_role"_s, u"whatever"_s},
        {"wrong password", firstUser(), u"not-the-password"_s},
        {"empty password", firstUser(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes and the exit request outlast a turn of the loop. Uncleared, the count of one box
        // would fail on the second case, and the exit check could pass on the first case's
        // request.
        scripted().clear();
        resetApplicationExit();
        writeFirstLogin(c.user, c.password);
        EXPECT_EQ(login(u"demo123"_s, u"DEMO"_s), -2);
        ASSERT_EQ(scripted().entries().size(), 1);
        EXPECT_EQ(scripted().last().kind, ScriptedPresenter::Kind::Error);
        EXPECT_EQ(scripted().last().caption, kCaption);
        EXPECT_EQ(scripted().last().text, u"第一次连接数据库失败！"_s);
        EXPECT_TRUE(applicationExitRequested());
        EXPECT_FALSE(his().isOpen());
    }
    // No case got a connection, so there was no session to note.
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s), 0);
}

TEST_F(ConnectTest, ServerNameWithoutDatabaseFailsTheFirstStage)
{
    IniFile ini(programDir() + u"Login.INI"_s);
    ini.writeString(u"MAIN"_s, u"SERVERNAME"_s, u"nowhere"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_FALSE(connect(u"demo123"_s, u"DEMO"_s));
    EXPECT_TRUE(scripted().shown(u"第一次连接数据库失败！"_s));
    // connect() bypasses login(), so the exit request comes from the connection stages themselves.
    EXPECT_TRUE(applicationExitRequested());
}

TEST_F(ConnectTest, MissingFirstLoginIniUsesTheDeploymentDefault)
{
    ASSERT_TRUE(QFile::remove(programDir() + u"FirstLogin.INI"_s));
    deployment().DefaultFirstUser = firstUser();
    deployment().DefaultFirstPassword = TestCluster::get().firstPassword;
    EXPECT_EQ(login(u"demo123"_s, u"DEMO"_s), 9001);
    EXPECT_TRUE(scripted().entries().isEmpty());
    // The main row sorts last, so entry 0 is the first stage; value(0) gives an empty string
    // instead of failing on an empty list.
    EXPECT_EQ(notes().value(0), firstUser() + u"@DEMO:"_s);

    // A deployment without a default account has no first stage.
    deployment().DefaultFirstPassword.clear();
    EXPECT_EQ(login(u"demo123"_s, u"DEMO"_s), -2);
    EXPECT_TRUE(scripted().shown(u"第一次连接数据库失败！"_s));
}

// What breaks after the first stage, done by the schema owner on the test's own copy.
struct FailureCase
{
    // Becomes part of the googletest name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    QString sql;
    QVariantList params;
    QString message; // start of the error box text; empty: no box at all
    // May stay empty: contains() is true for an empty string, so the check then passes.
    QString detail = {}; // the server's words that follow it
};

// googletest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one from ConnectTest.
class ConnectFailureTest : public ConnectTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ConnectFailureTest, ShowsItsBoxAndEndsTheProgram)
{
    const FailureCase &c = GetParam();
    asOwner(c.sql, c.params);
    EXPECT_FALSE(connect(u"demo123"_s, u"DEMO"_s));
    EXPECT_TRUE(applicationExitRequested());
    // An empty message means the program must end without showing any box, not that the text goes
    // unchecked.
    if (c.message.isEmpty()) {
        EXPECT_TRUE(scripted().entries().isEmpty());
    } else {
        ASSERT_EQ(scripted().entries().size(), 1);
        EXPECT_EQ(scripted().last().kind, ScriptedPresenter::Kind::Error);
        EXPECT_EQ(scripted().last().caption, kCaption);
        EXPECT_TRUE(scripted().last().text.startsWith(c.message))
            << scripted().last().text.toStdString();
        EXPECT_TRUE(scripted().last().text.contains(c.detail));
    }
    EXPECT_FALSE(m_dm->Database1().isOpen());
}

// PostgreSQL folds unquoted names to lower case, and the revoke statements use the role unquoted.
QString firstRole()
{
    return TestCluster::get().firstUser.toLower();
}

// The cases follow the login's path: first session row, stored password, main connection, staff
// lookup, main session row. googletest builds these values while registering tests, before any
// SetUp, so they may use TestCluster but no fixture state. Revoking from vj_hospital works
// although it owns the tables, since a PostgreSQL owner can give up its own ordinary rights.
INSTANTIATE_TEST_SUITE_P(
    Steps, ConnectFailureTest,
    ::testing::Values(
        FailureCase {"NoInsertRightForTheFirstStage",
                     u"revoke insert on XT_XTLJ00 from "_s + firstRole(),
                     {},
                     u"用户"_s + TestCluster::get().firstUser + u" 对"_s
                         + TestCluster::get().schemaUser
                         + u".XT_XTLJ00 没有Insert权限，请系统管理员赋权！"_s},
        FailureCase {"PasswordTableUnreadable",
                     u"revoke select on XT_DBMS00 from "_s + firstRole(),
                     {},
                     u"无法打开表XT_DBMS00!"_s,
                     u"permission denied"_s},
        FailureCase {"NoPasswordRow", u"delete from XT_DBMS00"_s, {}, u"数据库连接失败！"_s},
        FailureCase {"WrongStoredPassword",
                     u"update XT_DBMS00 set SJKKL0 = ?"_s,
                     {EncodeCredential(u"X"_s, u"nope"_s)},
                     u"数据库连接失败！"_s},
        FailureCase {"StaffTableUnreadable",
                     u"revoke select on BM_YGBM00 from vj_hospital"_s,
                     {},
                     u"无法连接数据库！"_s},
        FailureCase {
            "MainRowNotWritten", u"revoke insert on XT_XTLJ00 from vj_hospital"_s, {}, QString()}),
    [](const ::testing::TestParamInfo<FailureCase> &p) { return std::string(p.param.name); });

TEST_F(ConnectTest, DatabaseWithoutSjkkl0UsesTheOldColumn)
{
    // SJKMM0 uses a different encoding from SJKKL0, so the main password is encoded anew instead
    // of copied across.
    asOwner(u"update XT_DBMS00 set SJKMM0 = ?"_s,
            {EncodeOldCredential(TestDatabase::mainPassword())});
    asOwner(u"alter table XT_DBMS00 drop column SJKKL0"_s);
    EXPECT_EQ(login(u"demo123"_s, u"DEMO"_s), 9001);
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();
    EXPECT_TRUE(his().isOpen());
}

TEST_F(ConnectTest, EmptySjkkl0FallsBackToTheOldColumn)
{
    // Here the column exists but holds null, so the fallback must react to the value and not just
    // to a missing column.
    asOwner(u"update XT_DBMS00 set SJKKL0 = null, SJKMM0 = ?"_s,
            {EncodeOldCredential(TestDatabase::mainPassword())});
    EXPECT_EQ(login(u"demo123"_s, u"DEMO"_s), 9001);
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();
}

TEST(SessionListPurgeTest, RunsOnlyOutsideBusyHoursAndOnSomeSeconds)
{
    // Due times end in second digit 0, 3 or 6; 1 and 9 are refused, so it isn't a plain multiple
    // of three. The refused times at 07, 08, 13 and 14 hours all end in 0, so the hour alone
    // decides them. 06:59:50 against 07:00:00 and 14:59:50 against 15:00:00 pin two edges of the
    // busy hours. An empty time is not due.
    const struct
    {
        const char16_t *time;
        bool due;
    } cases[] = {
        {u"10:15:20", true},  {u"10:15:23", true},  {u"23:59:56", true},  {u"10:15:21", false},
        {u"10:15:29", false}, {u"07:00:00", false}, {u"08:30:30", false}, {u"13:10:10", false},
        {u"14:59:50", false}, {u"06:59:50", true},  {u"15:00:00", true},  {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SessionListPurgeDue(QString::fromUtf16(c.time)), c.due)
            << QString::fromUtf16(c.time).toStdString();
}

TEST_F(ConnectTest, PurgeRemovesOldRowsAtMost500AtATime)
{
    // 600 rows exceed one batch: the first call removes 500 and leaves 100, the second removes
    // those, the third finds none. The five rows dated two days back survive, which places the age
    // limit between two and three days.
    asOwner(u"insert into XT_XTLJ00 (XTDM00, LJRQ00, BZ0000)"
            " select 'K', to_char(clock_timestamp() - interval '3 days', 'YYYYMMDD'), 'old'"
            " from generate_series(1, 600)"_s);
    asOwner(u"insert into XT_XTLJ00 (XTDM00, LJRQ00, BZ0000)"
            " select 'K', to_char(clock_timestamp() - interval '2 days', 'YYYYMMDD'), 'recent'"
            " from generate_series(1, 5)"_s);
    EXPECT_EQ(PurgeSessionList(his()), 500);
    // The purge must finish its own transaction, leaving none open on the main session.
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"BZ0000 = 'old'"_s), 100);
    EXPECT_EQ(PurgeSessionList(his()), 100);
    EXPECT_EQ(PurgeSessionList(his()), 0);
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"BZ0000 = 'recent'"_s), 5);
}

TEST(NetworkInfoTest, LocalAddressIsDottedIpv4OrEmpty)
{
    // An empty result is accepted, as a machine may have no address to report. Otherwise only the
    // shape is checked: four groups of one to three digits.
    const QString ip = GetLocalIP();
    if (!ip.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(u"^\\d{1,3}(\\.\\d{1,3}){3}$"_s).match(ip).hasMatch())
            << ip.toStdString();
    }
}

} // namespace
