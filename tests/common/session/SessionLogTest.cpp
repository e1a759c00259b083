/*
 * Checks how a login is recorded, closed at a change of user or logout, and handled when it cannot
 * be recorded, using real rows in a PostgreSQL test database. The fixture fills the global
 * session, RegisterSessionLog() leaves the number of its new XT_XTRZ00 row in SessionLogId, and
 * the tests read that row back by this number. Statements that prepare or break the database run
 * on his() and are committed before the call under test. Dialogs are not shown but collected in
 * scripted(), so a silent path is proved by an empty list. The logout tests build on a session
 * that is already registered.
 */
#include "common/platform/AppExit.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/SessionLog.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a known user, department and workstation. The session and the login settings are
// global objects that outlive a test, so they are filled again here instead of being trusted to
// hold defaults.
class SessionLogTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginIni() = LoginIniValues{};
        resetApplicationExit();
        SessionValues &s = session();
        s.UserId = 9001;
        s.UserName = u"张三"_s;
        s.DeptId = 201;
        s.MachineName = u"ward-pc-07"_s;
        s.LocalIP = u"10.1.2.3"_s;
    }

    void TearDown() override
    {
        // A test may switch CKTCXG on; without this reset the setting would reach tests of other
        // fixtures in the same process.
        loginIni() = LoginIniValues{};
        DbTest::TearDown();
    }

    // pg_backend_pid() names the backend of the connection that asks, so the question has to go
    // through his(), the connection whose number the login record carries.
    qint64 backendPid() { return his().scalar(u"select pg_backend_pid()"_s).toLongLong(); }

    // The column of the login record id as text, through the committed view.
    QString record(const QString &column, qint64 id)
    {
        // A column name cannot be a bound parameter, so it is spliced into the text and only the
        // id is bound. An empty QString compares equal to a null one, so comparing the result with
        // QString() does not tell NULL from empty text.
        return checkValue(u"select "_s + column + u" from XT_XTRZ00 where LSH000 = ?"_s, {id});
    }
};

// The connection step keys its session list row by the backend and its start in whole
// seconds; the note must be found whether that second was rounded or cut.
TEST_F(SessionLogTest, LoginRecordCarriesTheNoteOfThisBackend)
{
    // A backend started at second 100.7 gives 100 with floor and 101 with the cast, which rounds.
    // Below half a second both expressions give the same number.
    const QStringList serials = {
        u"floor(extract(epoch from backend_start))::bigint"_s,
        u"extract(epoch from backend_start)::bigint"_s,
    };
    for (const QString &serial : serials) {
        SCOPED_TRACE(serial.toStdString());
        // Clears the row of the previous pass, which has the same backend id and could otherwise
        // be found in place of the new one.
        his().exec(u"delete from XT_XTLJ00"_s);
        // The address and the program name are stored with blanks around them, while the note
        // expected below has neither: the parts are trimmed before they are joined.
        his().exec(u"insert into XT_XTLJ00 (IP0000, XTDM00, PROGRAM, SID000, serial, LJRQ00, LJSJ00)"
                   " select ' 10.1.2.3 ', 'K', 'wz-storeroom+库存物资管理子系统 ', pid, "_s
                   + serial + u", '20240102', '08:00:00'"
                              " from pg_stat_activity where pid = pg_backend_pid()"_s);
        // Rows of another backend, and of an earlier backend that had the same id.
        his().exec(u"insert into XT_XTLJ00 (IP0000, XTDM00, PROGRAM, SID000, serial, LJRQ00, LJSJ00)"
                   " values ('10.9.9.9', 'K', 'other', pg_backend_pid() + 1, 1, '20240103', '09:00:00'),"
                   " ('10.9.9.8', 'K', 'stale', pg_backend_pid(), 1000, '20240103', '09:00:00')"_s);
        his().commit();
        const QString expectedSerial =
            his().scalar(u"select "_s + serial + u" from pg_stat_activity where pid = pg_backend_pid()"_s)
                .toString();

        ASSERT_TRUE(RegisterSessionLog());
        const SessionValues &s = session();
        EXPECT_FALSE(his().inTransaction());
        EXPECT_EQ(record(u"BZ0000"_s, s.SessionLogId),
                  u"10.1.2.3#"_s + QString::number(backendPid()) + u':' + expectedSerial
                      + u"@wz-storeroom+库存物资管理子系统"_s);
        EXPECT_EQ(record(u"YGBH00"_s, s.SessionLogId), u"9001"_s);
        EXPECT_EQ(record(u"DLJSJ0"_s, s.SessionLogId), u"ward-pc-07"_s);
        EXPECT_EQ(record(u"XTDM00"_s, s.SessionLogId), u"K"_s);
        EXPECT_EQ(record(u"JCID00"_s, s.SessionLogId), QString::number(backendPid()));
        EXPECT_EQ(record(u"DLKS00"_s, s.SessionLogId), u"201"_s);
        EXPECT_EQ(record(u"TCRQ00"_s, s.SessionLogId), QString());
        EXPECT_EQ(s.DeptHospitalId, u"1"_s);
    }
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_FALSE(applicationExitRequested());
}

