/*
 * Drives the login window with key, mouse and timer events against a test database, then checks
 * what each attempt leaves: the message line, the focus, the session values and the log rows. A
 * fixture stores the shared staff, closes the main session and loads the login ini; a test then
 * changes settings, opens the window and types. The window opens and closes his() itself, while
 * check() and checkCount() work whether his() is open or not. Dialogs go to a scripted presenter,
 * so their answers are queued before the step that asks. The last two tests run the whole start-up
 * with some of its steps replaced.
 */
#include "app/AppWiring.h"
#include "app/Startup.h"
#include "app/TfrmLogin.h"
#include "common/platform/AppExit.h"
#include "common/cards/CardReading.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/IniFile.h"
#include "common/session/LoginIni.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/platform/Workstation.h"
#include "support/CardPlatformStub.h"
#include "support/FakeCardReader.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include "LoginTestData.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// Fixture for the tests of the login window. It owns the window and puts back the process-wide
// state a test may change: the deployment settings, the login ini values and the card reading.
class LoginWindowTest : public DbTest
{
protected:
    // The order matters: the deployment settings are copied before a test can change them, the
    // staff are committed so that other connections see them, and the ini files are written before
    // they are loaded.
    void SetUp() override
    {
        DbTest::SetUp();
        m_savedDeployment = deployment();
        resetCardReading();
        logintest::insertStaff(his());
        his().commit();
        // The program starts with the data module closed.
        his().close();
        m_db->writeIniFiles(programDir());
        LoadLoginIni();
    }
    // The window goes first, because its timers and handlers use the session and the settings
    // reset below. The database fixture is taken down last.
    void TearDown() override
    {
        m_window.reset();
        resetCardReading();
        loginIni() = LoginIniValues {};
        deployment() = m_savedDeployment;
        DbTest::TearDown();
    }

    // Changes one key of the login ini and reloads it. The other keys stay, so several calls add
    // up. The tests call it while no window is open. A failing ASSERT only leaves this helper: the
    // reload is skipped and the test itself goes on.
    void setIni(const QString &section, const QString &key, const QString &value)
    {
        IniFile ini(loginIniPath());
        ini.writeString(section, key, value);
        // The automatic login takes a password only from a file that others may not read, so the
        // rights are set on each save.
        ini.setOwnerOnly(true);
        ASSERT_TRUE(ini.save());
        LoadLoginIni();
    }

    // The window shown and active, as the start-up shows it.
    TfrmLogin &open()
    {
        // The assignment builds the new window before it destroys an earlier one. A test that
        // opens a second window therefore resets m_window first.
        m_window = std::make_unique<TfrmLogin>();
        showActive(*m_window);
        return *m_window;
    }

    // Static and taking a reference, so that the start-up test can use it on a window it does not
    // own. The wait is needed because focusWidget() is null until a window of the program has the
    // focus.
    static void showActive(TfrmLogin &w)
    {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Lets the posted Enter presses run.
    static void settle()
    {
        // Handling one posted event can post another, so the queue is run several times. The fixed
        // number of rounds ends the wait even while a timer keeps running.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    // A user typing the code, Enter, the password, Enter (which leaves the password box).
    static void typeLogin(TfrmLogin &w, const QString &code, const QString &password)
    {
        // After a refused attempt the focus may already be in the code box; it is set only when it
        // is elsewhere.
        if (QApplication::focusWidget() != w.edtUser())
            w.edtUser()->setFocus(Qt::MouseFocusReason);
        // Removes the code that a failed attempt leaves in the box, so that repeated calls do not
        // append to it.
        w.edtUser()->clear();
        QTest::keyClicks(w.edtUser(), code);
        QTest::keyClick(w.edtUser(), Qt::Key_Return);
        leavePassword(w, password);
    }

    // Replaces the password and presses Enter. Leaving the box is what starts the verification,
    // also with an empty password, so settle() must run before the outcome is checked.
    static void leavePassword(TfrmLogin &w, const QString &password)
    {
        w.edtPasswd()->clear();
        QTest::keyClicks(w.edtPasswd(), password);
        QTest::keyClick(w.edtPasswd(), Qt::Key_Return);
        settle();
    }

    // Counts the login records. A refused or cancelled login must leave this at 0; a completed one
    // adds a single row.
    int loginRecords() { return checkCount(u"XT_XTRZ00"_s); }

    // Copy of the process-wide deployment settings, taken in SetUp and written back in TearDown.
    DeploymentSettings m_savedDeployment;
    // Held by the fixture rather than by the test, so that TearDown can destroy the window while
    // the database still exists.
    std::unique_ptr<TfrmLogin> m_window;
};

// WZ02 has a right on 102 only, so there is nothing to choose and leaving the password box
// completes the login. The code is typed in lower case and must come out as WZ02.
TEST_F(LoginWindowTest, RightPasswordWithOneDepartmentCompletesTheLogin)
{
    TfrmLogin &w = open();
    EXPECT_EQ(w.windowTitle(), u"系统友好登陆"_s);
    EXPECT_EQ(w.size(), QSize(400, 300));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(QApplication::focusWidget(), w.edtUser());

    typeLogin(w, u"wz02"_s, logintest::Password);

    const SessionValues &s = session();
    EXPECT_TRUE(s.LoginOk);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(w.Connected());
    EXPECT_EQ(w.AttemptCount(), 1);
    EXPECT_EQ(s.UserId, 1002);
    EXPECT_EQ(s.LoginAccount, u"WZ02"_s);
    EXPECT_EQ(s.UserName, u"李库管"_s);
    EXPECT_EQ(s.UserCode, u"WZ02"_s);
    EXPECT_EQ(s.DeptId, 102);
    EXPECT_EQ(s.DeptName, u"器械库"_s);
    EXPECT_EQ(s.HospitalId, u"1"_s);
    EXPECT_EQ(s.HospitalName, u"测试市第一人民医院"_s);
    EXPECT_EQ(s.DeptHospitalId, u"1"_s);
    EXPECT_EQ(s.DeptNatures, u"5"_s);
    EXPECT_EQ(s.MachineName, QSysInfo::machineHostName());
    EXPECT_EQ(s.DbInstanceName, m_db->name());
    EXPECT_FALSE(s.DbHostName.isEmpty());
    // Filled by a completed login; the two tests whose hospital check fails find it null.
    EXPECT_NE(SysParams, nullptr);
    EXPECT_TRUE(scripted().entries().isEmpty()) << scripted().texts().join(u'|').toStdString();
    EXPECT_FALSE(applicationExitRequested());

    // Both stages left their row in the session list; the login record names the user.
    EXPECT_GE(checkCount(u"XT_XTLJ00"_s), 2);
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"upper(BZ0000) = 'VJ_HOSPITAL@WZ02:'"_s), 1);
    EXPECT_EQ(checkCount(u"XT_XTRZ00"_s,
                         u"YGBH00 = 1002 and DLKS00 = 102 and XTDM00 = 'K'"
                         " and DLJSJ0 = ?"_s,
                         {QSysInfo::machineHostName()}),
              1);
}

