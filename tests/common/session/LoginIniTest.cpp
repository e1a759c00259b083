/*
 * Pins down what reading the login INI file yields: defaults for keys it does not name, matching
 * of sections and keys, trimming, list separators, GBK text and when a stored password is taken. A
 * test typically writes a small file with writeLoginIni, calls LoadLoginIni and compares the
 * shared loginIni() and session() objects with fixed values. Because these objects and
 * deployment() outlive a test, the fixture resets them on both sides of it. Two things outside the
 * file also decide values: the deployment settings supply the default server name, and a marker
 * file in the current folder overrides a switch.
 */
#include "common/session/LoginIni.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/IniFile.h"
#include "common/session/Session.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own program folder
// and starts without an INI file. A test that needs other deployment settings must set them before
// it calls LoadLoginIni, which reads them at that moment.
class LoginIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        loginIni() = LoginIniValues {};
        deployment() = DeploymentSettings {};
        ASSERT_TRUE(m_programDir.isValid());
        // Set after resetSession(), so that the reset cannot undo it. The slash at the end is
        // needed because file names are appended directly, as in ProgramDir + "csbb.ini".
        session().ProgramDir = m_programDir.path() + u'/';
    }
    void TearDown() override
    {
        // Values left here would be seen by later tests of the same process, also by those that do
        // not use this fixture.
        resetSession();
        loginIni() = LoginIniValues {};
        deployment() = DeploymentSettings {};
    }

    // Each line ends in CRLF, the last one too, so an empty list gives a file of one line break
    // and not one of zero bytes. A second call replaces the content. A failed open ends this
    // helper but not the test that called it.
    void writeLoginIni(const QStringList &lines) const
    {
        QFile f(loginIniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // GBK is not among the encodings built into QStringEncoder, so this needs a Qt build that
        // can supply it.
        QStringEncoder gbk("GBK");
        f.write(gbk.encode(lines.join(u"\r\n"_s) + u"\r\n"_s));
        // As the setup writes it: for its owner only.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Removed with its content when the fixture object is destroyed, which is after TearDown has
    // run.
    QTemporaryDir m_programDir;
};

// Makes a folder the current one for the life of the object.
class CurrentDirScope
{
public:
    // The old folder is read in the initializer list, before the body changes it. The current
    // folder belongs to the whole process, so two of these objects have to be nested, the inner
    // one ending first.
    explicit CurrentDirScope(const QString &dir) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(dir);
    }
    ~CurrentDirScope() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// Pairs a member pointer with the value expected in that member, so one loop can check fields by
// table. The name is a label for the failure message ("ICK COM" stands for key COM in section
// [ICK]) and is not looked up in the file.
struct DefaultCase
{
    const char *name;
    QString LoginIniValues::*field;
    QString expected;
};

// Every key of the file with the value it has when the file does not name it.
std::vector<DefaultCase> defaultCases()
{
    // The list keys have defaults that already end in a semicolon ("1;"), the same form stored
    // lists get. SERVERNAME is taken from a fresh DeploymentSettings, which matches a reading as
    // long as the test leaves deployment() as SetUp made it. A new text field of LoginIniValues
    // needs its row here, or the default tests pass without looking at it.
    return {
        {"ZSKSERVERNAME", &LoginIniValues::ZSKSERVERNAME, u"N"_s},
        {"CXKSERVERNAME", &LoginIniValues::CXKSERVERNAME, u"N"_s},
        {"SERVERNAME", &LoginIniValues::SERVERNAME, DeploymentSettings {}.DefaultServerName},
        {"USERNAME", &LoginIniValues::USERNAME, u"vj_Hospital"_s},
        {"LoginType", &LoginIniValues::LoginType, u"0"_s},
        {"ICK COM", &LoginIniValues::ICK_COM, u"1;"_s},
        {"ICK ICKJ", &LoginIniValues::ICK_ICKJ, u"MW-RD-VJ;"_s},
        {"ICK YGKL", &LoginIniValues::ICK_YGKL, u"SLE4442"_s},
        {"ICK YGKL2", &LoginIniValues::ICK_YGKL2, QString()},
        {"ICK BRKL", &LoginIniValues::ICK_BRKL, u"SLE4442;"_s},
        {"ICK COMIN", &LoginIniValues::ICK_COMIN, u"0"_s},
        {"ICK AUTOC", &LoginIniValues::ICK_AUTOC, u"0"_s},
        {"ICK CWXSFS", &LoginIniValues::ICK_CWXSFS, u"0"_s},
        {"ICK AUTOO", &LoginIniValues::ICK_AUTOO, u"0"_s},
        {"AUTOLOGIN", &LoginIniValues::AUTOLOGIN, u"N"_s},
        {"AUTOUSER", &LoginIniValues::AUTOUSER, QString()},
        {"AUTOPASS", &LoginIniValues::AUTOPASS, QString()},
        {"YBJK DIR", &LoginIniValues::YBJK_DIR, QString()},
        {"YBJK EXE", &LoginIniValues::YBJK_EXE, u"YYSFJK.EXE"_s},
        {"YBJK COMIN", &LoginIniValues::YBJK_COMIN, u"0"_s},
        {"TLJK DIR", &LoginIniValues::TLJK_DIR, QString()},
        {"TLJK EXE", &LoginIniValues::TLJK_EXE, u"MTYYJK.EXE"_s},
        {"TLJK COMIN", &LoginIniValues::TLJK_COMIN, u"0"_s},
        {"VoiceShow", &LoginIniValues::VoiceShow, u"N"_s},
        {"SFDXTYX", &LoginIniValues::SFDXTYX, u"N"_s},
        {"XZDLBM", &LoginIniValues::XZDLBM, QString()},
        {"MRCKBH", &LoginIniValues::MRCKBH, u"0"_s},
        {"CKTCXG", &LoginIniValues::CKTCXG, u"0"_s},
        {"CSBB", &LoginIniValues::CSBB, u"N"_s},
        {"DeptOnly", &LoginIniValues::DeptOnly, u"0"_s},
        {"YNDKWJML", &LoginIniValues::YNDKWJML, QString()},
        {"YYID00", &LoginIniValues::YYID00, QString()},
        {"SFXSGJL", &LoginIniValues::SFXSGJL, QString()},
        {"JHERMJK", &LoginIniValues::JHERMJK, u"0"_s},
        {"QMTEMR", &LoginIniValues::QMTEMR, u"0"_s},
    };
}

void expectDefaults(const LoginIniValues &v)
{
    // EXPECT and not ASSERT, so one run reports each wrong default, with its label.
    for (const DefaultCase &c : defaultCases())
        EXPECT_EQ(v.*c.field, c.expected) << c.name;
}

// The "Y" put into AUTOLOGIN must come back as "N": without a file the reading still assigns the
// defaults and does not leave what was held before.
TEST_F(LoginIniTest, MissingFileGivesEveryDefault)
{
    ASSERT_FALSE(QFile::exists(loginIniPath()));
    loginIni().AUTOLOGIN = u"Y"_s; // left over from an earlier reading
    LoadLoginIni();
    expectDefaults(loginIni());
}

TEST_F(LoginIniTest, EmptyFileGivesEveryDefault)
{
    writeLoginIni({});
    LoadLoginIni();
    expectDefaults(loginIni());
}

// COM is a key of [ICK], but here it stands under [FOO]. ICK_COM must stay "1;" and not become
// "9;", so a key counts in its own section only.
TEST_F(LoginIniTest, FileWithOnlyOtherSectionsGivesEveryDefault)
{
    writeLoginIni({u"; 站点设置"_s, u"[MAIN]"_s, u"SOMETHING=1"_s, u"[FOO]"_s, u"COM=9"_s});
    LoadLoginIni();
    expectDefaults(loginIni());
}

TEST_F(LoginIniTest, DefaultServerNameComesFromTheDeploymentSettings)
{
    deployment().DefaultServerName = u"/run/pg:5433/site"_s;
    LoadLoginIni();
    EXPECT_EQ(loginIni().SERVERNAME, u"/run/pg:5433/site"_s);
    EXPECT_EQ(session().ServerName, u"/run/pg:5433/site"_s);
}

// The stored values differ from the defaults, so none can pass by being overlooked. TLJK COMIN=0
// is the exception, and there the fallback would give "1" because [ICK] has COMIN=1. DIR and EXE
// stand in two sections with different values, which shows that they are kept apart. CSBB keeps
// its "Z" as long as the folder the tests run in holds no csbb.ini.
TEST_F(LoginIniTest, ReadsStoredValuesOfEverySection)
{
    writeLoginIni({
        u"[MAIN]"_s,
        u"ZSKSERVERNAME=live/db"_s,
        u"CXKSERVERNAME=query/db"_s,
        u"SERVERNAME=dbhost:5432/his"_s,
        u"USERNAME=vj_Other"_s,
        u"LoginType=1"_s,
        u"[ICK]"_s,
        u"YGKL=SLE4428"_s,
        u"YGKL2=M1"_s,
        u"COMIN=1"_s,
        u"AUTOC=1"_s,
        u"CWXSFS=1"_s,
        u"AUTOO=1"_s,
        u"[YBJK]"_s,
        u"DIR=/srv/yb"_s,
        u"EXE=YB.EXE"_s,
        u"[TLJK]"_s,
        u"DIR=/srv/tl"_s,
        u"EXE=TL.EXE"_s,
        u"COMIN=0"_s,
        u"[VoiceShow]"_s,
        u"VoiceShow=Y"_s,
        u"[OTHER]"_s,
        u"SFDXTYX=Y"_s,
        u"XZDLBM=12"_s,
        u"MRCKBH=3"_s,
        u"CKTCXG=Y"_s,
        u"DeptOnly=7"_s,
        u"YNDKWJML=/srv/dk"_s,
        u"YYID00=2"_s,
        u"SFXSGJL=n"_s,
        u"JHERMJK=1"_s,
        u"QMTEMR=1"_s,
        u"CSBB=Z"_s,
    });
    LoadLoginIni();
    const LoginIniValues &v = loginIni();
    EXPECT_EQ(v.ZSKSERVERNAME, u"live/db"_s);
    EXPECT_EQ(v.CXKSERVERNAME, u"query/db"_s);
    EXPECT_EQ(v.SERVERNAME, u"dbhost:5432/his"_s);
    EXPECT_EQ(v.USERNAME, u"vj_Other"_s);
    EXPECT_EQ(v.LoginType, u"1"_s);
    EXPECT_EQ(v.ICK_YGKL, u"SLE4428"_s);
    EXPECT_EQ(v.ICK_YGKL2, u"M1"_s);
    EXPECT_EQ(v.ICK_COMIN, u"1"_s);
    EXPECT_EQ(v.ICK_AUTOC, u"1"_s);
    EXPECT_EQ(v.ICK_CWXSFS, u"1"_s);
    EXPECT_EQ(v.ICK_AUTOO, u"1"_s);
    EXPECT_EQ(v.YBJK_DIR, u"/srv/yb"_s);
    EXPECT_EQ(v.YBJK_EXE, u"YB.EXE"_s);
    EXPECT_EQ(v.YBJK_COMIN, u"1"_s); // not in the file: the card reader's switch
    EXPECT_EQ(v.TLJK_DIR, u"/srv/tl"_s);
    EXPECT_EQ(v.TLJK_EXE, u"TL.EXE"_s);
    EXPECT_EQ(v.TLJK_COMIN, u"0"_s); // stored: wins over the card reader's switch
    EXPECT_EQ(v.VoiceShow, u"Y"_s);
    EXPECT_EQ(v.SFDXTYX, u"Y"_s);
    EXPECT_EQ(v.XZDLBM, u"12"_s);
    EXPECT_EQ(v.MRCKBH, u"3"_s);
    EXPECT_EQ(v.CKTCXG, u"Y"_s);
    EXPECT_EQ(v.DeptOnly, u"7"_s);
    EXPECT_EQ(v.YNDKWJML, u"/srv/dk"_s);
    EXPECT_EQ(v.YYID00, u"2"_s);
    EXPECT_EQ(v.SFXSGJL, u"n"_s);
    EXPECT_EQ(v.JHERMJK, u"1"_s);
    EXPECT_EQ(v.QMTEMR, u"1"_s);
    EXPECT_EQ(v.CSBB, u"Z"_s);
}

TEST_F(LoginIniTest, KeysAndSectionsMatchInAnyLetterCase)
{
    writeLoginIni({u"[main]"_s, u"servername=h/d"_s, u"[login]"_s, u"autologin=Y"_s});
    LoadLoginIni();
    EXPECT_EQ(loginIni().SERVERNAME, u"h/d"_s);
    EXPECT_EQ(loginIni().AUTOLOGIN, u"Y"_s);
}

TEST_F(LoginIniTest, ListsAreHeldWithASemicolonAppended)
{
    writeLoginIni({u"[ICK]"_s, u"COM=1;2;3"_s, u"ICKJ=MW-RD-VJ;OTHER"_s, u"BRKL=SLE4442;M1"_s,
                   u"YGKL=SLE4442"_s});
    LoadLoginIni();
    EXPECT_EQ(loginIni().ICK_COM, u"1;2;3;"_s);
    EXPECT_EQ(loginIni().ICK_ICKJ, u"MW-RD-VJ;OTHER;"_s);
    EXPECT_EQ(loginIni().ICK_BRKL, u"SLE4442;M1;"_s);
    EXPECT_EQ(loginIni().ICK_YGKL, u"SLE4442"_s); // one card type, no list
}

// A key that is present but empty is not a missing key: the default "1;" does not step in, and the
// semicolon is appended to the empty text.
TEST_F(LoginIniTest, EmptyStoredListIsASemicolonAlone)
{
    writeLoginIni({u"[ICK]"_s, u"COM="_s});
    LoadLoginIni();
    EXPECT_EQ(loginIni().ICK_COM, u";"_s);
}

// For the list the semicolon goes behind the stored blanks, so " 2 " becomes " 2 ;". Code
// comparing the untrimmed values has to reckon with such blanks.
TEST_F(LoginIniTest, OnlyTheAutomaticLoginKeysAreTrimmed)
{
    writeLoginIni({u"[LOGIN]"_s, u"AUTOLOGIN= Y "_s, u"AUTOUSER=  0012 "_s, u"AUTOPASS= pw "_s,
                   u"[ICK]"_s, u"YGKL= SLE4428 "_s, u"COM= 2 "_s, u"[OTHER]"_s, u"XZDLBM= 5 "_s});
    LoadLoginIni();
    EXPECT_EQ(loginIni().AUTOLOGIN, u"Y"_s);
    EXPECT_EQ(loginIni().AUTOUSER, u"0012"_s);
    EXPECT_EQ(loginIni().AUTOPASS, u"pw"_s);
    EXPECT_EQ(loginIni().ICK_YGKL, u" SLE4428 "_s);
    EXPECT_EQ(loginIni().ICK_COM, u" 2 ;"_s);
    EXPECT_EQ(loginIni().XZDLBM, u" 5 "_s);
}

// Another account of the machine that may read the file could read the password: it is
// not taken then, and the reading says so.
TEST_F(LoginIniTest, AutomaticPasswordOnlyFromAFileForItsOwnerAlone)
{
    writeLoginIni({u"[LOGIN]"_s, u"AUTOLOGIN=Y"_s, u"AUTOUSER=0012"_s, u"AUTOPASS=pw"_s});
    // The password is a plain UTF-16 literal that the loop turns into a QString for the
    // comparison.
    struct Case
    {
        QFile::Permissions mode;
        const char16_t *password;
        bool refused;
    };
    const QFile::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The read bits of group and others decide; a group that may write but not read does not lead
    // to a refusal. The file is the same in each round, and the last case follows two refusals, so
    // it also shows that a new reading clears AUTOPASSRefused. User and switch are taken in each
    // case, only the password is withheld.
    for (const Case &c : {Case {owner, u"pw", false},
                          Case {owner | QFileDevice::ReadGroup, u"", true},
                          Case {owner | QFileDevice::ReadOther, u"", true},
                          Case {owner | QFileDevice::WriteGroup, u"pw", false}}) {
        ASSERT_TRUE(QFile::setPermissions(loginIniPath(), c.mode));
        LoadLoginIni();
        EXPECT_EQ(loginIni().AUTOPASS, QString::fromUtf16(c.password)) << int(c.mode);
        EXPECT_EQ(loginIni().AUTOPASSRefused, c.refused) << int(c.mode);
        EXPECT_EQ(loginIni().AUTOUSER, u"0012"_s);
        EXPECT_EQ(loginIni().AUTOLOGIN, u"Y"_s);
    }
}

// The file has no [YBJK] or [TLJK] section, so both switches take COMIN=1 from [ICK]. In the table
// of defaults they are "0" because the card reader's switch is "0" there as well.
TEST_F(LoginIniTest, InterfaceSwitchesDefaultToTheCardReadersSwitch)
{
    writeLoginIni({u"[ICK]"_s, u"COMIN=1"_s});
    LoadLoginIni();
    EXPECT_EQ(loginIni().YBJK_COMIN, u"1"_s);
    EXPECT_EQ(loginIni().TLJK_COMIN, u"1"_s);
}

TEST_F(LoginIniTest, ChineseValuesAreReadFromGbk)
{
    writeLoginIni({u"[YBJK]"_s, u"DIR=/srv/医保接口"_s});
    LoadLoginIni();
    EXPECT_EQ(loginIni().YBJK_DIR, u"/srv/医保接口"_s);
}

// Some values change their name on the way to the session: USERNAME becomes SchemaUser and CSBB
// becomes TestBuildFlag.
TEST_F(LoginIniTest, SetsTheSessionValues)
{
    writeLoginIni({u"[MAIN]"_s, u"SERVERNAME=h:1/d"_s, u"USERNAME=vj_X"_s, u"LoginType=1"_s,
                   u"[OTHER]"_s, u"CSBB=Y"_s});
    QTemporaryDir current;
    // Declared after the temporary folder and so destroyed before it: the process has left the
    // folder by the time it is removed. The empty folder also makes sure that no csbb.ini is
    // found.
    CurrentDirScope scope(current.path());
    LoadLoginIni();
    EXPECT_EQ(session().ServerName, u"h:1/d"_s);
    EXPECT_EQ(session().SchemaUser, u"vj_X"_s);
    EXPECT_EQ(session().LoginType, u"1"_s);
    EXPECT_EQ(session().TestBuildFlag, u"Y"_s);
}

TEST_F(LoginIniTest, CsbbFileInTheCurrentFolderTurnsTheTestFlagOff)
{
    writeLoginIni({u"[OTHER]"_s, u"CSBB=Y"_s});
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    CurrentDirScope scope(current.path());

    LoadLoginIni();
    EXPECT_EQ(loginIni().CSBB, u"Y"_s);
    EXPECT_EQ(session().TestBuildFlag, u"Y"_s);

    // The marker stays empty, since its presence alone counts. The INI file still says "Y" at the
    // second load, so the "N" in both places comes from the marker.
    QFile marker(QDir(current.path()).filePath(u"csbb.ini"_s));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    LoadLoginIni();
    EXPECT_EQ(loginIni().CSBB, u"N"_s);
    EXPECT_EQ(session().TestBuildFlag, u"N"_s);
}

TEST_F(LoginIniTest, CsbbFileInTheProgramFolderOnlyDoesNotCount)
{
    writeLoginIni({u"[OTHER]"_s, u"CSBB=Y"_s});
    QFile marker(session().ProgramDir + u"csbb.ini"_s);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QTemporaryDir current;
    CurrentDirScope scope(current.path());
    LoadLoginIni();
    EXPECT_EQ(loginIni().CSBB, u"Y"_s);
}

TEST_F(LoginIniTest, ReadLoginIniLeavesTheSessionAlone)
{
    writeLoginIni({u"[MAIN]"_s, u"SERVERNAME=elsewhere/db"_s});
    // The second argument is the server name for a file that does not give one, or, as below, does
    // not exist. LoadLoginIni differs in that it also fills loginIni() and the session.
    const LoginIniValues v = readLoginIni(loginIniPath(), u"dflt/db"_s);
    EXPECT_EQ(v.SERVERNAME, u"elsewhere/db"_s);
    EXPECT_TRUE(session().ServerName.isEmpty());

    const LoginIniValues none = readLoginIni(session().ProgramDir + u"none.INI"_s, u"dflt/db"_s);
    EXPECT_EQ(none.SERVERNAME, u"dflt/db"_s);
}

} // namespace
