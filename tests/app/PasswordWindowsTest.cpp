// Changing a password, the password age at start-up and its renewal window.
#include "app/PasswordRules.h"
#include "app/TFrmConfirmpasswd.h"
#include "app/TfrmChangePasswd.h"
#include "common/session/Credentials.h"
#include "common/db/DbError.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/SysLogin.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include "LoginTestData.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// Each test works as user 1001, code WZ01, whose login password is 123456 and whose password date
// is empty. Results are judged by logging in again through verify and by reading the stored
// columns, not just by the messages shown.
class PasswordWindowsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        logintest::insertStaff(his());
        // Ends the transaction of the insert, so that a test which later finds his() in a
        // transaction can blame the window.
        his().commit();
        logintest::logInAs(1001, u"WZ01"_s, u"张仓管"_s, 101, u"物资总库"_s);
        CreateSysParams(u"K"_s);
        // The tests compare the complete list of messages, so nothing from the preparation may
        // remain in it.
        scripted().clear();
    }

    // Gives the staff number when the password is right, 1001 here, and a negative code otherwise,
    // -4 for a wrong password.
    qint64 verify(const QString &code, const QString &password)
    {
        return VerifyUser(his(), u"K"_s, code, QString(), password);
    }

    QString passwordDate(qint64 user)
    {
        // A date that was never set is NULL and comes back as the empty string.
        return checkValue(u"select coalesce(MMQRRQ, '') from BM_YGBM00 where YGBH00 = ?"_s, {user});
    }

    void setParam(const QString &name, const QString &value)
    {
        check().exec(u"insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"_s, {name, value});
    }

    // The window shown and the three boxes typed in.
    static void fill(TfrmChangePasswd &w, const QString &oldPw, const QString &newPw,
                     const QString &again)
    {
        w.show();
        w.edtOldPasswd()->setText(oldPw);
        w.edtNewPasswd()->setText(newPw);
        w.edtAgainPasswd()->setText(again);
    }
};

} // namespace

TEST_F(PasswordWindowsTest, AChangedLoginPasswordReplacesTheOldOneAndIsDatedToday)
{
    TfrmChangePasswd w;
    // The blanks around the old password and after the repeated one are cut off before comparing.
    // Otherwise the old one would be refused and the two new ones would differ.
    fill(w, u" 123456 "_s, u"abc789"_s, u"abc789 "_s);
    EXPECT_EQ(w.windowTitle(), u"修改密码"_s);
    // Without XT_SFQYDEGMM there is only the login password.
    EXPECT_FALSE(w.RBtnDLMM()->isVisible());
    EXPECT_FALSE(w.RBtnPWD2()->isVisible());
    EXPECT_EQ(w.RBtnDLMM()->text(), u"登录密码"_s);
    w.btnYesClick();

    EXPECT_EQ(scripted().texts(), QStringList({u"密码修改成功！"_s}));
    EXPECT_EQ(scripted().last().kind, Kind::Information);
    EXPECT_FALSE(w.isVisible());
    // Both sides are tried: the old password is refused and the new one logs in.
    EXPECT_EQ(verify(u"WZ01"_s, u"123456"_s), -4);
    EXPECT_EQ(verify(u"WZ01"_s, u"abc789"_s), 1001);
    EXPECT_TRUE(isServerDateOfTest(passwordDate(1001)));
    EXPECT_FALSE(his().inTransaction());
}

