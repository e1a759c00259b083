// The change of user: the switch-user window on its own and through the main window,
// and the lock window.
#include "app/TfrmLock.h"
#include "app/TfrmLogout.h"
#include "app/unitMAIN.h"
#include "common/platform/AppExit.h"
#include "common/cards/CardReading.h"
#include "common/session/HandOff.h"
#include "common/text/IniFile.h"
#include "common/session/LoginIni.h"
#include "common/session/Session.h"
#include "components/UnitOperateModel.h"
#include "support/CardPlatformStub.h"
#include "support/FakeCardReader.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include "LoginTestData.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// Starts each test with WZ01 logged in at department 101 and one open session record. Tests
// compare against that record to see whether a switch took place.
class SwitchUserTest : public DbTest
{
protected:
    // The order matters: the staff must exist before the login, and the ini files must be written
    // before they are loaded. Boxes shown during the set-up are cleared, so a test counts only its
    // own.
    void SetUp() override
    {
        DbTest::SetUp();
        resetCardReading();
        logintest::insertStaff(his());
        // WZ01 works with every module of the storeroom group; WZ02 with none.
        his().exec(u"insert into XT_YHZB00 (YGBH00, ZBDM00) values (1001, 'KF')"_s);
        his().commit();
        m_db->writeIniFiles(programDir());
        LoadLoginIni();
        logintest::logInAs(1001, u"WZ01"_s, u"张仓管"_s, 101, u"物资总库"_s);
        m_firstRecord = session().SessionLogId;
        scripted().clear();
    }

    // Card reading and login values are shared by the whole process, so they are put back before
    // the database part is taken down.
    void TearDown() override
    {
        resetCardReading();
        loginIni() = LoginIniValues{};
        DbTest::TearDown();
    }

    // Handling one event may post another, so a single round is not enough for windows that go on
    // by themselves.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    // The switch-user window as ShowLogout shows it, driven by steps; returns its result.
    static void driveLogout(std::function<void(TfrmLogout &)> steps)
    {
        // The handler runs later, when the window is about to be shown modally, so it takes the
        // steps over by value. It shows the window itself, runs the steps and hands back the
        // window's own result.
        scripted().onModal([steps = std::move(steps)](QDialog *dialog) {
            // If another dialog turns up, the test fails and the dialog is answered with Rejected,
            // so that nothing goes on with a null pointer.
            auto *w = qobject_cast<TfrmLogout *>(dialog);
            EXPECT_NE(w, nullptr);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            // Key strokes and focus changes behave as for a user only in the active window.
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            steps(*w);
            settle();
            return w->result();
        });
    }

    // Goes through the boxes as a user does: Return after the code, then Return after the
    // password. Both boxes are cleared first, so it can be called again on the same window.
    // Whatever the last Return sets off has been handled when it returns.
    static void typeLogin(TfrmLogout &w, const QString &code, const QString &password)
    {
        w.edtUser()->setFocus(Qt::MouseFocusReason);
        w.edtUser()->clear();
        QTest::keyClicks(w.edtUser(), code);
        QTest::keyClick(w.edtUser(), Qt::Key_Return);
        w.edtPasswd()->clear();
        QTest::keyClicks(w.edtPasswd(), password);
        QTest::keyClick(w.edtPasswd(), Qt::Key_Return);
        settle();
    }

    int records() { return checkCount(u"XT_XTRZ00"_s); }
    // An open record gives an empty string; a closed one gives the date it was ended, in the form
    // YYYYMMDD.
    QString stamp(qint64 record)
    {
        return checkValue(u"select TCRQ00 from XT_XTRZ00 where LSH000 = ?"_s, {record});
    }

    // Changes the file and loads it again, so that loginIni() and the file on disk agree.
    void setIni(const QString &section, const QString &key, const QString &value)
    {
        IniFile ini(loginIniPath());
        ini.writeString(section, key, value);
        ASSERT_TRUE(ini.save());
        LoadLoginIni();
    }

    // The record of the login made in SetUp. A switch closes it and opens another; a refused
    // switch leaves it open.
    qint64 m_firstRecord = 0;
};

// Stands in for the real child windows; it closes without objection.
class ProbeForm : public TfrmOperateModel
{
};

// Refuses to close, as a window with unsaved work would.
class Stubborn : public TfrmOperateModel
{
protected:
    bool FormCloseQuery() override { return false; }
};

} // namespace

