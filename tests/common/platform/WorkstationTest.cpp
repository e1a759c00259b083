/*
 * Exercises CheckWorkstation and IsProcessRunning against a test database, a scripted presenter
 * and real processes. The fixture fixes the local address and the logged-in user, and its helpers
 * insert registration, parameter and counter rows. A test then calls CheckWorkstation and compares
 * three results: the session fields, the counter rows and log texts in the database, and the
 * messages shown. Session, ini values and tables carry over from one call to the next, so the
 * table-driven loops reset what the previous pass changed. Counter states run through it all: '0'
 * working, '1' idle, '2' closed, and "3" in the session when there is no counter.
 */
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/platform/Workstation.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

const QString kIp = u"10.1.2.3"_s;
// Contains the address from kIp written out, so the two constants must change together.
const QString kRefusal = u"本机10.1.2.3无权在该部门操作该系统！"_s;

// Gives each test a known user in department 201 at a fixed address. Counters added with the
// default department therefore belong to the user's own department.
class WorkstationTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginIni() = LoginIniValues{};
        // setLocalIpSource hands back the source it replaces, which TearDown needs to put the old
        // one back. Without the replacement the results would depend on the network of the machine
        // running the tests.
        m_previousSource = setLocalIpSource([] { return kIp; });
        SessionValues &s = session();
        s.UserId = 9001;
        s.UserName = u"张三"_s;
        s.DeptId = 201;
    }

    void TearDown() override
    {
        // Undoes the process-wide changes before the base class tears down, so that neither the
        // fixed address nor ini values set by a test reach the next one.
        setLocalIpSource(m_previousSource);
        loginIni() = LoginIniValues{};
        DbTest::TearDown();
    }

    // The row starts with ZT0000 '0'. A successful CheckWorkstation turns it into '1', which
    // RegistrationRequirement verifies.
    void registerWorkstation(qint64 machineNo = 7)
    {
        check().exec(u"insert into XT_SQIPDZ (JQBH00, IP0000, ZT0000) values (?, ?, '0')"_s,
                     {machineNo, kIp});
    }
    // Only inserts, so a loop that sets the same name again has to empty XT_XTCS00 first.
    void setParameter(const QString &name, const QString &value)
    {
        check().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"_s, {name, value});
    }
    // Without a machine, JQBH00 is bound as a typed null rather than 0, so the counter belongs to
    // no machine. The flag defaults to '1'; a counter with a null flag is not offered.
    void addCounter(qint64 no, const QString &name, const QString &state, qint64 dept = 201,
                    std::optional<qint64> machine = std::nullopt, const QString &flag = u"1"_s)
    {
        check().exec(u"insert into BM_CKBM00 (CKBH00, CKMC00, BMBH00, ZT0000, FLAG00, JQBH00)"
                     " values (?, ?, ?, ?, ?, ?)"_s,
                     {no, name, dept, state, flag,
                      machine ? QVariant(*machine) : QVariant(QMetaType::fromType<qint64>())});
    }
    QString counterState(qint64 no)
    {
        return checkValue(u"select ZT0000 from BM_CKBM00 where CKBH00 = ?"_s, {no});
    }
    // Ordered by CZID00, so tests can compare the order in which entries were written, not just
    // their content.
    QStringList logTexts()
    {
        QStringList texts;
        QSqlQuery q = check().select(u"select CZNR00 from XT_XTCZRZ order by CZID00"_s);
        while (q.next())
            texts << q.value(0).toString();
        return texts;
    }
    // Builds the expected log entry for the user and address from SetUp. For counter 12 going from
    // "2" to "0" the text ends in 窗口12状态2->0.
    QString logText(const QString &counter, const QString &from, const QString &to)
    {
        return u"XTDM:K 操作员:张三 操作员机器ip:10.1.2.3 操作内容：窗口"_s + counter + u"状态"_s
               + from + u"->"_s + to;
    }

    LocalIpSource m_previousSource;
};