TEST_F(PasswordWindowsTest, RefusedChangesKeepTheWindowAndThePassword)
{
    struct Case
    {
        const char *what;
        QString oldPw, newPw, again;
        QString message;
    };
    const Case cases[] = {
        {"wrong old password", u"654321"_s, u"abc"_s, u"abc"_s, u"旧密码输入有误，修改失败！"_s},
        {"two different new ones", u"123456"_s, u"abc"_s, u"abd"_s,
         u"新密码两次输入不一致，修改失败！"_s},
    };
    // Each case opens a new window. A refusal leaves the typed text in place, the old password
    // valid and the date empty, so nothing was written.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scripted().clear();
        TfrmChangePasswd w;
        fill(w, c.oldPw, c.newPw, c.again);
        w.btnYesClick();
        EXPECT_EQ(scripted().texts(), QStringList({c.message}));
        EXPECT_EQ(scripted().last().kind, Kind::Error);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.edtNewPasswd()->text(), c.newPw);
        EXPECT_EQ(verify(u"WZ01"_s, u"123456"_s), 1001);
        EXPECT_EQ(passwordDate(1001), QString());
    }
}

TEST_F(PasswordWindowsTest, AnEmptyNewPasswordIsStoredAsTheHashOfTheEmptyText)
{
    TfrmChangePasswd w;
    // The two blanks count as empty after trimming and so match the empty new password. This
    // window accepts that without a question, whereas the renewal window asks first.
    fill(w, u"123456"_s, QString(), u"  "_s);
    w.btnYesClick();
    EXPECT_EQ(scripted().texts(), QStringList({u"密码修改成功！"_s}));
    // The hash depends on the staff number as well as on the text, so the expected value has to be
    // made with 1001.
    EXPECT_EQ(checkValue(u"select YHKL00 from BM_YGBM00 where YGBH00 = 1001"_s),
              HashPassword(1001, QString()));
    EXPECT_EQ(verify(u"WZ01"_s, QString()), 1001);
}

TEST_F(PasswordWindowsTest, TheSecondPasswordWhereTheHospitalUsesIt)
{
    setParam(u"XT_SFQYDEGMM"_s, u"Y"_s);
    // SetUp has already read the parameters. Without the reset and the new read the window would
    // not know of the second password.
    ResetSysParams();
    CreateSysParams(u"K"_s);
    check().exec(u"update BM_YGBM00 set YHKL01 = ? where YGBH00 = 1001"_s,
                 {HashPassword(1001, u"second"_s)});

    TfrmChangePasswd w;
    fill(w, u"123456"_s, u"x1"_s, u"x1"_s);
    ASSERT_TRUE(w.RBtnPWD2()->isVisible());
    // The choice decides which column is compared and written: YHKL01 for the second password
    // instead of YHKL00.
    w.RBtnPWD2()->setChecked(true);
    w.btnYesClick(); // the login password is not the second one
    EXPECT_EQ(scripted().texts(), QStringList({u"旧密码输入有误，修改失败！"_s}));

    scripted().clear();
    // The old password alone is typed again. The two new ones are still in their boxes after the
    // refusal.
    w.edtOldPasswd()->setText(u"second"_s);
    w.btnYesClick();
    EXPECT_EQ(scripted().texts(), QStringList({u"密码修改成功！"_s}));
    EXPECT_EQ(checkValue(u"select YHKL01 from BM_YGBM00 where YGBH00 = 1001"_s),
              HashPassword(1001, u"x1"_s));
    // The login password and its date stay as they were.
    EXPECT_EQ(verify(u"WZ01"_s, u"123456"_s), 1001);
    EXPECT_EQ(passwordDate(1001), QString());
}

TEST_F(PasswordWindowsTest, AFailedStoreIsRolledBackBeforeTheErrorIsShown)
{
    // A trigger refuses the update, as a server in trouble would.
    check().exec(u"create function refuse() returns trigger language plpgsql as"
                 " $$ begin raise exception 'disk full'; end $$"_s);
    check().exec(u"create trigger refuse before update on BM_YGBM00"
                 " for each row execute function refuse()"_s);
    TfrmChangePasswd w;
    fill(w, u"123456"_s, u"abc"_s, u"abc"_s);
    w.btnYesClick();
    // Stops here if nothing was shown, because the lines below look at the last entry.
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, Kind::ErrorDialog);
    EXPECT_EQ(scripted().last().caption, u"提示"_s);
    EXPECT_EQ(scripted().last().text, u"修改密码失败！"_s);
    EXPECT_TRUE(scripted().last().details.contains(u"disk full"_s));
    EXPECT_TRUE(w.isVisible());
    // Nothing is left open for the next statement to fail on.
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(verify(u"WZ01"_s, u"123456"_s), 1001);
}