TEST_F(SwitchUserTest, ASwitchThroughTheMainWindowHandsTheProgramToTheNextUser)
{
    // The hooks hold references to these counters, so they are declared before the main window and
    // outlive it.
    int notices = 0;
    int polls = 0;
    MainWindowHooks hooks;
    // Runs the real ShowLogout and counts only its two follow-up calls. The first counts just for
    // the code K, so a wrong code would leave notices at 0.
    hooks.showLogout = [&](int mode) {
        return ShowLogout(mode,
                          {[&](const QString &code) { notices += code == u"K"_s ? 1 : 0; },
                           [&] { ++polls; }});
    };
    // Windows are registered under the class name with the leading T and opened below without it.
    hooks.registerWindows = [](WindowRegistry &r) {
        r.registerWindow<ProbeForm>(u"TfrmWZ_WZTK"_s);
        r.registerWindow<ProbeForm>(u"TfrmWZ_WZRK"_s);
    };
    TfrmMain main(std::move(hooks));
    // The window lives on the stack, so Qt must not delete it when it closes.
    main.setAttribute(Qt::WA_DeleteOnClose, false);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // WZ01 has this action through the KF group. For WZ02 it must be disabled after the switch, so
    // it shows that the rights are read again.
    EXPECT_TRUE(main.action(u"R_RKDSR"_s)->isEnabled());
    main.OpenChildForm(u"frmWZ_WZTK"_s);
    // Values left from editing a document. The next user must not inherit them, so they are filled
    // here to make the clearing visible.
    handOff().EditDocId = u"4711"_s;
    handOff().RkEditMode = u"MODIFY"_s;
    handOff().CgjhEditNo = u"JH0001"_s;

    // WZ02 may work in one department only: leaving the password box completes it.
    driveLogout([](TfrmLogout &w) { typeLogin(w, u"wz02"_s, logintest::Password); });
    // The whole switch happens inside this call, because the steps set up before it answer the
    // modal window.
    main.action(u"S_ZX"_s)->trigger();

    const SessionValues &s = session();
    EXPECT_TRUE(s.LoginOk);
    EXPECT_EQ(s.UserId, 1002);
    EXPECT_EQ(s.UserCode, u"WZ02"_s);
    EXPECT_EQ(s.LoginAccount, u"WZ02"_s);
    EXPECT_EQ(s.DeptId, 102);
    // The child window of the previous user is closed as part of the switch.
    EXPECT_EQ(main.childForm(u"frmWZ_WZTK"_s), nullptr);
    EXPECT_EQ(main.panelText(0), u"李库管"_s);
    EXPECT_EQ(main.panelText(1), u"器械库"_s);
    EXPECT_FALSE(main.action(u"R_RKDSR"_s)->isEnabled());
    EXPECT_EQ(handOff().EditDocId, QString());
    EXPECT_EQ(handOff().RkEditMode, QString());
    EXPECT_EQ(handOff().CgjhEditNo, QString());
    // Each follow-up runs exactly once for a completed switch.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(polls, 1);

    // The old record carries the time of the change, the new one is the next user's.
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(stamp(m_firstRecord), checkValue(u"select to_char(clock_timestamp(), 'YYYYMMDD')"_s));
    EXPECT_NE(s.SessionLogId, m_firstRecord);
    // coalesce turns the missing end date into "-"; joined with a null, the whole text would be
    // null. The result 1002/102/- reads as user, department and still open.
    EXPECT_EQ(checkValue(u"select YGBH00 || '/' || DLKS00 || '/' || coalesce(TCRQ00, '-')"
                         " from XT_XTRZ00 where LSH000 = ?"_s,
                         {s.SessionLogId}),
              u"1002/102/-"_s);
    EXPECT_FALSE(applicationExitRequested());
    EXPECT_TRUE(scripted().texts(Kind::Error).isEmpty()) << scripted().texts().join(u'|').toStdString();
}