// The 150 letters alone exceed the limit, so the note must be shortened whatever the length of the
// backend id. The cut is at the end: the address in front survives.
TEST_F(SessionLogTest, NoteIsCutToOneHundredCharacters)
{
    his().exec(u"insert into XT_XTLJ00 (IP0000, XTDM00, PROGRAM, SID000, serial)"
               " select '10.1.2.3', 'K', repeat('p', 150), pid,"
               " extract(epoch from backend_start)::bigint"
               " from pg_stat_activity where pid = pg_backend_pid()"_s);
    his().commit();
    ASSERT_TRUE(RegisterSessionLog());
    const QString note = record(u"BZ0000"_s, session().SessionLogId);
    EXPECT_EQ(note.size(), 100);
    EXPECT_TRUE(note.startsWith(u"10.1.2.3#"_s));
}

TEST_F(SessionLogTest, LoginRecordWithoutSessionRowHasEmptyNote)
{
    ASSERT_TRUE(RegisterSessionLog());
    const qint64 id = session().SessionLogId;
    // Asks for NULL in SQL because record() would return equal values for NULL and empty text. The
    // missing list row costs only the note; the login itself succeeds and still stores the backend
    // id.
    EXPECT_EQ(checkCount(u"XT_XTRZ00"_s, u"LSH000 = ? and BZ0000 is null"_s, {id}), 1);
    EXPECT_EQ(record(u"JCID00"_s, id), QString::number(backendPid()));
}

TEST_F(SessionLogTest, ChangeOfUserStampsTheFirstRecordAndOpensASecond)
{
    ASSERT_TRUE(RegisterSessionLog());
    // Kept aside because the next registration replaces SessionLogId.
    const qint64 first = session().SessionLogId;

    EndSessionLog();
    session().UserId = 9002;
    ASSERT_TRUE(RegisterSessionLog());
    const qint64 second = session().SessionLogId;

    EXPECT_NE(first, second);
    EXPECT_EQ(checkCount(u"XT_XTRZ00"_s), 2);
    // The date is compared with the database clock, but the time only by its shape, since the
    // clock moves on between the stamp and this query.
    EXPECT_EQ(record(u"TCRQ00"_s, first), checkValue(u"select to_char(clock_timestamp(), 'YYYYMMDD')"_s));
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_s).match(record(u"TCSJ00"_s, first)).hasMatch());
    EXPECT_EQ(record(u"TCRQ00"_s, second), QString());
    EXPECT_EQ(record(u"YGBH00"_s, second), u"9002"_s);
    EXPECT_FALSE(his().inTransaction());
}

TEST_F(SessionLogTest, LoginRecordThatCannotBeWrittenEndsTheProgram)
{
    struct Case
    {
        const char *name;
        QString breakIt;
        QString inMessage;
    };
    // The check constraint refuses user 9001 because the number is not below 0. The sequence is
    // looked for in lower case since PostgreSQL folds unquoted names.
    const Case cases[] = {
        {"no sequence", u"drop sequence SQ_XT_XTRZ00_LSH000"_s, u"sq_xt_xtrz00_lsh000"_s},
        {"insert refused", u"alter table XT_XTRZ00 add constraint no_logins check (YGBH00 < 0)"_s,
         u"no_logins"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The damage of a case is committed, so the fixture is taken down and built again before
        // the next one. The calls stay paired with the SetUp before and the TearDown after the
        // test body.
        TearDown();
        SetUp();
        his().exec(c.breakIt);
        his().commit();

        EXPECT_FALSE(RegisterSessionLog());
        EXPECT_TRUE(applicationExitRequested());
        EXPECT_FALSE(his().inTransaction());
        EXPECT_EQ(checkCount(u"XT_XTRZ00"_s), 0);
        ASSERT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1);
        const ScriptedPresenter::Entry shown = scripted().last();
        EXPECT_EQ(shown.caption, AppTitle());
        EXPECT_TRUE(shown.text.startsWith(u"系统登陆失败！"_s)) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(c.inMessage)) << shown.text.toStdString();
        // Keeps the dialog count at 1 for the next case.
        scripted().clear();
    }
}