TEST_F(LoginWindowTest, WrongPasswordIsToldInTheMessageLine)
{
    TfrmLogin &w = open();
    typeLogin(w, u"WZ02"_s, u"654321"_s);

    EXPECT_EQ(w.Label8()->text(), u"密码错误！"_s);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(session().LoginOk);
    EXPECT_FALSE(w.Verified());
    // A failed verification closes the main session: the next attempt connects afresh.
    EXPECT_FALSE(w.Connected());
    EXPECT_FALSE(his().isOpen());
    EXPECT_EQ(session().LoginType, u"0"_s);
    // The card timer stays idle in password mode; after a failure in a card mode it runs.
    EXPECT_FALSE(w.TimerCheckIC()->isActive());
    EXPECT_FALSE(w.edtUser()->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), w.edtUser());
    // The refused code stays in the box but is selected, so typing replaces it.
    EXPECT_EQ(w.edtUser()->selectedText(), u"WZ02"_s);
    EXPECT_EQ(loginRecords(), 0);
    EXPECT_TRUE(scripted().entries().isEmpty());

    // The next attempt with the right password goes through.
    typeLogin(w, u"WZ02"_s, logintest::Password);
    EXPECT_TRUE(session().LoginOk);
    // The count takes in failed and successful attempts alike: one wrong and one right password
    // make 2.
    EXPECT_EQ(w.AttemptCount(), 2);
}

// A code that is not in the staff table gets the same message as the barred staff number, and no
// department is offered.
TEST_F(LoginWindowTest, UnknownCodeIsRefused)
{
    TfrmLogin &w = open();
    typeLogin(w, u"NOBODY"_s, logintest::Password);
    EXPECT_EQ(w.Label8()->text(), u"用户名或密码错误！"_s);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(session().LoginOk);
    EXPECT_EQ(w.cmbDept()->count(), 0);
}

// Five wrong passwords bring the count to its limit. The sixth is turned away by the count alone,
// which is why the right password is used for it.
TEST_F(LoginWindowTest, SixthNonEmptyPasswordEndsTheProgramEvenWhenRight)
{
    TfrmLogin &w = open();
    for (int i = 0; i < 5; ++i) {
        typeLogin(w, u"WZ01"_s, u"wrong%1"_s.arg(i));
        // Stops at the first attempt that ends differently, since the later count would then mean
        // nothing; the index is printed.
        ASSERT_EQ(w.Label8()->text(), u"密码错误！"_s) << i;
    }
    EXPECT_EQ(w.AttemptCount(), 5);
    // Each verified attempt connects and leaves rows here. The number is taken just before the
    // sixth, so that an unchanged number proves that it made no connection.
    const int sessionRows = checkCount(u"XT_XTLJ00"_s);

    typeLogin(w, u"WZ01"_s, logintest::Password);

    EXPECT_EQ(scripted().count(Kind::Error), 1);
    EXPECT_EQ(scripted().last().text, u"五次登录不成功,退出系统!"_s);
    EXPECT_EQ(scripted().last().caption, AppTitle());
    EXPECT_TRUE(applicationExitRequested());
    EXPECT_FALSE(session().LoginOk);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    // Ended before any check: no connection was made for the sixth password.
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s), sessionRows);
    EXPECT_EQ(loginRecords(), 0);
}

