/*
 * Checks which staff number or negative code VerifyUser() returns for a login code and password,
 * and what it writes on the way. The XT_YYXT00 row of the subsystem steers the path: its login
 * mode selects password, card with password, or card alone, and its flag tells whether hashes are
 * in use. Tests set that row first, add staff and cards, then call verify() and read the results
 * back through the committed view. A good login can itself change the data, by storing a hash or
 * setting the flag, so the order of calls within a test matters.
 */
#include "common/session/Credentials.h"
#include "common/session/Session.h"
#include "common/session/SysLogin.h"
#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// Handed to VerifyUser() as its caption; the notices about a new hash are nevertheless expected
// under their own title, 算法升级.
const QString kCaption = u"库存物资管理子系统"_s;

class VerifyUserTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The default is password mode with hashes in use; tests that need another path call
        // setMode() again.
        setMode(u"0"_s, u"1"_s);
    }

    // hash: the YHKL00 password (none when null); old: DLMM00 as stored.
    void addStaff(qint64 id, const QString &code, const QVariant &hashOf, const QString &old = {},
                  const QString &active = u"1"_s)
    {
        // The staff number goes into the hash, so it must be the one stored in the row. A null
        // hashOf leaves the row without a hash, whereas an empty but non-null text would be hashed
        // like a password.
        const QString hash = hashOf.isNull() ? QString() : HashPassword(id, hashOf.toString());
        his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00,"
                   " DLMM00) values (?, ?, ?, 101, ?, ?, ?)"_s,
                   {id, code, QString(u"测试"_s + code), active, hash, old});
        // Committed so that a rollback inside VerifyUser(), which works on the same connection,
        // cannot take the row away.
        his().commit();
    }

    // Card passwords are stored in the old credential format, not as a hash. State 1 is a card in
    // use; 0 makes the login treat it like a missing one.
    void addCard(qint64 id, const QString &cardPassword, const QString &state = u"1"_s)
    {
        his().exec(
            u"insert into IC_YHXX00 (YGBH00, ICKH00, ICKMM0, ZT0000) values (?, ?, ?, ?)"_s,
            {id, QString(u"C"_s + QString::number(id)), EncodeOldCredential(cardPassword), state});
        his().commit();
    }

    void setMode(const QString &mode, const QString &hashFlag)
    {
        // Changes the row of subsystem K only; another subsystem needs a row of its own.
        his().exec(u"update XT_YYXT00 set DLFS00 = ?, MMXSF0 = ? where XTDM00 = 'K'"_s,
                   {mode, hashFlag});
        his().commit();
    }

    qint64 verify(const QString &code, const QString &password, const QString &sysCode = u"K"_s)
    {
        return VerifyUser(his(), sysCode, code, kCaption, password);
    }

    QString storedHash(qint64 id)
    {
        // Reads NULL and empty text alike as "no hash", so a test can compare with QString() in
        // both cases.
        return checkValue(u"select coalesce(YHKL00, '') from BM_YGBM00 where YGBH00 = ?"_s, {id});
    }
    QString hashFlag() { return checkValue(u"select MMXSF0 from XT_YYXT00 where XTDM00 = 'K'"_s); }
};