// An unregistered machine is refused only when the parameter is Y, with surrounding blanks
// ignored, so " Y " refuses as well. The machine number is "0" when unregistered and the
// registered number as text otherwise, here "7".
TEST_F(WorkstationTest, RegistrationRequirement)
{
    struct Case
    {
        const char *name;
        bool registered;
        // nullopt means that no parameter row exists at all, which is a different case from a row
        // holding N.
        std::optional<QString> parameter;
        bool allowed;
        QString machineNo;
    };
    const Case cases[] = {
        {"unregistered, no parameter", false, std::nullopt, true, u"0"_s},
        {"unregistered, not required", false, u"N"_s, true, u"0"_s},
        {"unregistered, required", false, u"Y"_s, false, u"0"_s},
        {"unregistered, required with blanks", false, u" Y "_s, false, u"0"_s},
        {"registered, required", true, u"Y"_s, true, u"7"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check().exec(u"delete from XT_SQIPDZ"_s);
        check().exec(u"delete from XT_XTCS00"_s);
        if (c.registered)
            registerWorkstation();
        if (c.parameter)
            setParameter(u"XT_SQIPDZ"_s, *c.parameter);
        scripted().clear();

        EXPECT_EQ(CheckWorkstation(), c.allowed);
        EXPECT_EQ(session().LocalIP, kIp);
        EXPECT_EQ(session().MachineNo, c.machineNo);
        if (c.allowed) {
            EXPECT_TRUE(scripted().entries().isEmpty());
        } else {
            ASSERT_EQ(scripted().entries().size(), 1);
            EXPECT_EQ(scripted().last().kind, Kind::Error);
            EXPECT_EQ(scripted().last().text, kRefusal);
        }
        if (c.registered) {
            EXPECT_EQ(checkValue(u"select ZT0000 from XT_SQIPDZ where JQBH00 = 7"_s), u"1"_s);
        }
        // Holds for refusals too: no path may return with a transaction still open.
        EXPECT_FALSE(his().inTransaction());
    }
}

// A workstation whose registration cannot be looked up is let in only where the
// hospital does not require registration, and then nothing more is done.
TEST_F(WorkstationTest, FailedLookupRefusesWhereRegistrationIsRequired)
{
    registerWorkstation();
    addCounter(11, u"一号窗口"_s, u"1"_s);
    // With the column renamed the table still exists, but looking up the address fails with a
    // database error instead of finding no row.
    check().exec(u"alter table XT_SQIPDZ rename column IP0000 to IPDZ00"_s);

    for (const QString &parameter : {u"N"_s, u"Y"_s}) {
        SCOPED_TRACE(parameter.toStdString());
        check().exec(u"delete from XT_XTCS00"_s);
        setParameter(u"XT_SQIPDZ"_s, parameter);
        scripted().clear();
        // Emptied so that the check below shows the failed lookup stored nothing. An unregistered
        // machine would have received "0" here.
        session().MachineNo.clear();

        const bool allowed = CheckWorkstation();
        EXPECT_EQ(allowed, parameter != u"Y"_s);
        EXPECT_EQ(session().MachineNo, QString());
        EXPECT_EQ(session().CounterNo, QString());
        EXPECT_EQ(counterState(11), u"1"_s);
        EXPECT_EQ(checkCount(u"XT_XTCZRZ"_s), 0);
        if (allowed) {
            EXPECT_TRUE(scripted().entries().isEmpty());
        } else {
            // A failed lookup is reported as an ErrorDialog whose details carry the database
            // message, whereas a machine that is merely unregistered gets a plain Error with the
            // same text.
            ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1);
            EXPECT_EQ(scripted().last().text, kRefusal);
            EXPECT_TRUE(scripted().last().details.contains(u"ip0000"_s))
                << scripted().last().details.toStdString();
        }
    }
}