// Traces the count: four wrong passwords make 4, the empty one and the blanks leave it at 4, and
// the right one makes 5, which is still within the limit.
TEST_F(LoginWindowTest, EmptyPasswordIsNoAttempt)
{
    TfrmLogin &w = open();
    for (int i = 0; i < 4; ++i)
        typeLogin(w, u"WZ01"_s, u"wrong"_s);
    typeLogin(w, u"WZ01"_s, QString());
    EXPECT_EQ(w.AttemptCount(), 4);
    EXPECT_EQ(w.Label8()->text(), u"密码错误！"_s);
    typeLogin(w, u"WZ01"_s, u"   "_s); // blanks only: empty once trimmed
    EXPECT_EQ(w.AttemptCount(), 4);

    // The fifth counted attempt is still verified.
    typeLogin(w, u"WZ01"_s, logintest::Password);
    EXPECT_EQ(w.AttemptCount(), 5);
    EXPECT_TRUE(w.Verified());
    EXPECT_FALSE(applicationExitRequested());
    EXPECT_TRUE(w.isVisible()); // two departments: the user chooses
}

// Without a code the password is neither counted nor sent to the database. The OK button then asks
// for the code in the message line.
TEST_F(LoginWindowTest, EmptyCodeGoesBackToTheCodeWithoutAnAttempt)
{
    TfrmLogin &w = open();
    typeLogin(w, u""_s, logintest::Password);
    EXPECT_EQ(w.AttemptCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.edtUser());
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s), 0);

    QTest::mouseClick(w.btnOK(), Qt::LeftButton);
    EXPECT_EQ(w.Label8()->text(), u"请输入用户名（胸卡号）！"_s);
}

TEST_F(LoginWindowTest, LeadingBlankOfTheCodeIsTrimmed)
{
    TfrmLogin &w = open();
    // Typing a blank is filtered out; a code can only bring one along otherwise.
    w.edtUser()->setText(u"  wz02"_s);
    // Moves the focus by hand, in place of the Enter press in the code box that typeLogin() uses.
    w.edtPasswd()->setFocus(Qt::TabFocusReason);
    leavePassword(w, logintest::Password);

    EXPECT_TRUE(session().LoginOk);
    // Both blanks are gone and the letters are upper case: "  wz02" has become "WZ02".
    EXPECT_EQ(session().LoginAccount, u"WZ02"_s);
    EXPECT_EQ(session().UserId, 1002);
}

// With no natures on the subsystem row the rights list is not used. WZ01 would otherwise be
// offered 102 and 101; now only 101 is left, and a single department completes the login without a
// choice.
TEST_F(LoginWindowTest, WithoutDepartmentNaturesOnlyTheOwnDepartmentIsOffered)
{
    // Undoes the '5' that insertStaff() wrote. It goes through check() because his() is closed
    // until the window connects.
    check().exec(u"update XT_YYXT00 set BMXZ00 = null where XTDM00 = 'K'"_s);
    TfrmLogin &w = open();
    // WZ01 has rights on three departments, but belongs to 101.
    typeLogin(w, u"WZ01"_s, logintest::Password);
    EXPECT_TRUE(session().LoginOk);
    EXPECT_EQ(session().DeptId, 101);
    EXPECT_EQ(session().DeptName, u"物资总库"_s);
}

// WZ01 has rights on 102, 101 and 201 in that order. The clinical 201 does not have nature '5' and
// drops out, so two departments remain and the login waits for a choice.
TEST_F(LoginWindowTest, SeveralDepartmentsWaitForTheChoice)
{
    TfrmLogin &w = open();
    typeLogin(w, u"WZ01"_s, logintest::Password);

    EXPECT_TRUE(w.Verified());
    EXPECT_FALSE(session().LoginOk);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(w.cmbDept()->count(), 2);
    EXPECT_EQ(w.cmbDept()->itemText(0), u"器械库"_s);
    EXPECT_EQ(w.cmbDept()->itemText(1), u"物资总库"_s);
    // The ids run parallel to the entries of the box: index 0 is 102 and index 1 is 101. The order
    // is that of the user's rights, not of the numbers.
    EXPECT_EQ(w.DeptIds(), (QList<qint64> {102, 101}));
    EXPECT_EQ(w.cmbDept()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.cmbDept());

    // Choosing an entry does not log in yet; the Enter press below confirms it and takes the id at
    // that index, 101.
    w.cmbDept()->setCurrentIndex(1);
    QTest::keyClick(w.cmbDept(), Qt::Key_Return);
    EXPECT_TRUE(session().LoginOk);
    EXPECT_EQ(session().DeptId, 101);
    EXPECT_EQ(checkCount(u"XT_XTRZ00"_s, u"YGBH00 = 1001 and DLKS00 = 101"_s), 1);
}