// A password has expired when its age in days reaches the period, not when it passes it. From 2
// March to 31 May 2024 it is 90 days, which is expired at a period of 90, while 3 March gives 89
// and is still valid. A date in another form counts as unknown: 2024-03-30 is only 62 days back
// and yet expired.
TEST(PasswordAge, ExpiredWhenThePeriodHasRunOutOrTheDateIsUnknown)
{
    const QDate today(2024, 5, 31);
    struct Case
    {
        QString confirmed;
        int days;
        bool expired;
    };
    const Case cases[] = {
        {u"20240303"_s, 90, false}, // 89 days ago
        {u"20240302"_s, 90, true}, // 90 days ago
        {u"20240531"_s, 1, false},
        {u"20240530"_s, 1, true},
        {QString(), 90, true},
        {u"20240231"_s, 90, true}, // no such day
        {u"2024-03-30"_s, 90, true},
        {u"20250101"_s, 90, false}, // a date ahead of the server counts as recent
    };
    for (const Case &c : cases)
        EXPECT_EQ(PasswordExpired(c.confirmed, c.days, today), c.expired)
            << c.confirmed.toStdString() << " " << c.days;
}

// CheckPasswordAge returns true when the program may go on, either because nothing is due or
// because the password was renewed. The parameter is changed several times without a reset, so it
// must be read at each call.
TEST_F(PasswordWindowsTest, StartUpAsksForANewPasswordOnlyWhenTheOldOneHasRunOut)
{
    // No period: no question, whatever the date.
    EXPECT_TRUE(CheckPasswordAge());
    // A period of 0 switches the check off, just as a missing row does. The password date is still
    // empty at this point and would otherwise count as expired.
    setParam(u"DLXTMMXQ"_s, u"0"_s);
    EXPECT_TRUE(CheckPasswordAge());
    EXPECT_EQ(scripted().count(Kind::Modal), 0);

    check().exec(u"delete from XT_XTCS00 where NAME00 = 'DLXTMMXQ'"_s);
    setParam(u"DLXTMMXQ"_s, u"90"_s);
    // 89 days old: still valid, judged on one server day (again when midnight fell in
    // between, which makes it 90).
    bool valid = false;
    // The day is read before and after the check. If it changed in between, the password was set
    // 89 days before a day that is already over, so the result is dropped and the second attempt
    // starts from the new day.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString day = serverDate();
        check().exec(u"update BM_YGBM00 set MMQRRQ = to_char(to_date(?, 'YYYYMMDD') - 89,"
                     " 'YYYYMMDD') where YGBH00 = 1001"_s,
                     {day});
        scripted().clear();
        valid = CheckPasswordAge() && scripted().count(Kind::Modal) == 0;
        if (serverDate() == day)
            break;
    }
    EXPECT_TRUE(valid);

    // Ran out, and declined: the program is to end.
    check().exec(u"update BM_YGBM00 set MMQRRQ = to_char(clock_timestamp() - interval '90 days',"
                 " 'YYYYMMDD') where YGBH00 = 1001"_s);
    EXPECT_FALSE(CheckPasswordAge());
    EXPECT_EQ(scripted().count(Kind::Modal), 1);
    EXPECT_EQ(scripted().last().caption, u"密码确认"_s);

    // A date that cannot be read asks for a renewal too; renewed, the program goes on.
    check().exec(u"update BM_YGBM00 set MMQRRQ = 'x' where YGBH00 = 1001"_s);
    // The handler fills in the window and presses OK for the user. It returns the window's own
    // result, so the check succeeds only if the window accepted the new password.
    scripted().onModal([](QDialog *d) {
        auto *w = qobject_cast<TFrmConfirmpasswd *>(d);
        w->edtNewPasswd()->setText(u"new-1"_s);
        w->edtAgainPasswd()->setText(u"new-1"_s);
        w->Button1Click();
        return w->result();
    });
    EXPECT_TRUE(CheckPasswordAge());
    EXPECT_TRUE(isServerDateOfTest(passwordDate(1001)));
    EXPECT_EQ(verify(u"WZ01"_s, u"new-1"_s), 1001);
    // Renewed today: the next start asks nothing.
    scripted().clear();
    EXPECT_TRUE(CheckPasswordAge());
    EXPECT_EQ(scripted().count(Kind::Modal), 0);
}