// Starts from a registered login at occupied workstation 7 with counter 11 open. Registration
// comes first because logout stamps the record named by SessionLogId; if it fails, the assertion
// keeps the test body from running.
class LogoutTest : public SessionLogTest
{
protected:
    void SetUp() override
    {
        SessionLogTest::SetUp();
        his().exec(u"insert into XT_SQIPDZ (JQBH00, IP0000, ZT0000) values (7, '10.1.2.3', '1')"_s);
        his().exec(u"insert into BM_CKBM00 (CKBH00, CKMC00, BMBH00, ZT0000, FLAG00)"
                   " values (11, '一号窗口', 201, '0', '1')"_s);
        his().commit();
        ASSERT_TRUE(RegisterSessionLog());
        session().MachineNo = u"7"_s;
        session().CounterNo = u"11"_s;
        session().CounterName = u"一号窗口"_s;
        session().CounterState = u"0"_s;
    }
};

TEST_F(LogoutTest, StampsFreesTheWorkstationAndClosesTheCounterOnlyWhenConfigured)
{
    struct Case
    {
        QString cktcxg;
        QString counterNo;
        QString counterAfter;
        int logRows;
        QString stateAfter;
    };
    // Only an upper-case Y together with a counter number closes the counter: the row goes from 0
    // to 2, one log row appears and the session says 2. Otherwise the row stays 0, nothing is
    // logged and the session says 3.
    const Case cases[] = {
        {u"Y"_s, u"11"_s, u"2"_s, 1, u"2"_s},
        {u"0"_s, u"11"_s, u"0"_s, 0, u"3"_s},
        {u"y"_s, u"11"_s, u"0"_s, 0, u"3"_s},
        {u"Y"_s, QString(), u"0"_s, 0, u"3"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.cktcxg + u'/' + c.counterNo).toStdString());
        // The cases share one login record and one counter, so stamps, states and log rows are put
        // back first; a stamp left by the previous case would satisfy the checks below.
        check().exec(u"update XT_SQIPDZ set ZT0000 = '1'"_s);
        check().exec(u"update BM_CKBM00 set ZT0000 = '0'"_s);
        check().exec(u"update XT_XTRZ00 set TCRQ00 = null, TCSJ00 = null"_s);
        check().exec(u"delete from XT_XTCZRZ"_s);
        loginIni().CKTCXG = c.cktcxg;
        session().CounterNo = c.counterNo;

        LogoutSession();

        const qint64 id = session().SessionLogId;
        EXPECT_NE(record(u"TCRQ00"_s, id), QString());
        EXPECT_NE(record(u"TCSJ00"_s, id), QString());
        EXPECT_EQ(checkValue(u"select ZT0000 from XT_SQIPDZ where JQBH00 = 7"_s), u"0"_s);
        EXPECT_EQ(checkValue(u"select ZT0000 from BM_CKBM00 where CKBH00 = 11"_s), c.counterAfter);
        EXPECT_EQ(checkCount(u"XT_XTCZRZ"_s), c.logRows);
        EXPECT_EQ(session().CounterState, c.stateAfter);
        EXPECT_FALSE(his().inTransaction());
    }
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(LogoutTest, CounterChangeIsWrittenToTheOperationLog)
{
    loginIni().CKTCXG = u"Y"_s;
    LogoutSession();
    ASSERT_EQ(checkCount(u"XT_XTCZRZ"_s), 1);
    EXPECT_EQ(checkValue(u"select CZNR00 from XT_XTCZRZ"_s),
              u"XTDM:K 操作员:张三 操作员机器ip:10.1.2.3 操作内容：窗口11状态->2"_s);
    // concat_ws drops a NULL together with its separator, so an unfilled column would shorten the
    // text and be noticed.
    EXPECT_EQ(checkValue(u"select concat_ws('|', CZTable, CZLX00, CZRYBM, DATAID) from XT_XTCZRZ"_s),
              u"BM_CKBM00|1|9001|11"_s);
}

// A failing step is rolled back without a word and the later steps still run.
TEST_F(LogoutTest, FailingStepIsSilentAndTheRestGoesOn)
{
    loginIni().CKTCXG = u"Y"_s;
    // The session holds the number as text, so a value that does not match the numeric JQBH00 can
    // be set to spoil the workstation step.
    session().MachineNo = u"not-a-number"_s;
    his().exec(u"drop sequence SQ_XT_XTCZRZ_ID0000"_s);
    his().commit();

    LogoutSession();

    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_FALSE(his().inTransaction());
    EXPECT_NE(record(u"TCRQ00"_s, session().SessionLogId), QString());
    EXPECT_EQ(checkValue(u"select ZT0000 from XT_SQIPDZ where JQBH00 = 7"_s), u"1"_s);
    // The counter is closed although its log row could not be numbered, so the change of state
    // does not depend on the logging.
    EXPECT_EQ(checkValue(u"select ZT0000 from BM_CKBM00 where CKBH00 = 11"_s), u"2"_s);
}

} // namespace
