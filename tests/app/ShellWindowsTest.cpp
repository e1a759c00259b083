// The skin window, the about box and the switch between the live and the query database.
#include "app/TFrmZSKYCXKQH.h"
#include "app/TfrmAbout.h"
#include "app/TfrmSetSkin.h"
#include "common/platform/AppExit.h"
#include "common/text/Gbk.h"
#include "common/session/LoginIni.h"
#include "common/platform/ProgramLauncher.h"
#include "support/RecordingLauncher.h"
#include "common/session/Session.h"
#include "common/session/SessionLog.h"
#include "common/widgets/HisPublicWidgets.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// Creates the parent folder first, because QFile::open does not create folders. The file is closed
// and flushed when f goes out of scope, so its content is on disk when the helper returns. A
// failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A file that cannot be opened gives empty bytes, just as an empty file does, so compare the
// result with text that is not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ShellWindowsTest : public DbTest
{
protected:
    // User 1 is the user whose row storedSkin reads. The restart request outlives a single test,
    // so one left over from an earlier test is dropped here.
    void SetUp() override
    {
        DbTest::SetUp();
        session().UserId = 1;
        ResetRestartRequest();
    }
    // The style sheet and the login values belong to the whole process. Left in place, they would
    // colour the next test's windows or change the server it finds.
    void TearDown() override
    {
        qApp->setStyleSheet({});
        loginIni() = LoginIniValues{};
        ResetRestartRequest();
        DbTest::TearDown();
    }

    // Joins value and remark with a bar so that one comparison covers both, as in "银灰.skn|系统皮肤".
    QString storedSkin()
    {
        return checkValue(u"select concat(VALUE0, '|', BZ0000) from XT_YHCS00"
                          " where YGBH00 = 1 and NAME00 = 'SYSTEMSKIN'"_s);
    }
};

} // namespace