TEST_F(SwitchUserTest, AWindowThatKeepsItsWorkAbandonsTheSwitch)
{
    int logouts = 0;
    MainWindowHooks hooks;
    // Only counts. A count of 0 shows that the child windows are asked to close before the
    // switch-user window appears.
    hooks.showLogout = [&](int mode) {
        ++logouts;
        return mode;
    };
    hooks.registerWindows = [](WindowRegistry &r) {
        r.registerWindow<ProbeForm>(u"TfrmWZ_WZTK"_s);
        r.registerWindow<Stubborn>(u"TfrmWZ_STUB"_s);
    };
    TfrmMain main(std::move(hooks));
    main.setAttribute(Qt::WA_DeleteOnClose, false);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // The window that refuses is opened first and an obliging one after it. Only the refusing one
    // is checked afterwards.
    main.OpenChildForm(u"frmWZ_STUB"_s);
    main.OpenChildForm(u"frmWZ_WZTK"_s);
    handOff().EditDocId = u"4711"_s;

    main.action(u"S_ZX"_s)->trigger();
    EXPECT_EQ(logouts, 0);
    EXPECT_NE(main.childForm(u"frmWZ_STUB"_s), nullptr);
    // An abandoned switch leaves user, log record and hand-off values as they were, so work can go
    // on in the open window.
    EXPECT_EQ(session().UserId, 1001);
    EXPECT_EQ(session().SessionLogId, m_firstRecord);
    EXPECT_EQ(handOff().EditDocId, u"4711"_s);
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(stamp(m_firstRecord), QString());
}

TEST_F(SwitchUserTest, TheSameUserChangesDepartmentAndOnlyASwitchCloses)
{
    TfrmLogout w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.windowTitle(), u"注销"_s);
    EXPECT_EQ(w.edtUser()->text(), u"WZ01"_s);
    EXPECT_FALSE(w.btnExit()->isEnabled());
    EXPECT_TRUE(w.btnZX()->isVisible());
    // Opening the window is enough to clear LoginOk, while user and record stay as they are until
    // a switch succeeds.
    EXPECT_FALSE(session().LoginOk);

    // Neither the title bar nor Escape lets the user out.
    EXPECT_FALSE(w.close());
    // A QDialog normally closes on Escape, so the window has to refuse this separately from the
    // title bar.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());

    typeLogin(w, u"WZ01"_s, logintest::Password);
    // The password is accepted, but with two departments to choose from the window waits for OK.
    // With a single one it would go on by itself.
    ASSERT_TRUE(w.Verified());
    EXPECT_EQ(w.cmbDept()->count(), 2); // both storerooms, the user's order first
    EXPECT_EQ(w.cmbDept()->itemText(0), u"器械库"_s);
    EXPECT_TRUE(w.isVisible()); // two departments wait for the choice

    // A department typed that is not in the list is refused.
    w.cmbDept()->setEditText(u"外科"_s);
    w.btnOKClick();
    EXPECT_EQ(scripted().texts(), QStringList({u" 请选择正确的部门！"_s}));
    EXPECT_EQ(scripted().last().kind, Kind::Error);
    EXPECT_TRUE(w.isVisible());

    w.cmbDept()->setCurrentIndex(0);
    // Index 0 is department 102, while the session was in 101, so the change of department shows
    // in the session.
    w.btnOKClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(session().LoginOk);
    EXPECT_EQ(session().UserId, 1001);
    EXPECT_EQ(session().DeptId, 102);
    EXPECT_EQ(session().DeptName, u"器械库"_s);
    // A change of department by the same user also closes the old record and opens a new one,
    // which leaves exactly one open record for 1001.
    EXPECT_EQ(records(), 2);
    EXPECT_NE(stamp(m_firstRecord), QString());
    EXPECT_EQ(checkCount(u"XT_XTRZ00"_s, u"YGBH00 = 1001 and TCRQ00 is null"_s), 1);
}

