// The check of the person who receives goods for a department: by login code and
// password in the small dialog, or by staff card.
#include "common/cards/CardReading.h"
#include "common/session/Credentials.h"
#include "common/session/LoginIni.h"
#include "common/session/Session.h"
#include "components/TfrmYF_UserCheck.h"
#include "support/CardPlatformStub.h"
#include "support/FakeCardReader.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

const QString kNoRight = u"对不起，您的权限不够!"_s;
const QString kWrongPassword = u"密码不对!"_s;

// Gives each test the same staff and rights to work on, and resets the card reading and login
// settings, which would otherwise carry over from one test to the next.
class RecipientCheckTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        resetCardReading();
        // Staff of the clinical department 201 and one of 202; 7005 keeps the old
        // password format; 7003 is deleted, 7004 suspended.
        his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00, DLMM00)"
                   " values (7001, 'NK01', '赵护士', 201, '1', ?, null),"
                   " (7002, 'WK01', '钱医生', 202, '1', ?, null),"
                   " (7003, 'NK03', '孙离职', 201, '2', ?, null),"
                   " (7004, 'NK04', '李停用', 201, '0', ?, null),"
                   " (7005, 'NK05', '周老码', 201, '1', null, ?)"_s,
                   {HashPassword(7001, u"123456"_s), HashPassword(7002, u"123456"_s),
                    HashPassword(7003, u"123456"_s), HashPassword(7004, u"123456"_s),
                    EncodeOldCredential(u"123456"_s)});
        // 7003 and 7004 hold a right on 201 on purpose, so that their refusal can only come from
        // their staff status. 7002 is the opposite case: active, but with a right on 202 only. The
        // rights on 201 carry different XTDM00 values, and 7001 with 'K' and 7005 with 'B' are
        // both accepted.
        his().exec(u"insert into XT_YHBMQX (XTDM00, YGBH00, BMBH00) values"
                   " ('K', 7001, 201), ('A', 7003, 201), ('K', 7004, 201), ('B', 7005, 201),"
                   " ('K', 7002, 202)"_s);
        his().commit();
    }
    void TearDown() override
    {
        // Reset before the base class takes down what the fixture was built on, the reverse of the
        // order in SetUp().
        resetCardReading();
        loginIni() = LoginIniValues{};
        DbTest::TearDown();
    }

    // The dialog answered with code and password (confirmed), or cancelled.
    static void answerDialog(const QString &code, const QString &password, bool confirm = true)
    {
        // This only registers the answer; it runs later, when CheckRecipientUser() shows its
        // dialog. The strings are captured by value because answerDialog() has returned by then
        // and references to its arguments could dangle.
        scripted().onModal([code, password, confirm](QDialog *d) {
            auto *w = qobject_cast<TfrmYF_UserCheck *>(d);
            EXPECT_NE(w, nullptr);
            w->EdtUser()->setText(code);
            w->EdtPasswd()->setText(password);
            if (confirm)
                w->BtnConfirmClick();
            else
                w->BtnCancelClick();
            // The click handlers were called directly and not through the event loop, so the
            // result is already settled here.
            return w->result();
        });
    }
};

} // namespace

