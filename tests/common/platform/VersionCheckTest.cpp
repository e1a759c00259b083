/*
 * Checks that the program and the database refuse to work together when their versions do not fit.
 * SplitPart and NormalizeAppVersion cut the version texts and are tested alone; CheckDbVersion and
 * CheckAppVersion then run against a test database whose version rows are rewritten for each case.
 * The outcome shows in several places at once: the returned value, the recorded messages, the
 * request to exit, the session's fields and a log file in the current folder. These keep their
 * state between calls, so the loops reset what they look at.
 */
#include "common/platform/AppExit.h"
#include "common/text/Gbk.h"
#include "common/platform/HisPrivate.h"
#include "common/session/Session.h"
#include "common/platform/VersionCheck.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Parts count from 1, and zero or less gives an empty text. A number past the end gives the last
// part, which is why "05.00." yields "00" for part 3: the separator at its end opens no further
// part. An empty part in the middle does count, as in "a..b".
TEST(SplitPart, CutsVersionTexts)
{
    struct Case
    {
        QString text;
        QChar separator;
        int n;
        QString expected;
    };
    const std::vector<Case> cases = {
        {u"05.00.120516.000"_s, u'.', 1, u"05"_s},
        {u"05.00.120516.000"_s, u'.', 2, u"00"_s},
        {u"05.00.120516.000"_s, u'.', 3, u"120516"_s},
        {u"05.00.120516.000"_s, u'.', 4, u"000"_s},
        {u"05.00.120516.000"_s, u'.', 5, u"000"_s}, // fewer parts: the last one
        {u"05.00.120516.000"_s, u'.', 0, u""_s},
        {u"05.00.120516.000"_s, u'.', -1, u""_s},
        {u" 05.00. "_s, u'.', 2, u"00"_s},          // trimmed, trailing separator kept
        {u"05.00."_s, u'.', 3, u"00"_s},
        {u"a..b"_s, u'.', 2, u""_s},
        {u""_s, u'.', 1, u""_s},
        {u""_s, u'.', 3, u""_s},
        {u"x<y<z"_s, u'<', 3, u"z"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitPart(c.text, c.separator, c.n), c.expected)
            << c.text.toStdString() << " " << c.n;
}

TEST(NormalizeAppVersion, KeepsThreeFieldsBeforeADash)
{
    EXPECT_EQ(NormalizeAppVersion(AppVersion), u"05.00.120516"_s);
    EXPECT_EQ(NormalizeAppVersion(u"05.00.120516.7-rc1"_s), u"05.00.120516"_s);
    // The dash cuts first and leaves "05.00". That has no third field, so SplitPart repeats the
    // last one and the result is "05.00.00".
    EXPECT_EQ(NormalizeAppVersion(u"05.00-120516"_s), u"05.00.00"_s);
    // Three empty fields still get their two dots.
    EXPECT_EQ(NormalizeAppVersion(u""_s), u".."_s);
}

// The main window asks to end while it is first shown, before the message loop runs.
TEST(ApplicationExit, DefaultHandlerEndsALoopThatStartsLater)
{
    // The default handler is in place just for this one request; the tests' own handler returns
    // before the loop runs.
    const ApplicationExitHandler testHandler =
        setApplicationExitHandler(defaultApplicationExitHandler());
    // QCoreApplication::exit does nothing while no loop is running, so the handler has to keep the
    // request until exec() starts.
    requestApplicationExit();
    setApplicationExitHandler(testHandler);
    // Should the request be lost, this ends the loop with another code.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // Five seconds at most; exit code 7 then tells a lost request from the expected 0.
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(applicationExitRequested());
}

// Both messages break off before the actual version; the cases add it together with the closing
// full stop.
const QString kDbWrong = u"数据库版本错误，软件无法运行，请联系管理员！\r\n本软件运行要求的数据库版本为："
                         "(03.00,05.00,07.00).120516，实际的数据库版本为："_s;
const QString kDbLow = u"数据库版本低，软件无法运行，请联系管理员！\r\n本软件运行要求的数据库版本为："
                       "(03.00,05.00,07.00).120516，实际的数据库版本为："_s;

class VersionCheckTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base class goes first on the way in and last on the way out, so the database is
        // there for as long as the test's own folder is current.
        DbTest::SetUp();
        m_savedCurrent = QDir::currentPath();
        ASSERT_TRUE(m_current.isValid());
        // A failed program check writes its log to the current folder, so each test gets an empty
        // one to look in.
        QDir::setCurrent(m_current.path());
    }

    void TearDown() override
    {
        QDir::setCurrent(m_savedCurrent);
        DbTest::TearDown();
    }

    void setDbVersion(const QVariant &version)
    {
        // There is no where clause, so it sets each row there is; a null value stores null. The
        // commit keeps the change from being lost in a later rollback.
        his().exec(u"update XT_DBMS00 set DBBB00 = ?"_s, {version});
        his().commit();
    }

    void setSubsystem(const QString &required, const QString &natures = u"12"_s)
    {
        // All rows go before the new one is inserted, so K is the one subsystem left.
        his().exec(u"delete from XT_YYXT00"_s);
        his().exec(u"insert into XT_YYXT00 (XTDM00, XTMC00, BMXZ00, XTBB00) values ('K', ?, ?, ?)"_s,
                   {u"库存物资管理子系统"_s, natures, required});
        his().commit();
    }

    QStringList logFiles() const
    {
        return QDir(m_current.path()).entryList({u"error*.log"_s}, QDir::Files);
    }

    QString m_savedCurrent;
    QTemporaryDir m_current;
};