TEST_F(SwitchUserTest, RefusalsAreBoxesAndLeaveTheWindowOpen)
{
    struct Case
    {
        const char *what;
        QString code;
        QString password;
        QString setup; // SQL run first
        QString message;
    };
    // The row with SQL stands last, because its change is not undone and would affect a later WZ02
    // login. It sets the hospital to null, which is why the brackets in its message are empty.
    const Case cases[] = {
        {"wrong password", u"WZ02"_s, u"bad"_s, QString(), u"密码错误！"_s},
        {"unknown code", u"NOBODY"_s, logintest::Password, QString(), u"用户名错误！"_s},
        {"no right on the subsystem", u"NR01"_s, logintest::Password, QString(),
         u"该员工无权操作该系统！"_s},
        {"hospital of the department missing", u"WZ02"_s, logintest::Password,
         u"update BM_BMBM00 set YYID00 = null where BMBH00 = 102"_s,
         u"您所登录科室的医院ID：()不在系统中\r\n请联系管理员，检查科室是否维护错误！"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scripted().clear();
        if (!c.setup.isEmpty())
            check().exec(c.setup);
        // Each row gets a new window, and the refused one is simply destroyed at the end of the
        // pass.
        TfrmLogout w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Each of them has one department: the window goes on to its OK by itself.
        typeLogin(w, c.code, c.password);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(scripted().texts(), QStringList({c.message}));
        EXPECT_FALSE(session().LoginOk);
        EXPECT_FALSE(applicationExitRequested());
        EXPECT_EQ(session().UserId, 1001) << "the session is the old one until a switch";
        EXPECT_EQ(records(), 1);
    }
}

TEST_F(SwitchUserTest, TheSixthPasswordEndsTheProgram)
{
    TfrmLogout w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (int i = 0; i < 5; ++i)
        typeLogin(w, u"WZ02"_s, u"bad"_s);
    // Five wrong passwords are counted and the program still runs.
    EXPECT_EQ(w.AttemptCount(), 5);
    EXPECT_FALSE(applicationExitRequested());
    scripted().clear();
    // The sixth try uses the correct password and is refused all the same: the count decides
    // before the password does.
    typeLogin(w, u"WZ02"_s, logintest::Password);
    EXPECT_EQ(scripted().texts(), QStringList({u"五次登录不成功,退出系统!"_s}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(applicationExitRequested());
    EXPECT_FALSE(session().LoginOk);
}

TEST_F(SwitchUserTest, InCardModeTheWindowWaitsForACard)
{
    // Card mode is set in three places, the database, Login.INI and the session, so that they do
    // not contradict each other.
    check().exec(u"update XT_YYXT00 set DLFS00 = '2' where XTDM00 = 'K'"_s);
    // Ties the card to staff number 1002 by two numbers; the reader below delivers the same pair.
    check().exec(u"insert into IC_YHXX00 (YGBH00, ICKH00, ICKNBH, ZT0000)"
                 " values (1002, '1100001000000101', '2100001000000101', '1')"_s);
    setIni(u"MAIN"_s, u"LoginType"_s, u"2"_s);
    session().LoginType = u"2"_s;
    CardPlatformStub platform;
    FakeCardReader reader;
    // With no card queued, each read reports that there is no reader.
    reader.statusWhenEmpty = CardStatus::NoReader;
    ConfigureCardReaders();

    TfrmLogout w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.edtUser()->text(), QString());
    EXPECT_TRUE(w.edtUser()->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), w.edtPasswd());
    EXPECT_TRUE(w.TimerCheckIC()->isActive());
    EXPECT_EQ(w.TimerCheckIC()->interval(), 2000);

    // No card yet: the probe reads in vain and the timer keeps running.
    w.TimerCheckICTimer();
    EXPECT_FALSE(reader.reads().isEmpty());
    EXPECT_FALSE(w.btnOK()->isEnabled());
    EXPECT_TRUE(w.TimerCheckIC()->isActive());
    scripted().clear();

    // Both numbers match the row of 1002, so the next probe fills in WZ02 and enables OK.
    reader.queueCard(u"1100001000000101"_s, u"2100001000000101"_s);
    w.TimerCheckICTimer();
    EXPECT_EQ(w.edtUser()->text(), u"WZ02"_s);
    EXPECT_TRUE(w.btnOK()->isEnabled());
    // With a name in the box the timer has nothing more to read.
    const qsizetype reads = reader.reads().size();
    w.TimerCheckICTimer();
    EXPECT_EQ(reader.reads().size(), reads);

    // No password has been typed: in this mode the card that was read completes the login.
    QTest::keyClick(w.edtPasswd(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(session().LoginOk) << scripted().texts().join(u'|').toStdString();
    EXPECT_EQ(session().UserId, 1002);
}

// ---- lock window -------------------------------------------------------------------

TEST_F(SwitchUserTest, TheLockWindowOpensOnlyForTheUsersPassword)
{
    // The lock window shows the user's name, read-only, and puts the focus into the password box.
    TfrmLock w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.windowTitle(), u"锁定系统"_s);
    EXPECT_EQ(w.edtUser()->text(), u"张仓管"_s);
    EXPECT_TRUE(w.edtUser()->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), w.edtPasswd());

    // Another user's password, then the title bar and Escape without any.
    QTest::keyClicks(w.edtPasswd(), u"654321"_s);
    QTest::keyClick(w.edtPasswd(), Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    // The refused text stays selected, so that the next typing replaces it.
    EXPECT_EQ(w.edtPasswd()->selectedText(), u"654321"_s);
    w.edtPasswd()->clear();
    EXPECT_FALSE(w.close());
    QTest::keyClick(w.edtPasswd(), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    // Three boxes for three attempts: Return with the wrong password, the title bar and Escape.
    // Closing counts as an attempt with whatever is in the box.
    EXPECT_EQ(scripted().texts(), QStringList(3, u"密码错误！"_s));
    EXPECT_EQ(scripted().last().kind, Kind::Error);

    // Blanks around the password do not count.
    QTest::keyClicks(w.edtPasswd(), u" 123456 "_s);
    QTest::keyClick(w.edtPasswd(), Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.unlocked());
    // Still three, so the successful attempt added no box.
    EXPECT_EQ(scripted().entries().size(), 3);
    // Locking changes nothing of the session.
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(stamp(m_firstRecord), QString());
}

TEST_F(SwitchUserTest, UnderCardOnlyLoginTheLockWantsTheUsersCardAgain)
{
    check().exec(u"update XT_YYXT00 set DLFS00 = '2' where XTDM00 = 'K'"_s);
    // Both cards are known to the system, so the second row of the cases fails because the card
    // belongs to someone else and not because it is unknown.
    check().exec(u"insert into IC_YHXX00 (YGBH00, ICKH00, ICKNBH, ZT0000) values"
                 " (1002, '1100001000000101', '2100001000000101', '1'),"
                 " (1001, '1100001000000102', '2100001000000102', '1')"_s);
    CardPlatformStub platform;
    FakeCardReader reader;
    reader.statusWhenEmpty = CardStatus::NoReader;
    ConfigureCardReaders();
    // Replaces the login of WZ01 from SetUp, so that the locked session belongs to the owner of
    // card ...0101.
    logintest::logInAs(1002, u"WZ02"_s, u"李库管"_s, 102, u"器械库"_s);
    session().LoginType = u"2"_s;
    session().CardStaffId = 1002; // the card read at login

    struct Case
    {
        const char *what;
        QString card; // empty: no card on the reader
        bool unlocks;
    };
    // The password is the correct one in all rows, so only the card makes the difference.
    const Case cases[] = {
        {"the password alone", QString(), false},
        {"someone else's card", u"1100001000000102"_s, false},
        {"the user's own card", u"1100001000000101"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the second number from the first by changing the leading digit: 1100001000000101
        // becomes 2100001000000101, as in the inserted rows.
        if (!c.card.isEmpty())
            reader.queueCard(c.card, u"2"_s + c.card.mid(1));
        TfrmLock w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Cleared after the window has opened, so that only boxes from this attempt are looked at.
        scripted().clear();
        QTest::keyClicks(w.edtPasswd(), logintest::Password);
        QTest::keyClick(w.edtPasswd(), Qt::Key_Return);
        EXPECT_EQ(w.unlocked(), c.unlocks);
        EXPECT_EQ(w.isVisible(), !c.unlocks);
        // Checks only whether the refusal is among the texts, so other boxes may appear beside it.
        EXPECT_EQ(scripted().texts().contains(u"密码错误！"_s), !c.unlocks);
    }
}

TEST_F(SwitchUserTest, CtrlShiftDeleteIsSwallowedByTheLockWindow)
{
    TfrmLock w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClicks(w.edtPasswd(), u"12"_s);
    // With the cursor in front of "12" a Delete has something to remove, so an unchanged text
    // means that the key combination was swallowed.
    w.edtPasswd()->setCursorPosition(0);
    QTest::keyClick(w.edtPasswd(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.edtPasswd()->text(), u"12"_s);
    // The cross-check: plain Delete still works and takes the 1 away, leaving "2".
    QTest::keyClick(w.edtPasswd(), Qt::Key_Delete);
    EXPECT_EQ(w.edtPasswd()->text(), u"2"_s);
}