// A list from an earlier, successful verification must not let a later wrong password through.
TEST_F(LoginWindowTest, FailedVerificationDoesNotPassOnAnEarlierList)
{
    TfrmLogin &w = open();
    typeLogin(w, u"WZ01"_s, logintest::Password);
    ASSERT_TRUE(w.Verified());
    ASSERT_EQ(w.cmbDept()->count(), 2);

    // The password changed to a wrong one and confirmed without leaving the box.
    w.edtPasswd()->setFocus(Qt::MouseFocusReason);
    w.edtPasswd()->setText(u"wrong"_s);
    // Changing the text alone withdraws the verification, before anything is confirmed.
    EXPECT_FALSE(w.Verified());
    // Called directly, because a mouse click could move the focus first and start the verification
    // by leaving the box.
    w.BtnOKClick();
    settle();
    EXPECT_EQ(w.Label8()->text(), u"密码错误！"_s);
    EXPECT_FALSE(session().LoginOk);
    EXPECT_EQ(loginRecords(), 0);
    // One more attempt, however the focus moved during it.
    EXPECT_EQ(w.AttemptCount(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.edtUser());
}

// The verification belongs to the code and the password it was made with. WZ01's result must not
// serve another code typed in afterwards.
TEST_F(LoginWindowTest, CodeChangedAfterVerificationIsVerifiedAgain)
{
    TfrmLogin &w = open();
    typeLogin(w, u"WZ01"_s, logintest::Password);
    ASSERT_TRUE(w.Verified());
    // Another code typed in and confirmed by the button's key, without leaving the box.
    w.edtUser()->setText(u"NR01"_s);
    w.edtPasswd()->setText(u"wrong"_s);
    w.BtnOKClick();
    settle();
    EXPECT_FALSE(session().LoginOk);
    // NR01 also lacks the right on the subsystem, but the password is checked first, so this is
    // the message that appears.
    EXPECT_EQ(w.Label8()->text(), u"密码错误！"_s);
    EXPECT_EQ(loginRecords(), 0);
}

TEST_F(LoginWindowTest, DepartmentChoiceOutsideTheListIsRefused)
{
    TfrmLogin &w = open();
    typeLogin(w, u"WZ01"_s, logintest::Password);
    ASSERT_TRUE(w.Verified());
    // An item that the verification did not offer (the list as a stale refill leaves it).
    w.cmbDept()->addItem(u"内科"_s);
    // Index 2 has an entry in the box but no id behind it: DeptIds() still holds only the two from
    // the verification, at 0 and 1.
    w.cmbDept()->setCurrentIndex(2);
    QTest::keyClick(w.cmbDept(), Qt::Key_Return);
    EXPECT_EQ(w.Label8()->text(), u"请选择正确的部门！"_s);
    EXPECT_FALSE(session().LoginOk);
    EXPECT_EQ(loginRecords(), 0);
}

// NR01 has a department right on 101 but belongs to no group. The right on the subsystem comes
// through the group, so the correct password is not enough.
TEST_F(LoginWindowTest, UserWithoutRightOnTheSubsystemIsRefused)
{
    TfrmLogin &w = open();
    typeLogin(w, u"NR01"_s, logintest::Password);
    EXPECT_EQ(w.Label8()->text(), u"该员工无权操作该系统！"_s);
    EXPECT_FALSE(session().LoginOk);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(loginRecords(), 0);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// ADMIN has a valid password, a department and a group, so only the configured account name can
// refuse it.
TEST_F(LoginWindowTest, AdministratorAccountCannotLogIn)
{
    // Configured in lower case and typed as "Admin": the comparison must not depend on case.
    // TearDown restores the setting.
    deployment().AdminAccountName = u"admin"_s;
    TfrmLogin &w = open();
    typeLogin(w, u"Admin"_s, logintest::Password);
    EXPECT_EQ(w.Label8()->text(), u"该系统不能以\"超级用户\"的身份登录！"_s);
    EXPECT_EQ(session().LoginAccount, u"ADMIN"_s);
    EXPECT_FALSE(session().LoginOk);
    EXPECT_FALSE(w.Verified());
    // Counted as an attempt although the database was not asked.
    EXPECT_EQ(w.AttemptCount(), 1);
    // Refused before any connection.
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s), 0);
}

TEST_F(LoginWindowTest, StaffNumber99999999IsRefused)
{
    TfrmLogin &w = open();
    typeLogin(w, u"BIG9"_s, logintest::Password);
    // The refused user's number stays in the session. UserId therefore does not show that someone
    // is logged in; LoginOk does.
    EXPECT_EQ(session().UserId, kBarredStaffNo);
    EXPECT_EQ(w.Label8()->text(), u"用户名或密码错误！"_s);
    EXPECT_FALSE(w.Verified());
    EXPECT_EQ(w.cmbDept()->count(), 0);
    EXPECT_FALSE(session().LoginOk);
    EXPECT_EQ(loginRecords(), 0);

    // Not even through the button.
    w.BtnOKClick();
    EXPECT_FALSE(session().LoginOk);
    EXPECT_EQ(loginRecords(), 0);
}

// The hospital id of department 102 is emptied, so the message shows nothing between its brackets.
// This error ends the program instead of allowing another attempt.
TEST_F(LoginWindowTest, DepartmentOfAnUnknownHospitalEndsTheProgram)
{
    check().exec(u"update BM_BMBM00 set YYID00 = null where BMBH00 = 102"_s);
    TfrmLogin &w = open();
    typeLogin(w, u"WZ02"_s, logintest::Password);

    // ASSERT, because the lines below read the last entry, which must exist.
    ASSERT_EQ(scripted().count(Kind::Error), 1);
    EXPECT_EQ(scripted().last().caption, u"警告"_s);
    EXPECT_EQ(scripted().last().text,
              u"您所登录科室的医院ID：()不在系统中\r\n请联系管理员检查科室是否维护错误！"_s);
    EXPECT_TRUE(applicationExitRequested());
    EXPECT_FALSE(session().LoginOk);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(SysParams, nullptr);
}