// The value is the first column of the first row. No row and a null both give an empty text, so
// callers cannot tell them apart; a statement that fails gives "-1".
TEST_F(VersionCheckTest, QueryScalarGivesTextEmptyOrMinusOne)
{
    EXPECT_EQ(QueryScalar(u"select ?::text || 'b', 2"_s, {u"a"_s}), u"ab"_s);
    EXPECT_EQ(QueryScalar(u"select 1 where false"_s), QString());
    EXPECT_EQ(QueryScalar(u"select null::text"_s), QString());
    EXPECT_EQ(QueryScalar(u"select no_such_column from XT_DBMS00"_s), u"-1"_s);
    // The failure undoes only itself: the session's work goes on.
    his().exec(u"update XT_DBMS00 set DBBB00 = 'x'"_s);
    EXPECT_EQ(QueryScalar(u"select nonsense"_s), u"-1"_s);
    // PostgreSQL normally gives up the whole transaction after a failed statement. Reading "x"
    // back shows that the uncommitted update from before the failure is still there.
    EXPECT_EQ(QueryScalar(u"select DBBB00 from XT_DBMS00 limit 1"_s), u"x"_s);
}

// Ties the schema's version to the one this build demands: raising one without the other fails
// here.
TEST_F(VersionCheckTest, MigratedSchemaFitsThisBuild)
{
    EXPECT_EQ(checkValue(u"select DBBB00 from XT_DBMS00 limit 1"_s), u"05.00.120516"_s);
    EXPECT_TRUE(CheckDbVersion());
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(VersionCheckTest, DatabaseVersionCases)
{
    struct Case
    {
        QVariant version;
        QString expectedMessage; // empty: passes
    };
    const QString none;
    // The first two fields are looked up in the list and the third is then compared with "120516".
    // So "04.00.120516" is wrong whatever its build, while "05.00.120515" passes the lookup and is
    // merely low. "0,05.00" passes because that text occurs in "(03.00,05.00,07.00)", and "5.0"
    // because it occurs within "05.00".
    const std::vector<Case> cases = {
        {u"05.00.120516"_s, none},
        {u"05.00.120516.77"_s, none},       // a fourth field does not matter
        {u" 07.00.120600 "_s, none},
        {u"03.00.120516"_s, none},
        {u"05.00.120515"_s, kDbLow + u"05.00.120515。"_s},
        {u"04.00.120516"_s, kDbWrong + u"04.00.120516。"_s},
        {u"5.1.120516"_s, kDbWrong + u"5.1.120516。"_s},
        // The major version is found by a substring test ...
        {u"0,05.00.120516"_s, none},
        {u"5.00.120516"_s, none},
        {u"5.0.120516"_s, none},
        // ... and builds compare as texts: "2" comes after "120516", "1000000" before.
        {u"05.00.2"_s, none},
        {u"05.00.1000000"_s, kDbLow + u"05.00.1000000。"_s},
        // No version: the major version "." is in the list, the empty build is low.
        {QVariant(), kDbLow + u"。"_s},
        {u"05"_s, kDbWrong + u"05。"_s}, // major "05.05": the last field repeats
    };
    for (const Case &c : cases) {
        scripted().clear();
        // A request to exit stays set, so without the reset a passing row would appear to have
        // asked for one.
        resetApplicationExit();
        setDbVersion(c.version);
        const QString label = c.version.toString();
        EXPECT_EQ(CheckDbVersion(), c.expectedMessage.isEmpty()) << label.toStdString();
        EXPECT_EQ(applicationExitRequested(), !c.expectedMessage.isEmpty()) << label.toStdString();
        if (c.expectedMessage.isEmpty()) {
            EXPECT_TRUE(scripted().entries().isEmpty()) << label.toStdString();
        } else {
            ASSERT_EQ(scripted().entries().size(), 1) << label.toStdString();
            EXPECT_EQ(scripted().last().kind, ScriptedPresenter::Kind::Error);
            EXPECT_EQ(scripted().last().caption, u"警告"_s);
            EXPECT_EQ(scripted().last().text, c.expectedMessage) << label.toStdString();
        }
    }
}

// A missing row is treated like a null version: the message is the one for a low version, with
// nothing before the full stop.
TEST_F(VersionCheckTest, DatabaseWithoutVersionRowIsTooLow)
{
    his().exec(u"delete from XT_DBMS00"_s);
    his().commit();
    EXPECT_FALSE(CheckDbVersion());
    EXPECT_EQ(scripted().last().text, kDbLow + u"。"_s);
}

TEST_F(VersionCheckTest, DatabaseBeforeVersionControlIsRefused)
{
    // Without the column the version cannot even be queried, which is a different case from an
    // empty version and has a message of its own.
    his().exec(u"alter table XT_DBMS00 drop column DBBB00"_s);
    his().commit();
    setSubsystem(u"05.00.120516"_s);
    // A value that no check would set, so finding it unchanged proves that the subsystem's row was
    // not read into the session.
    session().RequiredAppVersion = u"untouched"_s;
    EXPECT_FALSE(CheckAppVersion());
    EXPECT_TRUE(applicationExitRequested());
    EXPECT_EQ(scripted().last().caption, u"警告"_s);
    EXPECT_EQ(scripted().last().text, u"本软件已升级为对数据库版本的控制\r\n请联系管理员！\r\n"_s);
    EXPECT_EQ(session().RequiredAppVersion, u"untouched"_s); // the program check did not run
    EXPECT_TRUE(logFiles().isEmpty());
}

TEST_F(VersionCheckTest, ProgramVersionCases)
{
    struct Case
    {
        QString required;
        QString flagBefore;
        bool passes;
        QString flagAfter;
    };
    // With "N" the version is checked, "Y" marks a test build and "Z" an uncontrolled one. The
    // match comes first, so it turns even "Y" into "N". Without a match "Y" passes and stays, also
    // for "5.0版", which would turn "N" into "Z". "6.0版" is no accepted old release and fails.
    const std::vector<Case> cases = {
        {u"05.00.120516"_s, u"N"_s, true, u"N"_s},
        {u"05.00.120516.000"_s, u"N"_s, true, u"N"_s},
        {u"05.00.120516.123"_s, u"N"_s, true, u"N"_s}, // any fourth field
        {u" 05.00.120516-beta "_s, u"N"_s, true, u"N"_s},
        {u"05.00.120516"_s, u"Y"_s, true, u"N"_s},     // a match ends the test-build mark
        {u"05.00.120517"_s, u"Y"_s, true, u"Y"_s},     // a test build is not checked
        {u"5.0版"_s, u"N"_s, true, u"Z"_s},            // older release: uncontrolled
        {u" 7.0版 "_s, u"N"_s, true, u"Z"_s},
        {u"5.0版"_s, u"Y"_s, true, u"Y"_s},
        {u"05.00.120517"_s, u"N"_s, false, u"N"_s},
        {u"6.0版"_s, u"N"_s, false, u"N"_s},
        {u""_s, u"N"_s, false, u"N"_s},
    };
    for (const Case &c : cases) {
        scripted().clear();
        resetApplicationExit();
        setSubsystem(c.required);
        session().TestBuildFlag = c.flagBefore;
        const std::string label = QString(c.required + u'/' + c.flagBefore).toStdString();
        EXPECT_EQ(CheckAppVersion(), c.passes) << label;
        EXPECT_EQ(session().TestBuildFlag, c.flagAfter) << label;
        // The session keeps the text as stored, blanks and suffix included; trimming is done just
        // for the comparison.
        EXPECT_EQ(session().RequiredAppVersion, c.required) << label;
        EXPECT_EQ(session().DeptNatures, u"12"_s) << label;
        EXPECT_EQ(applicationExitRequested(), !c.passes) << label;
        EXPECT_EQ(scripted().entries().size(), c.passes ? 0 : 1) << label;
    }
}

TEST_F(VersionCheckTest, WrongProgramVersionIsLoggedAndShown)
{
    setSubsystem(u" 05.01.1 "_s);
    EXPECT_FALSE(CheckAppVersion());
    // The required version appears without its blanks, but the program's own keeps its fourth
    // field, although that field plays no part in the comparison.
    const QString text = u"软件版本错误，软件无法运行，请联系管理员！\n要求的版本为:05.01.1\n"
                         "本软件版本为:05.00.120516.000\n测试信息：9"_s;
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, ScriptedPresenter::Kind::Error);
    EXPECT_EQ(scripted().last().caption, u"警告"_s);
    EXPECT_EQ(scripted().last().text, text);

    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(u"^error\\d{14}\\.log$"_s).match(files.first()).hasMatch())
        << files.first().toStdString();
    QFile log(QDir(m_current.path()).filePath(files.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds the same text as the dialog in GBK, with no line break added at the end.
    EXPECT_EQ(log.readAll(), toGbk(text));
}

TEST_F(VersionCheckTest, MissingSubsystemRowFailsUnlessTestBuild)
{
    his().exec(u"delete from XT_YYXT00"_s);
    his().commit();
    // An old value is planted to show that a missing row clears the field and does not leave the
    // previous one standing.
    session().DeptNatures = u"old"_s;
    EXPECT_FALSE(CheckAppVersion());
    EXPECT_TRUE(session().DeptNatures.isEmpty());
    EXPECT_TRUE(session().RequiredAppVersion.isEmpty());

    scripted().clear();
    // The row is still missing, yet a test build passes and shows nothing.
    session().TestBuildFlag = u"Y"_s;
    EXPECT_TRUE(CheckAppVersion());
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST(VersionErrorLogName, IsStampedToTheSecond)
{
    // Month, day, hour and the rest are padded to two digits, which gives the fourteen digits that
    // the log test's pattern expects.
    EXPECT_EQ(versionErrorLogName(QDateTime(QDate(2012, 5, 16), QTime(8, 3, 9))),
              u"error20120516080309.log"_s);
}

} // namespace