TEST_F(RecipientCheckTest, ByPasswordOnlyAnActiveMemberOfStaffWithARightOnTheDepartment)
{
    struct Case
    {
        const char *what;
        QString code;
        QString password;
        QString message; // empty: accepted
        qint64 staffNo;
    };
    // The two messages do not map one to one to causes. WK01 gives the correct password and still
    // gets kNoRight, as does an unknown code, because neither has a right on 201. Deleted and
    // suspended staff do have the right and the correct password, and are told that the password
    // is wrong.
    const Case cases[] = {
        {"staff with the right", u"NK01"_s, u"123456"_s, QString(), 7001},
        {"code in lower case, blanks around", u" nk01 "_s, u" 123456 "_s, QString(), 7001},
        {"old password format", u"NK05"_s, u"123456"_s, QString(), 7005},
        {"wrong password", u"NK01"_s, u"12345"_s, kWrongPassword, 0},
        {"right on another department", u"WK01"_s, u"123456"_s, kNoRight, 0},
        {"unknown code", u"XX99"_s, u"123456"_s, kNoRight, 0},
        {"deleted staff", u"NK03"_s, u"123456"_s, kWrongPassword, 0},
        {"suspended staff", u"NK04"_s, u"123456"_s, kWrongPassword, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the entries of the previous case; the counts below are meant for a single call.
        scripted().clear();
        answerDialog(c.code, c.password);
        // Neither this name nor the -1 below can come from the staff table, so finding them again
        // after a refusal proves that the outputs were left alone.
        QString name = u"-"_s;
        qint64 staffNo = -1;
        const bool ok = CheckRecipientUser(u"身份验证"_s, u"领用人"_s, u"201"_s, &name, &staffNo);
        EXPECT_EQ(ok, c.message.isEmpty());
        // ASSERT rather than EXPECT, because first() on an empty list is not allowed.
        ASSERT_GE(scripted().entries().size(), 1);
        EXPECT_EQ(scripted().entries().first().kind, Kind::Modal);
        EXPECT_EQ(scripted().entries().first().caption, u"身份验证"_s);
        if (ok) {
            EXPECT_EQ(staffNo, c.staffNo);
            EXPECT_EQ(name, checkValue(u"select ZWXM00 from BM_YGBM00 where YGBH00 = ?"_s,
                                       {c.staffNo}));
            // The dialog is the only entry: an accepted recipient brings up no message.
            EXPECT_EQ(scripted().entries().size(), 1);
        } else {
            EXPECT_EQ(name, u"-"_s);
            EXPECT_EQ(staffNo, -1);
            EXPECT_EQ(scripted().texts(Kind::Warning), QStringList({c.message}));
        }
    }
}

TEST_F(RecipientCheckTest, CancellingTheDialogIsNoRecipientAndNoMessage)
{
    // Code and password are those of an accepted recipient, so only the cancelling can make the
    // check fail.
    answerDialog(u"NK01"_s, u"123456"_s, false);
    QString name;
    qint64 staffNo = 0;
    EXPECT_FALSE(CheckRecipientUser(u"身份验证"_s, u"领用人"_s, u"201"_s, &name, &staffNo));
    // Closed by the title bar: the answer stays "N".
    scripted().onModal([](QDialog *d) {
        auto *w = qobject_cast<TfrmYF_UserCheck *>(d);
        EXPECT_EQ(w->LbUser()->text(), u"领用人"_s);
        w->EdtUser()->setText(u"NK01"_s);
        w->EdtPasswd()->setText(u"123456"_s);
        // Closed with valid entries in both fields, to show that filled fields alone do not count
        // as a confirmation.
        w->close();
        EXPECT_EQ(w->answer(), u"N"_s);
        return w->result();
    });
    EXPECT_FALSE(CheckRecipientUser(u"身份验证"_s, u"领用人"_s, u"201"_s, &name, &staffNo));
    EXPECT_EQ(scripted().count(Kind::Warning), 0);
    // One dialog for each of the two calls, so neither was refused before the user was asked.
    EXPECT_EQ(scripted().count(Kind::Modal), 2);
}

TEST_F(RecipientCheckTest, ByStaffCardUnderTheCardLoginMode)
{
    // All three cards carry the same ZT0000, so the differing outcomes below come from the staff
    // and rights rows and not from the cards.
    his().exec(u"insert into IC_YHXX00 (YGBH00, ICKH00, ICKNBH, ZT0000) values"
               " (7001, '1100001000007001', '2100001000007001', '1'),"
               " (7002, '1100001000007002', '2100001000007002', '1'),"
               " (7004, '1100001000007004', '2100001000007004', '1')"_s);
    his().commit();
    CardPlatformStub platform;
    FakeCardReader reader;
    // Once the queued cards are used up the reader reports this status, which the last call of the
    // test relies on.
    reader.statusWhenEmpty = CardStatus::NoReader;
    ConfigureCardReaders();
    // This setting makes the check read a card instead of showing the dialog; the count of zero
    // modal dialogs below confirms it.
    session().LoginType = u"IC"_s;

    struct Case
    {
        const char *what;
        QString card;
        QString message;
    };
    // Suspended staff get kNoRight here, whereas the same person gets kWrongPassword in the
    // dialog.
    const Case cases[] = {
        {"card of staff with the right", u"1100001000007001"_s, QString()},
        {"card of staff without the right", u"1100001000007002"_s, kNoRight},
        {"card of suspended staff", u"1100001000007004"_s, kNoRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scripted().clear();
        // The second number is the card number with its first digit replaced by 2:
        // 1100001000007001 gives 2100001000007001, the ICKNBH stored for that card.
        reader.queueCard(c.card, u"2"_s + c.card.mid(1));
        QString name;
        qint64 staffNo = 0;
        const bool ok = CheckRecipientUser(u"身份验证"_s, u"领用人"_s, u"201"_s, &name, &staffNo);
        EXPECT_EQ(ok, c.message.isEmpty());
        EXPECT_EQ(scripted().count(Kind::Modal), 0);
        if (ok) {
            EXPECT_EQ(staffNo, 7001);
            EXPECT_EQ(name, u"赵护士"_s);
        } else {
            EXPECT_EQ(scripted().texts(Kind::Warning), QStringList({c.message}));
        }
    }
    // No card: the card reading has told the user; nobody is accepted.
    scripted().clear();
    QString name;
    qint64 staffNo = 0;
    // Nothing is queued any more, so no card can be read. The refusal must not add the message
    // about missing rights, since nobody was identified whose rights could be judged.
    EXPECT_FALSE(CheckRecipientUser(u"身份验证"_s, u"领用人"_s, u"201"_s, &name, &staffNo));
    EXPECT_FALSE(scripted().shown(kNoRight));
}