TEST_F(LoginWindowTest, FailedHospitalCheckRefusesTheLogin)
{
    // The hospital table goes away between reading the hospital (which works) and the
    // hospital check: the workstation check in between asks for this host's address.
    const LocalIpSource previous = setLocalIpSource([this] {
        // Runs in the middle of the login, at the moment the workstation check asks for the
        // address, and uses the check() connection.
        check().exec(u"alter table XT_YYXX00 rename to XT_YYXX00_GONE"_s);
        return u"127.0.0.1"_s;
    });
    TfrmLogin &w = open();
    typeLogin(w, u"WZ02"_s, logintest::Password);
    // Put back before the first ASSERT. A failing ASSERT leaves the test at once, and the replaced
    // source would keep a pointer to a fixture that is gone.
    setLocalIpSource(previous);

    ASSERT_EQ(scripted().count(Kind::Error), 1) << scripted().texts().join(u'|').toStdString();
    EXPECT_EQ(scripted().last().caption, u"警告"_s);
    EXPECT_EQ(scripted().last().text, u"无法检查科室所属医院，请联系管理员！"_s);
    EXPECT_TRUE(applicationExitRequested());
    EXPECT_FALSE(session().LoginOk);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(SysParams, nullptr);
    // The hospital was read before the table was renamed, so its values are in the session
    // although the login failed.
    EXPECT_EQ(session().HospitalId, u"1"_s);
    EXPECT_EQ(session().DeptHospitalId, u"1"_s);
}

// With AUTOLOGIN on, the window fills in both boxes and confirms them itself. The blanks around
// the ini values must be cut off: " wz01 " becomes "wz01".
TEST_F(LoginWindowTest, AutomaticLoginRunsTheWholeWayByItself)
{
    setIni(u"LOGIN"_s, u"AUTOLOGIN"_s, u"Y"_s);
    setIni(u"LOGIN"_s, u"AUTOUSER"_s, u" wz01 "_s);
    setIni(u"LOGIN"_s, u"AUTOPASS"_s, u" 123456 "_s);
    // Not opened with open(), which handles events while it waits for the window. The login could
    // then be over before the two boxes are read.
    m_window = std::make_unique<TfrmLogin>();
    // Typed before the window is even active.
    m_window->show();
    EXPECT_EQ(m_window->edtUser()->text(), u"wz01"_s);
    EXPECT_EQ(m_window->edtPasswd()->text(), u"123456"_s);
    settle();

    // Two departments, but the automatic login takes the first of the user's order.
    EXPECT_TRUE(session().LoginOk);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(session().UserId, 1001);
    // 102 stands first in the rights of WZ01, ahead of 101, the user's own department.
    EXPECT_EQ(session().DeptId, 102);
    EXPECT_EQ(m_window->AttemptCount(), 1);
    EXPECT_EQ(loginRecords(), 1);
}

// The code is still filled in, but the password is left out when others may read the ini, and the
// user has to type it.
TEST_F(LoginWindowTest, AutomaticLoginWaitsForThePasswordOfAFileOthersMayRead)
{
    setIni(u"LOGIN"_s, u"AUTOLOGIN"_s, u"Y"_s);
    setIni(u"LOGIN"_s, u"AUTOUSER"_s, u"WZ01"_s);
    setIni(u"LOGIN"_s, u"AUTOPASS"_s, u"123456"_s);
    // Must follow the last setIni(), which would make the file owner-only again. The values were
    // loaded before this change, so the rights have to be looked at once more for the window.
    ASSERT_TRUE(QFile::setPermissions(loginIniPath(), QFileDevice::ReadOwner
                                                          | QFileDevice::WriteOwner
                                                          | QFileDevice::ReadOther));
    TfrmLogin &w = open();
    settle();
    EXPECT_EQ(w.edtUser()->text(), u"WZ01"_s);
    EXPECT_TRUE(w.edtPasswd()->text().isEmpty());
    EXPECT_TRUE(w.Label8()->text().isEmpty()) << utf8(w.Label8()->text());
    EXPECT_FALSE(session().LoginOk);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(loginRecords(), 0);
}

// The automatic login is tried once. After a wrong password the window stays open with its
// message, for the user to go on by hand.
TEST_F(LoginWindowTest, AutomaticLoginWithAWrongPasswordStops)
{
    setIni(u"LOGIN"_s, u"AUTOLOGIN"_s, u"Y"_s);
    setIni(u"LOGIN"_s, u"AUTOUSER"_s, u"WZ01"_s);
    setIni(u"LOGIN"_s, u"AUTOPASS"_s, u"bad"_s);
    TfrmLogin &w = open();
    settle();
    EXPECT_EQ(w.Label8()->text(), u"密码错误！"_s);
    EXPECT_FALSE(session().LoginOk);
    EXPECT_TRUE(w.isVisible());
}

// Fixture for the card logins. The mode is set in the subsystem row and in the login ini alike,
// and one staff card is registered for 1002 (WZ02). Mode "2" logs in by card alone, mode "1" by
// card and password.
class CardLoginTest : public LoginWindowTest
{
protected:
    void SetUp() override
    {
        LoginWindowTest::SetUp();
        check().exec(u"update XT_YYXT00 set DLFS00 = '2' where XTDM00 = 'K'"_s);
        check().exec(
            u"insert into IC_YHXX00 (YGBH00, ICKH00, ICKNBH, ZT0000) values (1002, ?, ?, '1')"_s,
            {StaffCard, StaffInner});
        // Comes after the base SetUp, which writes the ini file that this call changes.
        setIni(u"MAIN"_s, u"LoginType"_s, u"2"_s);
    }

    // Two numbers of the same card: the session keeps the first as CardNo, and the fake reader
    // delivers both.
    const QString StaffCard = u"1100001000000101"_s;
    const QString StaffInner = u"2100001000000101"_s;
    CardPlatformStub m_platform;
};