// Code 0 serves to ask for the mode: -3 means card with password and -6 card alone. The answer -1
// is shared by modes 0 and Z and the unknown mode 9, so it does not tell them apart.
TEST_F(VerifyUserTest, ProbeTellsTheLoginMode)
{
    const struct
    {
        const char16_t *mode;
        qint64 result;
    } cases[] = {{u"0", -1}, {u"Z", -1}, {u"1", -3}, {u"2", -6}, {u"9", -1}};
    for (const auto &c : cases) {
        setMode(QString::fromUtf16(c.mode), u"1"_s);
        EXPECT_EQ(verify(u"0"_s, u"x"_s), c.result) << QString::fromUtf16(c.mode).toStdString();
    }
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// ANNA and her password are right, so -2 shows that the missing subsystem row decides before the
// staff row counts.
TEST_F(VerifyUserTest, SubsystemWithoutRowIsNotSetUp)
{
    addStaff(9101, u"ANNA"_s, u"pw"_s);
    EXPECT_EQ(verify(u"ANNA"_s, u"pw"_s, u"Q"_s), -2);
    EXPECT_EQ(verify(u"0"_s, u"pw"_s, u"Q"_s), -2);
}

TEST_F(VerifyUserTest, PasswordModeComparesTheHash)
{
    addStaff(9101, u"ANNA"_s, u"pw"_s);
    addStaff(9102, u"BERT"_s, u"pw"_s, {}, u"0"_s);
    // The code is matched without regard to case, the password exactly: anna with pw gives 9101,
    // ANNA with PW gives -4. The inactive BERT gets the same -1 as an unknown code, and the
    // unknown mode X refuses even correct data.
    const struct
    {
        const char16_t *mode;
        const char16_t *code;
        const char16_t *password;
        qint64 result;
    } cases[] = {
        {u"0", u"ANNA", u"pw", 9101}, {u"0", u"anna", u"pw", 9101}, {u"0", u"ANNA", u"PW", -4},
        {u"0", u"ANNA", u"", -4},     {u"0", u"NOBODY", u"pw", -1}, {u"0", u"BERT", u"pw", -1},
        {u"Z", u"anna", u"pw", 9101}, {u"Z", u"ANNA", u"bad", -4},  {u"Z", u"NOBODY", u"pw", -1},
        {u"X", u"ANNA", u"pw", -1},
    };
    for (const auto &c : cases) {
        setMode(QString::fromUtf16(c.mode), u"1"_s);
        EXPECT_EQ(verify(QString::fromUtf16(c.code), QString::fromUtf16(c.password)), c.result)
            << QString::fromUtf16(c.mode).toStdString() << ' '
            << QString::fromUtf16(c.code).toStdString() << ' '
            << QString::fromUtf16(c.password).toStdString();
    }
    EXPECT_TRUE(scripted().entries().isEmpty());
    // Logging in by hash leaves the stored hash as it was.
    EXPECT_EQ(storedHash(9101), HashPassword(9101, u"pw"_s));
}

// With hashed passwords the card's own password no longer counts.
TEST_F(VerifyUserTest, CardAndPasswordModeWithHashComparesYhkl00)
{
    setMode(u"1"_s, u"1"_s);
    addStaff(9201, u"CARL"_s, u"newpw"_s);
    addCard(9201, u"cardpw"_s);
    addStaff(9202, u"DORA"_s, u"pw"_s); // no card
    addStaff(9203, u"EMIL"_s, u"pw"_s);
    addCard(9203, u"pw"_s, u"0"_s); // card not in use

    EXPECT_EQ(verify(u"carl"_s, u"newpw"_s), 9201);
    EXPECT_EQ(verify(u"CARL"_s, u"cardpw"_s), -5);
    // The right password does not help without a usable card: the answer is -3, not the -5 of a
    // wrong password.
    EXPECT_EQ(verify(u"DORA"_s, u"pw"_s), -3);
    EXPECT_EQ(verify(u"EMIL"_s, u"pw"_s), -3);
    EXPECT_EQ(verify(u"NOBODY"_s, u"pw"_s), -3);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// While the flag is 0, the card's password is the one compared. The first match stores its hash
// with the staff row and sets the flag for the whole subsystem, so later logins take the hash
// path.
TEST_F(VerifyUserTest, CardAndPasswordModeBeforeHashUsesTheCardPassword)
{
    setMode(u"1"_s, u"0"_s);
    addStaff(9201, u"CARL"_s, QVariant());
    addCard(9201, u"cardpw"_s);

    EXPECT_EQ(verify(u"CARL"_s, u"wrong"_s), -5);
    EXPECT_EQ(hashFlag(), u"0"_s); // a failed comparison writes nothing
    EXPECT_EQ(storedHash(9201), QString());
    EXPECT_TRUE(scripted().entries().isEmpty());

    EXPECT_EQ(verify(u"CARL"_s, u"cardpw"_s), 9201);
    EXPECT_EQ(hashFlag(), u"1"_s);
    EXPECT_EQ(storedHash(9201), HashPassword(9201, u"cardpw"_s));
    // The hash and the flag were written by the login itself, which must also have ended its
    // transaction.
    EXPECT_FALSE(his().inTransaction());
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().caption, u"算法升级"_s);
    EXPECT_EQ(scripted().last().text, u"用户CARL 已经启用新密码算法，密码不变。"_s);

    // From now on the subsystem is hashed: the hash decides.
    EXPECT_EQ(verify(u"CARL"_s, u"cardpw"_s), 9201);
    EXPECT_EQ(scripted().entries().size(), 1);
}

// Two things must hold: the staff number of the card read equals that of the typed code, and this
// card is in use. The password is ignored, even an empty one.
TEST_F(VerifyUserTest, CardOnlyModeAcceptsOnlyTheOwnerOfTheCardRead)
{
    setMode(u"2"_s, u"1"_s);
    addStaff(9301, u"FRED"_s, u"pw"_s);
    addCard(9301, u"pw"_s);
    addStaff(9302, u"GRETA"_s, u"pw"_s);
    addCard(9302, u"pw"_s, u"0"_s);

    session().CardStaffId = -1;
    EXPECT_EQ(verify(u"FRED"_s, u"pw"_s), -6); // typed by hand, no card read
    session().CardStaffId = 9301;
    EXPECT_EQ(verify(u"fred"_s, u"anything at all"_s), 9301);
    EXPECT_EQ(verify(u"FRED"_s, {}), 9301);
    session().CardStaffId = 9302;
    EXPECT_EQ(verify(u"FRED"_s, u"pw"_s), -6); // someone else's card
    EXPECT_EQ(verify(u"GRETA"_s, u"pw"_s), -6); // her card is not in use
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// A staff row without a hash is checked against DLMM00, and a match stores the hash. A wrong
// password must leave the row as it is, or a failed attempt would set a new password.
TEST_F(VerifyUserTest, OldFormatPasswordMovesToTheHashOnce)
{
    addStaff(9401, u"HANS"_s, QVariant(), EncodeOldCredential(u"geheim"_s));

    EXPECT_EQ(verify(u"HANS"_s, u"falsch"_s), -4);
    EXPECT_EQ(storedHash(9401), QString());
    EXPECT_TRUE(scripted().entries().isEmpty());

    EXPECT_EQ(verify(u"hans"_s, u"geheim"_s), 9401);
    EXPECT_EQ(storedHash(9401), HashPassword(9401, u"geheim"_s));
    ASSERT_EQ(scripted().entries().size(), 1);
    EXPECT_EQ(scripted().last().kind, ScriptedPresenter::Kind::Information);
    EXPECT_EQ(scripted().last().caption, u"算法升级"_s);
    // The notice repeats the code as typed, hans, not the stored HANS.
    EXPECT_EQ(scripted().last().text, u"用户hans 已经启用新密码算法，密码不变。"_s);

    // The hash decides from now on; nothing is written or shown again.
    his().exec(u"update BM_YGBM00 set DLMM00 = ? where YGBH00 = 9401"_s,
               {EncodeOldCredential(u"other"_s)});
    his().commit();
    EXPECT_EQ(verify(u"HANS"_s, u"geheim"_s), 9401);
    EXPECT_EQ(verify(u"HANS"_s, u"other"_s), -4);
    EXPECT_EQ(scripted().entries().size(), 1);
}

// An imported row may hold an empty text instead of NULL: that is no hash either.
TEST_F(VerifyUserTest, EmptyTextHashMovesToTheHashToo)
{
    addStaff(9403, u"JOHN"_s, QVariant(), EncodeOldCredential(u"geheim"_s));
    // Two blanks count as no hash just like the empty text. The second pass overwrites the hash
    // stored by the first, so the old password has to be moved over again.
    for (const QString &empty : {u"''"_s, u"'  '"_s}) {
        his().exec(u"update BM_YGBM00 set YHKL00 = "_s + empty + u" where YGBH00 = 9403"_s);
        his().commit();
        EXPECT_EQ(verify(u"JOHN"_s, u"geheim"_s), 9403) << empty.toStdString();
        EXPECT_EQ(storedHash(9403), HashPassword(9403, u"geheim"_s)) << empty.toStdString();
    }
}

// A negative staff number of eight digits has a key part too long for the credential
// format, so its hash would be the same for every password: it is refused before any
// comparison, by hash or by the old password, and nothing is written for it.
TEST_F(VerifyUserTest, StaffNumberWithoutAHashKeyNeverVerifies)
{
    // These assertions secure the premise: two different passwords share one hash for this number,
    // while a shorter negative number still has a usable key.
    ASSERT_EQ(HashPassword(-123456789, u"pw"_s), HashPassword(-123456789, u"other"_s));
    ASSERT_FALSE(HashKeyFits(-123456789));
    ASSERT_TRUE(HashKeyFits(-1234567));
    // The stored hash of pw equals that of other, so a mere comparison would let both in; the
    // expected -4 shows that the number is refused first.
    addStaff(-123456789, u"NEG"_s, u"pw"_s);
    addStaff(-123456788, u"OLD"_s, QVariant(), EncodeOldCredential(u"geheim"_s));
    for (const QString &password : {u"pw"_s, u"other"_s})
        EXPECT_EQ(verify(u"NEG"_s, password), -4);
    // The old password is correct here, but accepting it would mean storing a hash that fits any
    // password.
    EXPECT_EQ(verify(u"OLD"_s, u"geheim"_s), -4);
    EXPECT_EQ(storedHash(-123456788), QString());
    setMode(u"1"_s, u"1"_s);
    addCard(-123456789, u"pw"_s);
    EXPECT_EQ(verify(u"NEG"_s, u"pw"_s), -5);
    EXPECT_TRUE(scripted().entries().isEmpty());
}

// The notice must say that the password is unchanged. That it equals the code is a coincidence,
// not the replacement of an empty password.
TEST_F(VerifyUserTest, OldPasswordEqualToTheCodeIsUnchanged)
{
    addStaff(9402, u"IDA"_s, QVariant(), EncodeOldCredential(u"IDA"_s));
    EXPECT_EQ(verify(u"IDA"_s, u"IDA"_s), 9402);
    EXPECT_EQ(storedHash(9402), HashPassword(9402, u"IDA"_s));
    EXPECT_EQ(scripted().last().text, u"用户IDA 已经启用新密码算法，密码不变。"_s);
}

// A marker in DLMM00 stands for an empty old password, also with blanks before it. The first login
// with an empty password stores the hash of the login code, and from then on JAN is accepted and
// the empty password refused.
TEST_F(VerifyUserTest, EmptyPasswordBecomesTheLoginCode)
{
    for (const QString &stored : {QString::fromUtf16(kEmptyPasswordMarker),
                                  QString(u"  "_s + QString::fromUtf16(kEmptyPasswordMarker))}) {
        SCOPED_TRACE(stored.toStdString());
        // The previous pass has left a hash in this row, which would hide the marker, so the row
        // is created anew.
        his().exec(u"delete from BM_YGBM00 where YGBH00 = 9403"_s);
        his().commit();
        scripted().clear();
        addStaff(9403, u"JAN"_s, QVariant(), stored);

        // Has to come before the empty login: the code becomes the password only through that
        // login.
        EXPECT_EQ(verify(u"JAN"_s, u"JAN"_s), -4);
        EXPECT_EQ(verify(u"JAN"_s, {}), 9403);
        EXPECT_EQ(storedHash(9403), HashPassword(9403, u"JAN"_s));
        ASSERT_EQ(scripted().entries().size(), 1);
        EXPECT_EQ(scripted().last().caption, u"算法升级"_s);
        EXPECT_EQ(scripted().last().text,
                  u"用户JAN 已经启用新密码算法，原密码为空，新密码与登录工号相同。"_s);

        EXPECT_EQ(verify(u"JAN"_s, u"JAN"_s), 9403);
        EXPECT_EQ(verify(u"JAN"_s, {}), -4);
    }
}

// An old empty password stays empty where the code does not become the password.
TEST_F(VerifyUserTest, EmptyPasswordStaysEmptyInSubsystemZ)
{
    // Z is a subsystem code here and has nothing to do with login mode Z; the new row uses mode 0.
    his().exec(
        u"insert into XT_YYXT00 (XTDM00, XTMC00, DLFS00, MMXSF0) values ('Z', 'z', '0', '1')"_s);
    his().commit();
    addStaff(9404, u"KAI"_s, QVariant(), QString::fromUtf16(kEmptyPasswordMarker));
    EXPECT_EQ(verify(u"KAI"_s, {}, u"Z"_s), 9404);
    EXPECT_EQ(storedHash(9404), HashPassword(9404, QString()));
    EXPECT_EQ(scripted().last().text, u"用户KAI 已经启用新密码算法，密码不变。"_s);
}

// In password mode an existing hash is compared even while the flag is 0. Only success sets the
// flag; the failed attempt leaves it at 0.
TEST_F(VerifyUserTest, FirstGoodLoginSetsTheHashFlag)
{
    setMode(u"0"_s, u"0"_s);
    addStaff(9501, u"LEA"_s, u"pw"_s);
    EXPECT_EQ(verify(u"LEA"_s, u"bad"_s), -4);
    EXPECT_EQ(hashFlag(), u"0"_s);
    EXPECT_EQ(verify(u"LEA"_s, u"pw"_s), 9501);
    EXPECT_EQ(hashFlag(), u"1"_s);
    EXPECT_FALSE(his().inTransaction());
    EXPECT_TRUE(scripted().entries().isEmpty()); // compared by hash: nothing to migrate
}

// Without the flag column the old password decides although a hash is stored: hashed is refused,
// alt accepted. Nothing is migrated, so the stored hash stays and no notice appears.
TEST_F(VerifyUserTest, DatabaseWithoutHashFlagUsesTheOldFormatAndWritesNothing)
{
    addStaff(9601, u"MIA"_s, u"hashed"_s, EncodeOldCredential(u"alt"_s));
    his().exec(u"alter table XT_YYXT00 drop column MMXSF0"_s);
    his().commit();

    EXPECT_EQ(verify(u"MIA"_s, u"hashed"_s), -4);
    EXPECT_EQ(verify(u"mia"_s, u"alt"_s), 9601);
    EXPECT_EQ(storedHash(9601), HashPassword(9601, u"hashed"_s));
    EXPECT_TRUE(scripted().entries().isEmpty());

    // Not even the hash column is needed there.
    his().exec(u"alter table BM_YGBM00 drop column YHKL00 cascade"_s);
    his().commit();
    EXPECT_EQ(verify(u"MIA"_s, u"alt"_s), 9601);
    EXPECT_EQ(verify(u"0"_s, u"alt"_s), -1);
}

// A query refused by the database is not passed on as an error. The caller gets the code its mode
// gives for an unknown user: -1, -3 or -6.
TEST_F(VerifyUserTest, ReadingTheStaffRowFailsAsNotFound)
{
    addStaff(9701, u"NINA"_s, u"pw"_s);
    his().exec(u"revoke select on BM_YGBM00 from vj_hospital"_s);
    his().commit();
    const struct
    {
        const char16_t *mode;
        qint64 result;
    } cases[] = {{u"0", -1}, {u"1", -3}, {u"2", -6}};
    session().CardStaffId = 9701;
    for (const auto &c : cases) {
        // PostgreSQL rejects further statements in a transaction that has failed, so this update
        // also depends on the failed read of the previous pass having been rolled back.
        setMode(QString::fromUtf16(c.mode), u"1"_s);
        EXPECT_EQ(verify(u"NINA"_s, u"pw"_s), c.result);
    }
}

} // namespace