// The leading digits are not taken as 90. A misconfigured period stops the start instead of being
// ignored or guessed.
TEST_F(PasswordWindowsTest, AValidityPeriodThatIsNoNumberIsAStartUpError)
{
    setParam(u"DLXTMMXQ"_s, u"90天"_s);
    EXPECT_THROW(CheckPasswordAge(), DbError);
}

TEST_F(PasswordWindowsTest, TheRenewalWindowWantsANewPasswordBeforeItLetsGo)
{
    TFrmConfirmpasswd w;
    w.show();
    // Qt reports a focus widget only while a window of the program is active, so the test has to
    // wait for that before it asks for the focus.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.edtNewPasswd());

    // Leaving without a new password is refused with a message, and the window stays open.
    w.Button2Click();
    EXPECT_EQ(scripted().texts(), QStringList({u"请先修改密码！"_s}));
    EXPECT_EQ(scripted().last().kind, Kind::Plain);
    EXPECT_TRUE(w.isVisible());

    scripted().clear();
    w.edtNewPasswd()->setText(u"a"_s);
    w.edtAgainPasswd()->setText(u"b"_s);
    w.Button1Click();
    EXPECT_EQ(scripted().texts(), QStringList({u"新密码两次输入不一致，修改失败！"_s}));
    EXPECT_EQ(w.edtNewPasswd()->text(), u"a"_s);
    EXPECT_EQ(w.edtAgainPasswd()->text(), u"b"_s);

    // Both empty: asked first; No keeps the old password.
    scripted().clear();
    w.edtNewPasswd()->clear();
    w.edtAgainPasswd()->clear();
    // The answer has to be queued before the click, because the question is asked inside
    // Button1Click.
    scripted().answer({false});
    w.Button1Click();
    EXPECT_EQ(scripted().last().kind, Kind::Question);
    EXPECT_EQ(scripted().last().caption, u"ASK"_s);
    EXPECT_EQ(scripted().last().text, u"真的要把密码改为空吗"_s);
    // Besides the open window, renewed() tells whether the password was really changed. It must
    // stay false after No.
    EXPECT_FALSE(w.renewed());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(verify(u"WZ01"_s, u"123456"_s), 1001);

    // The boxes are still empty, so the same question comes again, and this time Yes stores the
    // empty password and dates it today.
    scripted().answer({true});
    w.Button1Click();
    EXPECT_TRUE(w.renewed());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(scripted().texts().last(), u"密码修改成功！"_s);
    EXPECT_EQ(verify(u"WZ01"_s, QString()), 1001);
    EXPECT_TRUE(isServerDateOfTest(passwordDate(1001)));

    // Enter moves from the new password to the repetition, then to OK.
    TFrmConfirmpasswd keys;
    keys.show();
    keys.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&keys));
    QTest::keyClick(keys.edtNewPasswd(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), keys.edtAgainPasswd());
    // Enter in the second box just moves the focus to the OK button. It does not press it, so
    // nothing is stored here.
    QTest::keyClick(keys.edtAgainPasswd(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), keys.Button1());
}