// In mode "2" a typed code is refused even with its right password. The refusal changes the window
// to the card layout: the code box is locked, the focus moves to the password and the timer starts
// probing.
TEST_F(CardLoginTest, TypedCodeIsNoStaffCard)
{
    TfrmLogin &w = open();
    EXPECT_FALSE(w.TimerCheckIC()->isActive()); // only mode "1" polls from the start
    typeLogin(w, u"WZ02"_s, logintest::Password);

    EXPECT_EQ(w.Label8()->text(), u"不是合法的员工卡！"_s);
    EXPECT_EQ(session().LoginType, u"2"_s);
    EXPECT_FALSE(session().LoginOk);
    EXPECT_TRUE(w.edtUser()->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), w.edtPasswd());
    EXPECT_TRUE(w.TimerCheckIC()->isActive());
    EXPECT_EQ(w.TimerCheckIC()->interval(), 300);
}

TEST_F(CardLoginTest, StaffCardLogsIn)
{
    FakeCardReader reader;
    reader.statusWhenEmpty = CardStatus::NoReader;
    TfrmLogin &w = open();
    // WZ01 is typed but the card belongs to WZ02, so a WZ02 in the box further down can only come
    // from the card.
    typeLogin(w, u"WZ01"_s, QString());
    ASSERT_EQ(w.Label8()->text(), u"不是合法的员工卡！"_s);
    ASSERT_TRUE(w.TimerCheckIC()->isActive());

    // No card on the first probe: the window keeps waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.reads().isEmpty(); }, 5000));
    EXPECT_FALSE(w.btnOK()->isEnabled());
    EXPECT_TRUE(w.Connected());
    // The first probe comes after 300 ms; from then on the window probes every 2 seconds.
    EXPECT_EQ(w.TimerCheckIC()->interval(), 2000);
    EXPECT_EQ(reader.reads().first().cardType, u"SLE4442"_s);
    scripted().clear(); // the reader's complaint about the missing card

    reader.queueCard(StaffCard, StaffInner);
    // Shortens the wait for the next probe. Setting the interval of a running QTimer starts it
    // anew with the new value.
    w.TimerCheckIC()->setInterval(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.btnOK()->isEnabled(); }, 5000));
    EXPECT_EQ(w.edtUser()->text(), u"WZ02"_s);
    EXPECT_TRUE(w.edtUser()->isReadOnly());
    EXPECT_EQ(session().CardNo, StaffCard);
    EXPECT_EQ(session().UserId, 1002);
    EXPECT_EQ(QApplication::focusWidget(), w.edtPasswd());

    // No password in this mode: leaving the password box completes the login.
    QTest::keyClick(w.edtPasswd(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(session().LoginOk) << w.Label8()->text().toStdString();
    EXPECT_EQ(session().UserId, 1002);
    EXPECT_EQ(session().DeptId, 102);
    // The password box was left empty each time, so nothing was counted.
    EXPECT_EQ(w.AttemptCount(), 0);
    EXPECT_EQ(loginRecords(), 1);
}

TEST_F(CardLoginTest, CardModeOneStartsPollingAtOnce)
{
    check().exec(u"update XT_YYXT00 set DLFS00 = '1' where XTDM00 = 'K'"_s);
    setIni(u"MAIN"_s, u"LoginType"_s, u"1"_s);
    FakeCardReader reader;
    // Queued before the window opens, because in mode "1" the first probe comes 300 ms after it is
    // shown.
    reader.queueCard(StaffCard, StaffInner);
    TfrmLogin &w = open();
    EXPECT_TRUE(w.TimerCheckIC()->isActive());
    EXPECT_EQ(w.TimerCheckIC()->interval(), 300);
    // Waits for the code as well, because an enabled button alone does not prove that a card was
    // read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w.btnOK()->isEnabled() && !w.edtUser()->text().isEmpty(); }, 5000));
    EXPECT_EQ(w.edtUser()->text(), u"WZ02"_s);
    EXPECT_EQ(session().LoginType, u"1"_s);

    // Card and password: the password is checked by its hash.
    leavePassword(w, u"wrong"_s);
    EXPECT_EQ(w.Label8()->text(), u"密码错误！"_s);
    // A wrong password sends the window back to waiting for a card.
    EXPECT_TRUE(w.TimerCheckIC()->isActive());
    EXPECT_EQ(w.TimerCheckIC()->interval(), 2000);
}

// The ini still says "2" from the fixture while the subsystem row says '0'. The probe reads the
// row, and the row decides.
TEST_F(CardLoginTest, ProbeInPasswordModeSwitchesToThePasswordLayout)
{
    check().exec(u"update XT_YYXT00 set DLFS00 = '0' where XTDM00 = 'K'"_s);
    TfrmLogin &w = open();
    // Puts the code box into its card state by hand, so that the probe has something to undo.
    w.edtUser()->setReadOnly(true);
    w.TimerCheckICTimer();
    EXPECT_EQ(session().LoginType, u"0"_s);
    EXPECT_FALSE(w.edtUser()->isReadOnly());
    EXPECT_TRUE(w.Connected());
    EXPECT_FALSE(w.TimerCheckIC()->isActive());
    EXPECT_EQ(QApplication::focusWidget(), w.edtUser());
    typeLogin(w, u"WZ02"_s, logintest::Password);
    EXPECT_TRUE(session().LoginOk);
}

TEST_F(LoginWindowTest, KeyFiltersOfTheTwoEdits)
{
    TfrmLogin &w = open();
    struct Case
    {
        QLineEdit *edit;
        QString typed;
        QString kept;
    };
    // The code box keeps only ASCII letters and digits: " w-z_0.1 " becomes "wz01". The password
    // box takes the other printable ASCII characters too, except the blank, both kinds of quote
    // and the backslash, and drops Chinese characters.
    const Case cases[] = {
        {w.edtUser(), u"aZ09"_s, u"aZ09"_s},
        {w.edtUser(), u" w-z_0.1 "_s, u"wz01"_s},
        {w.edtUser(), u"科室wz"_s, u"wz"_s},
        {w.edtPasswd(), u"aZ09!#$%&()*+,-./:;<=>?@[]^_`{|}~"_s,
         u"aZ09!#$%&()*+,-./:;<=>?@[]^_`{|}~"_s},
        {w.edtPasswd(), u"a b\"c'd\\e"_s, u"abcde"_s},
        {w.edtPasswd(), u"密码1"_s, u"1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        c.edit->clear();
        for (const QChar ch : c.typed) {
            // Qt's key codes for ASCII letters are those of the capitals, so 'a' is sent as Key_A
            // with the text "a". Other characters have key 0 and only their text.
            const int key = ch.unicode() < 0x80 ? ch.toUpper().unicode() : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            // sendEvent() delivers at once, so the event can live on the stack and no settle() is
            // needed.
            QApplication::sendEvent(c.edit, &press);
        }
        EXPECT_EQ(c.edit->text(), c.kept);
    }
    // Pasting a code or password by key is refused like any other control character.
    QApplication::clipboard()->setText(u"WZ01"_s);
    w.edtUser()->clear();
    QTest::keyClick(w.edtUser(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.edtUser()->text(), QString());
    // Backspace and the editing keys still work.
    w.edtUser()->setText(u"abc"_s);
    // From "abc" Backspace leaves "ab", Home goes to the front and Delete removes the 'a', which
    // leaves "b".
    w.edtUser()->setCursorPosition(3);
    QTest::keyClick(w.edtUser(), Qt::Key_Backspace);
    QTest::keyClick(w.edtUser(), Qt::Key_Home);
    QTest::keyClick(w.edtUser(), Qt::Key_Delete);
    EXPECT_EQ(w.edtUser()->text(), u"b"_s);
}

TEST_F(LoginWindowTest, EnterMovesOnWithoutTypingIt)
{
    TfrmLogin &w = open();
    QTest::keyClicks(w.edtUser(), u"WZ01"_s);
    QTest::keyClick(w.edtUser(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edtPasswd());
    EXPECT_EQ(w.edtUser()->text(), u"WZ01"_s);
    // A QDialog normally answers Enter with its default button; here the key must only move the
    // focus.
    EXPECT_FALSE(w.isHidden());
}

TEST_F(LoginWindowTest, EscapeAsksBeforeEndingTheProgram)
{
    TfrmLogin &w = open();
    // Queued before the key press, because the question is asked and answered while the key is
    // handled.
    scripted().answer({false});
    QTest::keyClick(w.edtUser(), Qt::Key_Escape);
    ASSERT_EQ(scripted().count(Kind::Question), 1);
    EXPECT_EQ(scripted().last().caption, u"退出系统"_s);
    EXPECT_EQ(scripted().last().text, u"真得要退出该系统吗?"_s);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(applicationExitRequested());

    scripted().answer({true});
    // Sent to the department box this time: Escape has to ask there just as in the code box.
    QTest::keyClick(w.cmbDept(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(applicationExitRequested());
    EXPECT_FALSE(session().LoginOk);
}

TEST_F(LoginWindowTest, ExitButtonAsksAndGoesBackToTheCode)
{
    TfrmLogin &w = open();
    w.edtUser()->setText(u"WZ01"_s);
    scripted().answer({false});
    QTest::mouseClick(w.btnExit(), Qt::LeftButton);
    settle();
    ASSERT_EQ(scripted().count(Kind::Question), 1);
    EXPECT_EQ(scripted().last().caption, u"确认"_s);
    EXPECT_EQ(scripted().last().text, u"    要退出该系统吗?   "_s);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.edtUser());
    // The code is kept and selected, as after a failed login.
    EXPECT_EQ(w.edtUser()->selectedText(), u"WZ01"_s);

    scripted().answer({true});
    w.btnExitClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(applicationExitRequested());
}

TEST_F(LoginWindowTest, ExitButtonInCardModeGoesBackToThePassword)
{
    // Set before the window opens. The login type in the session decides which box gets the focus
    // back after a declined exit.
    session().LoginType = u"2"_s;
    TfrmLogin &w = open();
    scripted().answer({false});
    w.btnExitClick();
    EXPECT_EQ(QApplication::focusWidget(), w.edtPasswd());
}

// A refused close leaves the window open, and close() returns false. That a completed login asks
// nothing shows in the first test, where no dialog was recorded.
TEST_F(LoginWindowTest, ClosingAsksUnlessLoggedIn)
{
    TfrmLogin &w = open();
    scripted().answer({false});
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(scripted().count(Kind::Question), 1);

    scripted().answer({true});
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(applicationExitRequested());
}

TEST_F(LoginWindowTest, TitleColourCyclesBlueTealRed)
{
    TfrmLogin &w = open();
    EXPECT_TRUE(w.Timer1()->isActive());
    EXPECT_EQ(w.Timer1()->interval(), 500);
    EXPECT_EQ(w.Label5()->text(), u"库存物资管理子系统"_s);
    EXPECT_EQ(w.Label6()->text(), u"库存物资管理子系统"_s);
    // From here on only the direct calls below advance the colour.
    w.Timer1()->stop();
    const QColor cycle[] = {Qt::blue, QColor(0, 128, 128), Qt::red};
    // The timer may already have fired while the window opened, so the cycle is followed from
    // wherever it stands.
    const int start = w.ColourStep();
    for (int i = 0; i < 4; ++i) {
        w.Timer1Timer();
        EXPECT_EQ(w.Label6()->palette().color(QPalette::WindowText), cycle[(start + i) % 3]) << i;
    }
    // Four steps through three colours end one further on: starting at 0 they show blue, teal,
    // red, blue and leave 1.
    EXPECT_EQ(w.ColourStep(), (start + 4) % 3);

    // Each showing starts the cycle anew.
    w.hide();
    w.show();
    EXPECT_EQ(w.ColourStep(), 0);
}

TEST_F(LoginWindowTest, QueryDatabaseNoticeFollowsLoginIni)
{
    TfrmLogin &first = open();
    EXPECT_EQ(first.Label7()->text(), QString());
    m_window.reset();

    // The notice appears when the query server named in the ini is the server the program connects
    // to.
    setIni(u"MAIN"_s, u"CXKSERVERNAME"_s, m_db->serverName());
    EXPECT_EQ(open().Label7()->text(), u"请注意：您当前登录的是查询库!"_s);
    m_window.reset();

    // Only the file goes; the test does not reload the values, and the notice must still appear.
    QFile::remove(loginIniPath());
    EXPECT_EQ(open().Label7()->text(), u"请注意：您当前登录的是查询库!"_s);
}

// Runs the real start-up up to the main window, with the login dialog driven by a script, and
// checks that the login is complete before the main window is created.
TEST_F(LoginWindowTest, StartUpRunsThroughTheLoginToTheMainWindowStep)
{
    const QString deploymentFile
        = QDir(TestCluster::get().iniDir).filePath(DeploymentSettings::fileName());
    if (QFile::exists(deploymentFile)) {
        ASSERT_TRUE(QFile::copy(deploymentFile, programDir() + DeploymentSettings::fileName()));
    }

    StartupHooks hooks = defaultStartupHooks();
    ASSERT_TRUE(hooks.showLogin);
    QTemporaryDir lockDir;
    hooks.lockFolder = lockDir.path();
    QStringList steps;
    bool loginOkAtMainWindow = false;
    std::unique_ptr<QWidget> mainWindow;
    // The main window and what follows it are stand-ins: this is about the way there.
    hooks.createMainWindow = [&]() -> QWidget * {
        steps << u"main"_s;
        // Noted at this moment, because a check after the run could not show that the login came
        // first.
        loginOkAtMainWindow = session().LoginOk;
        mainWindow = std::make_unique<QWidget>();
        return mainWindow.get();
    };
    hooks.createTaskBar = {};
    hooks.runMessageLoop = [&] {
        steps << u"loop"_s;
        return 0;
    };
    // Takes the place of the dialog's own modal loop: the script shows the window, types the login
    // and hands back the result the start-up goes by.
    scripted().onModal([](QDialog *dialog) {
        auto *w = qobject_cast<TfrmLogin *>(dialog);
        // Any other dialog is rejected, so that it cannot pass for a login.
        if (!w)
            return int(QDialog::Rejected);
        showActive(*w);
        typeLogin(*w, u"WZ02"_s, logintest::Password);
        return w->result();
    });

    EXPECT_EQ(RunApplication(hooks), 0);
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
    EXPECT_EQ(scripted().entries().value(0).caption, u"系统友好登陆"_s);
    EXPECT_TRUE(session().LoginOk);
    EXPECT_TRUE(loginOkAtMainWindow);
    EXPECT_EQ(steps, (QStringList {u"main"_s, u"loop"_s}));
    EXPECT_EQ(session().UserId, 1002);
    EXPECT_EQ(loginRecords(), 1);
}

// When the user confirms the exit, the start-up must stop before the main window.
TEST_F(LoginWindowTest, StartUpEndsWhenTheLoginIsCancelled)
{
    StartupHooks hooks = defaultStartupHooks();
    QTemporaryDir lockDir;
    hooks.lockFolder = lockDir.path();
    bool mainWindowCreated = false;
    hooks.createMainWindow = [&]() -> QWidget * {
        mainWindowCreated = true;
        return nullptr;
    };
    // The answer to the exit question that btnExitClick() asks below.
    scripted().answer({true});
    scripted().onModal([](QDialog *dialog) {
        auto *w = qobject_cast<TfrmLogin *>(dialog);
        w->show();
        w->btnExitClick();
        return w->result();
    });
    // A cancelled login also returns 0, so the checks below are what tell it from a normal run.
    EXPECT_EQ(RunApplication(hooks), 0);
    EXPECT_FALSE(session().LoginOk);
    EXPECT_FALSE(mainWindowCreated);
    EXPECT_TRUE(applicationExitRequested());
}

} // namespace