TEST_F(ShellWindowsTest, TheSkinListShowsAtOnceAndOKStoresTheChoice)
{
    writeFile(programDir() + u"skins/银灰.skn"_s, "QPushButton { color: #123456; }");
    writeFile(programDir() + u"skins/a.skn"_s, "QLabel { color: #654321; }");
    writeFile(programDir() + u"skins/notes.txt"_s, "not a skin");
    // The list starts with "无", leaves out notes.txt and puts a.skn before 银灰.skn, although the
    // files were written the other way round.
    EXPECT_EQ(SkinNames(programDir() + u"skins/"_s),
              QStringList({u"无"_s, u"a.skn"_s, u"银灰.skn"_s}));

    {
        TfrmSetSkin w;
        EXPECT_EQ(w.windowTitle(), u"皮肤设置"_s);
        EXPECT_EQ(w.ComboBox1()->currentText(), u"无"_s); // nothing stored yet
        w.ComboBox1()->setCurrentIndex(w.ComboBox1()->findText(u"银灰.skn"_s));
        // The skin is applied by the change of selection alone; OK has not been clicked yet and
        // only stores the choice.
        EXPECT_TRUE(qApp->styleSheet().contains(u"#123456"_s));
        w.BitBtn2Click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(storedSkin(), u"银灰.skn|系统皮肤"_s);

    // Tried and cancelled: the look stays for the session, the stored choice does not move.
    {
        TfrmSetSkin w;
        EXPECT_EQ(w.ComboBox1()->currentText(), u"银灰.skn"_s);
        w.ComboBox1()->setCurrentIndex(w.ComboBox1()->findText(u"a.skn"_s));
        EXPECT_TRUE(qApp->styleSheet().contains(u"#654321"_s));
        w.BitBtn1Click();
    }
    EXPECT_EQ(storedSkin(), u"银灰.skn|系统皮肤"_s);
    // The style sheet still holds a.skn's #654321 here, so #123456 can only come from the stored
    // choice being loaded again.
    ApplyUserSkin(); // the next login
    EXPECT_TRUE(qApp->styleSheet().contains(u"#123456"_s));

    // "无" takes the look away.
    {
        // The window opens on the stored 银灰.skn, so index 0 is a real change of selection. It is
        // closed with neither button, which leaves 银灰.skn stored for the next step.
        TfrmSetSkin w;
        w.ComboBox1()->setCurrentIndex(0);
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
    }

    // A stored skin whose file is gone shows "无"; OK stores "无".
    QFile::remove(programDir() + u"skins/银灰.skn"_s);
    TfrmSetSkin gone;
    EXPECT_EQ(gone.ComboBox1()->currentText(), u"无"_s);
    gone.BitBtn2Click();
    EXPECT_EQ(storedSkin(), u"无|系统皮肤"_s);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

TEST_F(ShellWindowsTest, SkinNamesFromTheDatabaseNeverLeaveTheSkinsFolder)
{
    // The file exists and has a colour of its own, so the style sheet would show it if it were
    // applied. The check after the loop covers all three names at once.
    writeFile(programDir() + u"outside.skn"_s, "QLabel { color: #abcdef; }");
    for (const QString &name : {u"../outside.skn"_s, u"/etc/passwd"_s, u".hidden"_s})
        EXPECT_FALSE(ApplySkin(name)) << name.toStdString();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(ShellWindowsTest, TheAboutBoxShowsVersionsHospitalAndServer)
{
    SessionValues &s = session();
    s.DeptHospitalId = u"1"_s;
    s.HospitalName = u"测试市第一人民医院"_s;
    s.DbHostName = u"/run/wz"_s;
    s.DbInstanceName = u"wz_storeroom"_s;
    s.RequiredAppVersion = u"05.00.120516.000"_s;
    s.TestBuildFlag = u"Y"_s;
    {
        // The labels are read straight after construction, without show(), so the constructor has
        // to fill them. A change to the session needs a new box, as further down.
        TfrmAbout box;
        EXPECT_EQ(box.windowTitle(), u"关于..."_s);
        EXPECT_EQ(box.valueLabel(u"lblSystem"_s)->text(), u"库存物资管理子系统"_s);
        EXPECT_EQ(box.valueLabel(u"lblVerSJXTBB"_s)->text(), u"【05.00.120516.000】"_s);
        EXPECT_EQ(box.valueLabel(u"lblVer"_s)->text(), QString());
        EXPECT_EQ(box.valueLabel(u"lbHID"_s)->text(), u"1"_s);
        EXPECT_EQ(box.valueLabel(u"lbHName"_s)->text(), u"测试市第一人民医院"_s);
        EXPECT_EQ(box.valueLabel(u"lbServerName"_s)->text(), u"/run/wz"_s);
        EXPECT_EQ(box.valueLabel(u"lbInstance"_s)->text(), u"wz_storeroom"_s);
        EXPECT_EQ(box.valueLabel(u"lblDBVer"_s)->text(), u"〖05.00.120516〗"_s);
        EXPECT_EQ(box.Label12()->text(), u"测试版本，仅供测试！"_s);
    }
    // With 05.00.120516.000 lblVer was empty; with this version it shows the value in brackets.
    // The flag "Z" likewise brings a different notice from "Y".
    s.RequiredAppVersion = u"05.00.130101.000"_s;
    s.TestBuildFlag = u"Z"_s;
    // Without this table the box must still open, showing 〖-1〗 as the database version instead of
    // failing.
    his().exec(u"drop table XT_DBMS00 cascade"_s);
    his().commit();
    TfrmAbout box;
    EXPECT_EQ(box.valueLabel(u"lblVer"_s)->text(), u"〖05.00.130101.000〗"_s);
    EXPECT_EQ(box.valueLabel(u"lblDBVer"_s)->text(), u"〖-1〗"_s);
    EXPECT_EQ(box.Label12()->text(), u"非受控版本，尽快更新！"_s);
}

TEST_F(ShellWindowsTest, TheDatabaseSwitchWarnsWhereThereIsNothingToSwitchTo)
{
    // The flag live picks the target: true takes zsk, false takes cxk. The name N marks a database
    // that is not defined, and current is the server in use.
    struct Case
    {
        bool live;
        QString zsk, cxk, current;
        QString warning;
    };
    // Rows one and two have a target of N. In rows three and four the target equals the current
    // server, such as l/db and l/db. Only the last row switches, from l/db to q/db.
    const Case cases[] = {
        {true, u"N"_s, u"q/db"_s, u"l/db"_s, u"您没有定义正式库，无法切换!"_s},
        {false, u"l/db"_s, u"N"_s, u"l/db"_s, u"您没有定义查询库，无法切换!"_s},
        {true, u"l/db"_s, u"q/db"_s, u"l/db"_s, u"您当前使用的已经是正式库，无需切换!"_s},
        {false, u"l/db"_s, u"q/db"_s, u"q/db"_s, u"您当前使用的已经是查询库，无需切换!"_s},
        {false, u"l/db"_s, u"q/db"_s, u"l/db"_s, QString()},
    };
    for (const Case &c : cases) {
        LoginIniValues ini;
        ini.ZSKSERVERNAME = c.zsk;
        ini.CXKSERVERNAME = c.cxk;
        const DbSwitchTarget t = dbSwitchTarget(c.live, ini, c.current);
        EXPECT_EQ(t.warning, c.warning);
        // A warning and a server name exclude each other. The last row has no warning and live is
        // false, so q/db is expected.
        EXPECT_EQ(t.serverName, c.warning.isEmpty() ? (c.live ? c.zsk : c.cxk) : QString());
    }

    // The same refusal through the window: it shows the warning, stays open and asks for neither
    // exit nor restart.
    loginIni().ZSKSERVERNAME = u"N"_s;
    TFrmZSKYCXKQH w;
    w.show();
    w.Button1Click();
    EXPECT_EQ(scripted().texts(), QStringList({u"您没有定义正式库，无法切换!"_s}));
    EXPECT_EQ(scripted().last().kind, Kind::Warning);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(applicationExitRequested());
    EXPECT_FALSE(RestartRequested());
}

TEST_F(ShellWindowsTest, TheDatabaseSwitchRewritesOnlyTheServerAndRestartsTheProgram)
{
    const QString path = programDir() + u"Login.INI"_s;
    // SERVERNAME is also the tail of the two keys after it, and the text has a comment, a blank
    // line and a second section. Comparing the whole file later shows that all of this survives
    // the rewrite.
    const QString original = u"; 本机设置\r\n[MAIN]\r\nSERVERNAME=/run/live/wz\r\n"
                             "ZSKSERVERNAME=/run/live/wz\r\nCXKSERVERNAME=/run/query/wz\r\n"
                             "USERNAME=vj_Hospital\r\n\r\n[OTHER]\r\nMRCKBH=3\r\n"_s;
    writeFile(path, toGbk(original));
    LoadLoginIni();
    ASSERT_EQ(session().ServerName, u"/run/live/wz"_s);
    session().MachineName = u"store-pc-01"_s;
    ASSERT_TRUE(RegisterSessionLog());
    // Kept in a local so that the log record can still be found after the switch, whatever the
    // session holds by then.
    const qint64 record = session().SessionLogId;

    // Must exist before the restart runs, so that the start is recorded and no second program is
    // launched.
    RecordingLauncher launcher;
    TFrmZSKYCXKQH w;
    w.show();
    w.Button2Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();
    EXPECT_TRUE(applicationExitRequested());
    EXPECT_NE(checkValue(u"select TCRQ00 from XT_XTRZ00 where LSH000 = ?"_s, {record}), QString());
    QString expected = original;
    // The pattern runs on into the next line's ZSK, so it matches the plain SERVERNAME line only.
    // The ZSKSERVERNAME line has the same value but is followed by CXK.
    expected.replace(u"SERVERNAME=/run/live/wz\r\nZSK"_s, u"SERVERNAME=/run/query/wz\r\nZSK"_s);
    EXPECT_EQ(fromGbk(readFile(path)), expected);

    // The new copy starts only when this one has ended.
    EXPECT_TRUE(RestartRequested());
    EXPECT_TRUE(launcher.starts.isEmpty());
    // Carrying out the restart also uses up the request, as the last check shows. The recorded
    // start has the program path, an empty middle part and the program folder.
    EXPECT_TRUE(RunRequestedRestart());
    EXPECT_EQ(launcher.starts,
              QStringList({QCoreApplication::applicationFilePath() + u"||"_s
                           + QCoreApplication::applicationDirPath()}));
    EXPECT_FALSE(RestartRequested());
}