// Counter 11 is in department 202 and counter 12 has no flag, so neither qualifies. The login
// still succeeds, without touching the counters or writing a log entry.
TEST_F(WorkstationTest, DepartmentWithoutCountersLeavesNoCounter)
{
    addCounter(11, u"一号窗口"_s, u"1"_s, 202);
    addCounter(12, u"无类别窗口"_s, u"1"_s, 201, std::nullopt, QString());
    session().CounterNo = QString();
    // Stale values on purpose: the check has to clear the name and set the state to "3", not just
    // leave the fields alone.
    session().CounterName = u"旧名"_s;
    session().CounterState = u"1"_s;

    EXPECT_TRUE(CheckWorkstation());
    EXPECT_EQ(session().CounterNo, QString());
    EXPECT_EQ(session().CounterName, QString());
    EXPECT_EQ(session().CounterState, u"3"_s);
    EXPECT_EQ(counterState(11), u"1"_s);
    EXPECT_EQ(counterState(12), u"1"_s);
    EXPECT_EQ(checkCount(u"XT_XTCZRZ"_s), 0);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// The preferred number MRCKBH comes first, then the counter tied to this machine, then the highest
// state. With no preference and no registration, 12 wins with '2'; registering machine 7 moves the
// choice to 13 although its state is lower.
TEST_F(WorkstationTest, ChoiceOfCounter)
{
    struct Case
    {
        const char *name;
        QString preferred;
        bool registered;
        QString chosen;
    };
    // 11 idle '1', 12 closed '2', 13 idle '1' belonging to machine 7.
    const Case cases[] = {
        {"highest state first", u"0"_s, false, u"12"_s},
        {"the machine's own counter", u"0"_s, true, u"13"_s},
        {"the preferred counter above all", u"11"_s, true, u"11"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check().exec(u"delete from BM_CKBM00"_s);
        check().exec(u"delete from XT_SQIPDZ"_s);
        check().exec(u"delete from XT_XTCZRZ"_s);
        addCounter(11, u"一号窗口"_s, u"1"_s);
        addCounter(12, u"二号窗口"_s, u"2"_s);
        addCounter(13, u"三号窗口"_s, u"1"_s, 201, 7);
        if (c.registered)
            registerWorkstation();
        loginIni().MRCKBH = c.preferred;
        // The counter of the previous pass would otherwise count as the one already in use and
        // influence the choice.
        session().CounterNo.clear();
        session().CounterState = u"3"_s;

        EXPECT_TRUE(CheckWorkstation());
        EXPECT_EQ(session().CounterNo, c.chosen);
        EXPECT_EQ(session().CounterState, u"0"_s);
        EXPECT_EQ(counterState(c.chosen.toLongLong()), u"0"_s);
        // The log names the state before opening: counter 12 starts at '2', the other two at '1'.
        const QString before = c.chosen == u"12"_s ? u"2"_s : u"1"_s;
        EXPECT_EQ(logTexts(), QStringList{logText(c.chosen, before, u"0"_s)});
        EXPECT_EQ(checkValue(u"select concat_ws('|', CZTable, CZLX00, CZRYBM, DATAID) from XT_XTCZRZ"_s),
                  u"BM_CKBM00|1|9001|"_s + c.chosen);
    }
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// A second login with unchanged settings must return to the same counter without a question, a
// state change or a second log entry.
TEST_F(WorkstationTest, LoggingInAgainKeepsTheCounterAndAsksNothing)
{
    addCounter(11, u"一号窗口"_s, u"1"_s);
    addCounter(12, u"二号窗口"_s, u"2"_s);
    ASSERT_TRUE(CheckWorkstation());
    ASSERT_EQ(session().CounterNo, u"12"_s);
    ASSERT_EQ(counterState(12), u"0"_s);
    // With Y a change of counter closes the one left behind. Setting it here shows that a counter
    // which is kept is not closed.
    loginIni().CKTCXG = u"Y"_s;

    // 11 ('1') now sorts above the working 12 by state; the previous counter wins.
    EXPECT_TRUE(CheckWorkstation());
    EXPECT_EQ(session().CounterNo, u"12"_s);
    EXPECT_EQ(session().CounterName, u"二号窗口"_s);
    EXPECT_EQ(session().CounterState, u"0"_s);
    EXPECT_EQ(counterState(11), u"1"_s);
    EXPECT_EQ(logTexts().size(), 1);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// SetUp performs a real login, so the session and the database agree that 12 is in state '0'.
// Leaving a working counter is what triggers the question; OpeningModeAndSubsystem leaves an idle
// one and is asked nothing.
class CounterChangeTest : public WorkstationTest
{
protected:
    // A first login working at counter 12; the next one prefers counter 11.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        addCounter(11, u"一号窗口"_s, u"1"_s);
        addCounter(12, u"二号窗口"_s, u"2"_s);
        ASSERT_TRUE(CheckWorkstation());
        ASSERT_EQ(session().CounterNo, u"12"_s);
        // Drops the entry of the first login so that the tests see only what the second one
        // writes.
        check().exec(u"delete from XT_XTCZRZ"_s);
        loginIni().MRCKBH = u"11"_s;
    }
};

// Answering no makes CheckWorkstation return false and leaves everything as it was: 12 stays in
// the session and working, 11 stays idle, and nothing is logged, even though closing is
// configured.
TEST_F(CounterChangeTest, NoKeepsThePreviousCounter)
{
    loginIni().CKTCXG = u"Y"_s;
    scripted().answer({false});

    EXPECT_FALSE(CheckWorkstation());

    ASSERT_EQ(scripted().count(Kind::Question), 1);
    EXPECT_EQ(scripted().last().text, u"请确认该窗口已退出工作！"_s);
    // The caption names the counter being left, 12, not the preferred one.
    EXPECT_EQ(scripted().last().caption, u"二号窗口可能还在工作中！"_s);
    EXPECT_EQ(session().CounterNo, u"12"_s);
    EXPECT_EQ(session().CounterName, u"二号窗口"_s);
    EXPECT_EQ(session().CounterState, u"0"_s);
    EXPECT_EQ(counterState(11), u"1"_s);
    EXPECT_EQ(counterState(12), u"0"_s);
    EXPECT_EQ(checkCount(u"XT_XTCZRZ"_s), 0);
}

// After a yes, 11 goes from '1' to '0'. CKTCXG then decides about 12: Y takes it from '0' to '2'
// with a second log entry after the opening one, while "0" leaves it working and unlogged.
TEST_F(CounterChangeTest, YesOpensTheNewCounterAndClosesThePreviousWhenConfigured)
{
    struct Case
    {
        QString cktcxg;
        QString previousAfter;
        QStringList log;
    };
    const Case cases[] = {
        {u"Y"_s, u"2"_s, {logText(u"11"_s, u"1"_s, u"0"_s), logText(u"12"_s, u"0"_s, u"2"_s)}},
        {u"0"_s, u"0"_s, {logText(u"11"_s, u"1"_s, u"0"_s)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cktcxg.toStdString());
        // Restores the state SetUp left behind, 11 idle and 12 working, because the previous pass
        // has opened 11 and perhaps closed 12.
        check().exec(u"update BM_CKBM00 set ZT0000 = case CKBH00 when 11 then '1' else '0' end"_s);
        check().exec(u"delete from XT_XTCZRZ"_s);
        session().CounterNo = u"12"_s;
        session().CounterName = u"二号窗口"_s;
        session().CounterState = u"0"_s;
        loginIni().CKTCXG = c.cktcxg;
        scripted().clear();
        scripted().answer({true});

        EXPECT_TRUE(CheckWorkstation());
        EXPECT_EQ(scripted().count(Kind::Question), 1);
        EXPECT_EQ(session().CounterNo, u"11"_s);
        EXPECT_EQ(session().CounterName, u"一号窗口"_s);
        EXPECT_EQ(session().CounterState, u"0"_s);
        EXPECT_EQ(counterState(11), u"0"_s);
        EXPECT_EQ(counterState(12), c.previousAfter);
        EXPECT_EQ(logTexts(), c.log);
        EXPECT_FALSE(his().inTransaction());
    }
}

// The parameter YF_CKJRZTXG and the subsystem code decide whether the chosen counter is opened. A
// missing row acts like Y; M opens for K but not for R or 2; N does not open. Counter 11 becomes
// the session's counter in all these cases, opened or not.
TEST_F(WorkstationTest, OpeningModeAndSubsystem)
{
    struct Case
    {
        std::optional<QString> mode;
        QString sysCode;
        bool opens;
        bool closesPrevious;
    };
    const Case cases[] = {
        {std::nullopt, u"K"_s, true, true}, {u"Y"_s, u"K"_s, true, true},
        {u"Y"_s, u"R"_s, true, true},       {u"M"_s, u"K"_s, true, true},
        {u"M"_s, u"R"_s, false, false},     {u"M"_s, u"2"_s, false, false},
        {u"N"_s, u"K"_s, false, true},
    };
    loginIni().CKTCXG = u"Y"_s;
    addCounter(11, u"一号窗口"_s, u"1"_s);
    addCounter(12, u"二号窗口"_s, u"1"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.mode.value_or(u"<none>"_s) + u'/' + c.sysCode).toStdString());
        check().exec(u"delete from XT_XTCS00"_s);
        check().exec(u"update BM_CKBM00 set ZT0000 = '1'"_s);
        if (c.mode)
            setParameter(u"YF_CKJRZTXG"_s, *c.mode);
        // Previously at 12 (idle), so no question; 11 is chosen as the preferred one.
        session().SysCode = c.sysCode;
        session().CounterNo = u"12"_s;
        session().CounterName = u"二号窗口"_s;
        session().CounterState = u"1"_s;
        loginIni().MRCKBH = u"11"_s;

        EXPECT_TRUE(CheckWorkstation());
        EXPECT_EQ(session().CounterNo, u"11"_s);
        EXPECT_EQ(counterState(11), c.opens ? u"0"_s : u"1"_s);
        EXPECT_EQ(session().CounterState, c.opens ? u"0"_s : u"1"_s);
        // Closing does not follow from opening. Under N, 11 stays '1' while 12 still goes to '2';
        // under M with R or 2 both stay '1'.
        EXPECT_EQ(counterState(12), c.closesPrevious ? u"2"_s : u"1"_s);
    }
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// The missing sequence stands for a log that cannot be written. The counter must still be opened,
// with no message shown and no transaction left behind.
TEST_F(WorkstationTest, OperationLogErrorsAreIgnored)
{
    check().exec(u"drop sequence SQ_XT_XTCZRZ_ID0000"_s);
    addCounter(11, u"一号窗口"_s, u"1"_s);

    EXPECT_TRUE(CheckWorkstation());
    EXPECT_EQ(counterState(11), u"0"_s);
    EXPECT_EQ(session().CounterState, u"0"_s);
    EXPECT_FALSE(his().inTransaction());
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// The test program itself serves as the running process, so no helper has to be started.
TEST(IsProcessRunning, FindsThisProgramByNameOrPathInAnyCase)
{
    const QString path = QCoreApplication::applicationFilePath();
    const QString name = QFileInfo(path).fileName();
    EXPECT_TRUE(IsProcessRunning(name.toLower()));
    EXPECT_TRUE(IsProcessRunning(name.toUpper()));
    EXPECT_TRUE(IsProcessRunning(path));
    EXPECT_TRUE(IsProcessRunning(path.toUpper()));
    EXPECT_FALSE(IsProcessRunning(u"no-such-program-4711.exe"_s));
    // The file name matches this program but the folder does not, so a path has to match as a
    // whole and not just by its last part.
    EXPECT_FALSE(IsProcessRunning(u"/no/such/folder/"_s + name));
    EXPECT_FALSE(IsProcessRunning(QString()));
}

// Searches in lower case for a program whose folder and file name are upper case. A renamed copy
// of sleep provides such a process.
TEST(IsProcessRunning, FindsAProgramStartedFromAnUpperCasePath)
{
    const QString sleep = QStandardPaths::findExecutable(u"sleep"_s);
    ASSERT_FALSE(sleep.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(u"YBJK"_s);
    const QString program = dir.path() + u"/YBJK/YYSFJK.EXE"_s;
    ASSERT_TRUE(QFile::copy(sleep, program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Checked before the start, so that the later match can only come from the process started
    // here.
    EXPECT_FALSE(IsProcessRunning(u"yysfjk.exe"_s));
    // Declared after dir and therefore destroyed first: if an assertion returns early, the program
    // is ended before its folder is removed.
    QProcess process;
    process.start(program, {u"30"_s});
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_TRUE(IsProcessRunning(u"yysfjk.exe"_s));
    EXPECT_TRUE(IsProcessRunning(program.toLower()));
    // The name has to match completely; leaving out the extension is not enough.
    EXPECT_FALSE(IsProcessRunning(u"yysfjk"_s));
    process.kill();
    // kill() does not wait for the process to end. Without this wait the last check could still
    // find it in the process list.
    process.waitForFinished();
    EXPECT_FALSE(IsProcessRunning(u"yysfjk.exe"_s));
}

} // namespace
