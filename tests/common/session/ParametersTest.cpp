/*
 * Checks the loading of parameters and user options from the database, and the checks that decide
 * whether a user may go on. The tests insert rows, commit them and then either build the GetCS
 * cache with CreateSysParams or run LoadSessionAndParams, which fills wzParams() and
 * userOptions(), checks the department and the triggers and purges old report rows. The two ways
 * differ in their rules: the cache ignores letter case and takes the first of several rows, while
 * the globals need the exact case and take the last. Refusals are seen through the scripted
 * presenter and the exit request, database errors as DbError.
 */
#include "common/platform/AppExit.h"
#include "common/session/DeploymentSettings.h"
#include "common/session/HandOff.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/SessionLoader.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"
#include "support/TestDatabase.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Copies the slots into a list, so that arrays of different lengths can be compared with one
// operator and printed whole on failure.
QStringList toList(std::span<const QString> slots)
{
    return QStringList(slots.begin(), slots.end());
}

QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

// Splitting of list parameters, without a database.
struct SplitCase
{
    // Names the case in the failure message; the splitting does not use it.
    const char *what;
    QString text;
    int slots;
    QString slotDefault;
    QStringList expected;
};

TEST(SplitListParameter, FillsSlotsAsTheRuleSays)
{
    QString twenty;
    for (int i = 0; i < 20; ++i)
        twenty += QString::number(100 + i) + u';';
    QStringList firstFifteen;
    for (int i = 0; i < 15; ++i)
        firstFifteen << QString::number(100 + i);
    // A separator followed by more than 100 characters: the rest is cut off.
    const QString longEntry = QString(98, u'x');
    // In the cut-off case, 98 "x", a semicolon and "b" make up the 100 characters read after the
    // first separator. Slot 3 therefore gets "b" instead of "bcd", and slot 4 keeps its default
    // because "e" is never reached. The twenty entries are 80 characters long in total, so there
    // it is the number of slots that ends the filling, at 114.
    const std::vector<SplitCase> cases = {
        {"twenty entries fill fifteen slots", twenty, 15, u"N"_s, firstFifteen},
        {"template number in slot 1, empty slot 2", u"N;12;;N"_s, 15, u"N"_s,
         QStringList{u"N"_s, u"12"_s, u""_s, u"N"_s} + repeated(u"N"_s, 11)},
        {"trailing separator adds no entry", u"Y;"_s, 3, u"-"_s, {u"Y"_s, u"-"_s, u"-"_s}},
        {"entries are trimmed", u" 3 ; Y ;N "_s, 3, u"-"_s, {u"3"_s, u"Y"_s, u"N"_s}},
        {"no separator is one entry", u"15"_s, 2, u"-"_s, {u"15"_s, u"-"_s}},
        {"empty text leaves the slots", u""_s, 2, u"-"_s, {u"-"_s, u"-"_s}},
        {"only 100 characters after a separator are read",
         u"a;"_s + longEntry + u";bcd;e"_s, 4, u"-"_s, {u"a"_s, longEntry, u"b"_s, u"-"_s}},
        {"the first entry is not cut", QString(150, u'z') + u";b"_s, 2, u"-"_s,
         {QString(150, u'z'), u"b"_s}},
    };
    for (const SplitCase &c : cases) {
        // The caller fills the slots with the default beforehand; the split only overwrites those
        // it has an entry for. An empty entry between two separators does overwrite, so "N;12;;N"
        // leaves slot 3 empty and not "N".
        std::vector<QString> slots(std::size_t(c.slots), c.slotDefault);
        SplitListParameter(c.text, slots);
        EXPECT_EQ(toList(slots), c.expected) << c.what;
    }
}

// One object goes through all the steps, so the order matters: the 30 expected after "abc" is the
// one stored just before. WZ_DJYS starts as true, so "y" really switches it off, and the row with
// the lower-case name must not switch it on again.
TEST(UserOptions, StoredValuesAreReadAsTheirTypesSay)
{
    UserOptions o;
    EXPECT_TRUE(o.applyRow(u" WZ_SFTSQR "_s, u" Y "_s)); // trimmed before it is compared
    EXPECT_TRUE(o.WZ_SFTSQR);
    o.applyRow(u"WZ_DJYS"_s, u"y"_s); // only "Y" is true
    EXPECT_FALSE(o.WZ_DJYS);
    o.applyRow(u"WZ_FZSRM_PPFX"_s, u"前后模糊匹配"_s);
    EXPECT_EQ(o.WZ_FZSRM_PPFX, 1);
    o.applyRow(u"WZ_FZSRM_PPFX"_s, u"1"_s); // only the captions count
    EXPECT_EQ(o.WZ_FZSRM_PPFX, 1);
    o.applyRow(u"WZ_FZSRM_CXFS"_s, u"五笔首码"_s);
    EXPECT_EQ(o.WZ_FZSRM_CXFS, 3);
    o.applyRow(u"WZ_FZSRM_FHJLS"_s, u" 30 "_s);
    EXPECT_EQ(o.WZ_FZSRM_FHJLS, 30);
    o.applyRow(u"WZ_FZSRM_FHJLS"_s, u"abc"_s);
    EXPECT_EQ(o.WZ_FZSRM_FHJLS, 30);
    o.applyRow(u"WZ_HZSRM"_s, u" 微软拼音 "_s);
    EXPECT_EQ(o.WZ_HZSRM, u"微软拼音"_s);
    EXPECT_FALSE(o.applyRow(u"wz_djys"_s, u"Y"_s)); // names compare with letter case
    EXPECT_FALSE(o.WZ_DJYS);
    // The captions are the reverse of the numbers that applyRow stores for them. An index without
    // a caption gives an empty text.
    EXPECT_EQ(UserOptions::searchFieldCaption(2), u"拼音首码"_s);
    EXPECT_EQ(UserOptions::matchModeCaption(0), u"向后模糊匹配"_s);
    EXPECT_EQ(UserOptions::matchModeCaption(2), QString());
}

// Runs against the test database with user 7 in department 101, a combination that passes the
// department check unless a test changes it.
class ParametersTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The fixture's subsystem row lets the natures "1" and "2" in; storeroom 101
        // is of nature "5".
        his().exec(u"update XT_YYXT00 set BMXZ00 = '12' where XTDM00 = 'K'"_s);
        // The nature is stored with blanks on purpose: it has to be trimmed before it is looked up
        // in "12". Without this row storeroom 101 would keep nature "5", and the loads that expect
        // success would be refused.
        his().exec(u"update BM_BMBM00 set BMXZ00 = ' 2 ' where BMBH00 = 101"_s);
        his().exec(u"insert into BM_BMBM00 (BMBH00, BMMC00) values (901, ?)"_s, {u"杂项"_s});
        his().commit();
        session().UserId = 7;
        session().DeptId = 101;
        // Kept because one test changes ReportSchema, and deployment() lives on after the test.
        m_savedDeployment = deployment();
    }

    void TearDown() override
    {
        deployment() = m_savedDeployment;
        DbTest::TearDown();
    }

    // Does not commit, and neither does addOption; a test adds its rows and then commits them
    // together. The default "999" marks a row that subsystem "K" finds although it is not named in
    // it.
    void addParam(const QString &name, const QVariant &value, const QString &sys = u"999"_s)
    {
        his().exec(u"insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values (?, ?, ?)"_s,
                   {name, value, sys});
    }

    void addOption(qint64 user, const QString &name, const QString &value)
    {
        his().exec(u"insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (?, ?, ?)"_s,
                   {user, name, value});
    }

    // Returns whether the user may go on. It also expects the callback to have run, which holds
    // for refused logins too. A test in which the loading throws has to call LoadSessionAndParams
    // itself, as the check would not be reached.
    bool load()
    {
        bool setupRan = false;
        const bool ok = LoadSessionAndParams([&] { setupRan = true; });
        EXPECT_TRUE(setupRan);
        return ok;
    }

    DeploymentSettings m_savedDeployment;
};

TEST_F(ParametersTest, GetCSFindsTheSubsystemsRowsWhateverTheCase)
{
    addParam(u"XT_SFQYDEGMM"_s, u" Y "_s);
    addParam(u" XT_BLANK "_s, u"   "_s);
    addParam(u"XT_NULL"_s, QString());
    addParam(u"XT_LISTED"_s, u"L"_s, u"Z,K,8"_s);
    addParam(u"XT_OTHER"_s, u"O"_s, u"Z,KK"_s);
    addParam(u"XT_TWICE"_s, u"first"_s);
    addParam(u"XT_TWICE"_s, u"second"_s);
    his().commit();

    // The rows have to be committed before this call, since the cache is filled here and not at
    // the lookups. The pointer returned is the global SysParams, which the free function GetCS
    // reads.
    Tparameter *params = CreateSysParams(u"K"_s);
    ASSERT_EQ(params, SysParams);
    struct Case
    {
        QString name;
        QString expected;
    };
    const std::vector<Case> cases = {
        {u"xt_sfqydegmm"_s, u"Y"_s},  // lower case finds the upper-case row, trimmed
        {u"  Xt_SfQyDeGmM "_s, u"Y"_s},
        {u"XT_BLANK"_s, u"dflt"_s},   // blank value: the default
        {u"XT_NULL"_s, u"dflt"_s},    // no value: the default
        {u"XT_MISSING"_s, u"dflt"_s},
        {u"XT_LISTED"_s, u"L"_s},     // "K" in the comma list
        {u"XT_OTHER"_s, u"dflt"_s},   // "KK" is not "K"
        {u"XT_TWICE"_s, u"first"_s},  // the first row wins
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetCS(c.name, u"dflt"_s), c.expected) << c.name.toStdString();
        // Starts with a foreign text to show that the method writes its result also when the
        // default applies.
        QString value = u"old"_s;
        params->GetCS(c.name, u"dflt"_s, value);
        EXPECT_EQ(value, c.expected) << c.name.toStdString();
    }
}

// Before the cache exists GetCS simply returns the default it is given. After the first
// CreateSysParams a second call returns the same object and does not read again, so the change to
// '2' goes unseen and "1" stays.
TEST_F(ParametersTest, SysParamsIsFilledOnceForTheProcess)
{
    EXPECT_EQ(GetCS(u"XT_X"_s, u"N"_s), u"N"_s); // no cache yet
    addParam(u"XT_X"_s, u"1"_s);
    his().commit();
    Tparameter *first = CreateSysParams(u"K"_s);
    his().exec(u"update XT_XTCS00 set VALUE0 = '2' where NAME00 = 'XT_X'"_s);
    his().commit();
    EXPECT_EQ(CreateSysParams(u"K"_s), first);
    EXPECT_EQ(GetCS(u"XT_X"_s, u"N"_s), u"1"_s);
}

// The defaults are not uniform, neither between parameters nor within a list: StockInColumnFlags
// has eleven slots, ten with "Y" and the last with "N". A load without rows also has to stay
// silent, with no dialog and no exit request, and takes the storeroom from the session's
// department.
TEST_F(ParametersTest, NoRowsGiveEveryDefault)
{
    EXPECT_TRUE(load());
    const WzParameters &p = wzParams();
    EXPECT_EQ(p.WZ_CBJSFF, 1);
    EXPECT_EQ(p.WZ_YYGXH, u"0"_s);
    EXPECT_EQ(p.WZ_SFKFGL, u"N"_s);
    EXPECT_EQ(p.WZ_SYDJJEBLSWXS, u"2"_s);
    EXPECT_EQ(p.WZ_RKLYRSRFS, u"2"_s);
    EXPECT_EQ(p.WZ_SFDYDJXM, u"Y"_s);
    EXPECT_EQ(toList(p.CustomFormatFlags), repeated(u"N"_s, 15));
    EXPECT_EQ(toList(p.StockInColumnFlags), repeated(u"Y"_s, 10) + QStringList{u"N"_s});
    EXPECT_EQ(toList(p.SpecialReqLimits), repeated(u"0"_s, 2));
    EXPECT_EQ(toList(p.ExtFieldCaptions), repeated(u"N"_s, 4));
    EXPECT_EQ(toList(p.ExtFieldFromMaterial), repeated(u"N"_s, 4));
    EXPECT_EQ(toList(p.ExtFieldNumeric), repeated(u"N"_s, 4));
    EXPECT_EQ(toList(p.AutoAuditFlags), repeated(u"N"_s, 8));
    const UserOptions &o = userOptions();
    EXPECT_EQ(o.WZ_HZSRM, u"中文 (简体) - 智能 ABC"_s);
    EXPECT_TRUE(o.WZ_DJYS);
    EXPECT_FALSE(o.WZ_SFTSQR);
    EXPECT_EQ(o.WZ_FZSRM_FHJLS, 10);
    EXPECT_EQ(o.WZ_FZSRM_PPFX, 0);
    EXPECT_EQ(o.WZ_FZSRM_CXFS, 2);
    EXPECT_FALSE(o.WZ_SFTSSH || o.WZ_DLHXXQLD || o.WZ_DJQRSFZJDY);
    EXPECT_EQ(session().StoreDeptId, 101);
    EXPECT_TRUE(scripted().entries().isEmpty());
    EXPECT_FALSE(applicationExitRequested());
}

// Whether a value is trimmed depends on the parameter. Of the rows here WZ_YYGXH loses its blanks,
// while WZ_SFKFGL keeps "Y " and therefore does not equal "Y". Rows with a name the program does
// not know are passed over.
TEST_F(ParametersTest, ParametersAreReadTrimmedOrAsStored)
{
    addParam(u"WZ_YYGXH"_s, u" 9 "_s, u"Z"_s); // any subsystem counts here
    addParam(u"WZ_SFKFGL"_s, u"Y "_s);
    addParam(u"WZ_SYDJJEBLSWXS "_s, u" 4"_s);  // the name is trimmed too
    addParam(u"WZ_CBJSFF"_s, u" 2 "_s);
    addParam(u"WZ_DJSFSYZDYGS"_s, u"N;12;;N"_s);
    addParam(u"WZ_XZZDMCSZ"_s, u"产地;N;批次;"_s);
    addParam(u"WZ_QLDCL_XJXC"_s, u"N"_s);
    addParam(u"WZ_QLDCL_XJXC"_s, u"Y"_s); // the last row read wins
    addParam(u"WZ_UNKNOWN"_s, u"x"_s);
    addParam(u"WZ_RKXZ"_s, QString());      // a row without value empties the global
    his().commit();

    EXPECT_TRUE(load());
    const WzParameters &p = wzParams();
    EXPECT_EQ(p.WZ_YYGXH, u"9"_s);
    EXPECT_EQ(p.WZ_SFKFGL, u"Y "_s);
    EXPECT_NE(p.WZ_SFKFGL, u"Y"_s);
    EXPECT_EQ(p.WZ_SYDJJEBLSWXS, u"4"_s);
    EXPECT_EQ(p.WZ_CBJSFF, 2);
    EXPECT_EQ(p.WZ_QLDCL_XJXC, u"Y"_s);
    EXPECT_EQ(p.WZ_RKXZ, QString());
    // From "N;12;;N": index 1 holds the number, index 2 the empty entry, and from index 3 on the
    // stored "N" and the defaults look alike.
    EXPECT_EQ(p.CustomFormatFlags[1], u"12"_s);
    EXPECT_EQ(p.CustomFormatFlags[2], QString());
    EXPECT_EQ(toList(p.CustomFormatFlags).mid(3), repeated(u"N"_s, 12));
    EXPECT_EQ(toList(p.ExtFieldCaptions),
              (QStringList{u"产地"_s, u"N"_s, u"批次"_s, u"N"_s}));
}

// GetCS would find such rows, but the globals compare names with letter case. The default "0" has
// to survive both spellings.
TEST_F(ParametersTest, LowerCaseNamesAreNotLoadedIntoTheGlobals)
{
    addParam(u"wz_yygxh"_s, u"9"_s);
    addParam(u"Wz_YYGXH"_s, u"9"_s);
    his().commit();
    load();
    EXPECT_EQ(wzParams().WZ_YYGXH, u"0"_s);
}

// The switch of numbers per storeroom is read in one way by the program and by the
// database (which numbers receipts, reversals and plan transfers itself): the row
// entered last, its name and value trimmed, "Y" on and anything else off. Without a
// row it is off, also after a load that had it on.
TEST_F(ParametersTest, NumbersPerStoreroomAreReadAsTheDatabaseReadsThem)
{
    struct Case
    {
        QStringList rows; // name=value, in the order entered
        QString expected;
    };
    const Case cases[] = {
        {{}, u"N"_s},
        {{u"WZ_DJHSFACKFL=N"_s, u"WZ_DJHSFACKFL=Y"_s}, u"Y"_s},
        {{u"WZ_DJHSFACKFL=Y"_s, u"WZ_DJHSFACKFL=N"_s}, u"N"_s},
        {{u"WZ_DJHSFACKFL=Y"_s, u"WZ_DJHSFACKFL="_s}, u"N"_s},
        {{u"WZ_DJHSFACKFL = Y "_s}, u"Y"_s},
        {{u"WZ_DJHSFACKFL=y"_s}, u"N"_s},
        {{u"wz_djhsfackfl=Y"_s}, u"N"_s},
    };
    for (const Case &c : cases) {
        his().exec(u"delete from XT_XTCS00"_s);
        // Splits at the first equals sign and keeps the blanks: "WZ_DJHSFACKFL = Y " gives a name
        // with a blank at its end and the value " Y ", so both have to be trimmed by the readers.
        // A text ending in "=" gives an empty value.
        for (const QString &row : c.rows)
            addParam(row.section(u'=', 0, 0), row.section(u'=', 1));
        his().commit();
        load();
        EXPECT_EQ(wzParams().WZ_DJHSFACKFL, c.expected) << c.rows.join(u',').toStdString();
        EXPECT_EQ(his().scalar(u"select SF_WZ_DJHSFACKFL()"_s).toString(), c.expected)
            << c.rows.join(u',').toStdString();
        // The database function trims the name and puts it in upper case, then appends the
        // department if the switch is on: 'wz_rck000 ' with 101 gives WZ_RCK000_101, otherwise
        // WZ_RCK000.
        EXPECT_EQ(his().scalar(u"select SF_WZ_DJHXL0('wz_rck000 ', 101)"_s).toString(),
                  c.expected == u"Y"_s ? u"WZ_RCK000_101"_s : u"WZ_RCK000"_s);
    }
}

// A load changes a parameter only where it finds a usable row, so "3" outlives the deletion of its
// row. The text "Y;Y" is kept in the same way and split again into slots reset to "N", which is
// why the "X" put into slot 5 disappears while the two "Y" come back.
TEST_F(ParametersTest, AReloadKeepsValuesWithoutRowsAndResetsTheLists)
{
    addParam(u"WZ_YYGXH"_s, u"3"_s);
    addParam(u"WZ_CBJSFF"_s, u"2"_s);
    addParam(u"WZ_WZDJSFZDSH"_s, u"Y;Y"_s);
    his().commit();
    load();
    EXPECT_EQ(toList(wzParams().AutoAuditFlags), QStringList({u"Y"_s, u"Y"_s}) + repeated(u"N"_s, 6));

    his().exec(u"delete from XT_XTCS00"_s);
    his().commit();
    wzParams().AutoAuditFlags[5] = u"X"_s; // lists are split afresh by every load
    wzParams().WZ_CBJSFF = 5;
    addParam(u"WZ_CBJSFF"_s, u"newest"_s); // not a number: stays as it is
    his().commit();
    load();
    EXPECT_EQ(wzParams().WZ_YYGXH, u"3"_s);
    EXPECT_EQ(wzParams().WZ_CBJSFF, 5);
    EXPECT_EQ(toList(wzParams().AutoAuditFlags), QStringList({u"Y"_s, u"Y"_s}) + repeated(u"N"_s, 6));
}

// The values are chosen against the defaults, so that an option that was not read would show:
// WZ_DJYS goes from true to false, the row count from 10 to 30. The row of user 8 must have no
// effect.
TEST_F(ParametersTest, OptionsOfTheUserAreLoaded)
{
    addOption(7, u"WZ_DJYS"_s, u"N"_s);
    addOption(7, u"WZ_SFTSQR"_s, u"Y "_s);
    addOption(7, u"WZ_FZSRM_FHJLS"_s, u"30"_s);
    addOption(7, u"WZ_FZSRM_PPFX"_s, u"前后模糊匹配"_s);
    addOption(7, u"WZ_FZSRM_CXFS"_s, u"按名称"_s); // not one of the four: stays 2
    addOption(7, u"WZ_DJQRSFZJDY"_s, u"Y"_s);
    addOption(8, u"WZ_SFTSSH"_s, u"Y"_s);          // another user's
    his().commit();
    load();
    const UserOptions &o = userOptions();
    EXPECT_FALSE(o.WZ_DJYS);
    EXPECT_TRUE(o.WZ_SFTSQR);
    EXPECT_EQ(o.WZ_FZSRM_FHJLS, 30);
    EXPECT_EQ(o.WZ_FZSRM_PPFX, 1);
    EXPECT_EQ(o.WZ_FZSRM_CXFS, 2);
    EXPECT_TRUE(o.WZ_DJQRSFZJDY);
    EXPECT_FALSE(o.WZ_SFTSSH);
}

// Loading does not put the options back to their defaults first, so user 9 sees what user 7 had. A
// change of user that should start from the defaults needs resetSession() before the load.
TEST_F(ParametersTest, ASecondUserWithoutOptionsKeepsThePreviousOnes)
{
    addOption(7, u"WZ_FZSRM_CXFS"_s, u"编码"_s);
    addOption(7, u"WZ_SFTSSH"_s, u"Y"_s);
    his().commit();
    load();
    session().UserId = 9;
    load();
    EXPECT_EQ(userOptions().WZ_FZSRM_CXFS, 0);
    EXPECT_TRUE(userOptions().WZ_SFTSSH);
}

struct DeptCase
{
    qint64 dept;
    bool allowed;
};

TEST_F(ParametersTest, DepartmentNatureDecidesTheRightToLogIn)
{
    // 101 has the nature " 2 " (trimmed: listed), 102 "5" (not listed), 901 none
    // (an empty nature matches any listed nature), 999 does not exist.
    const std::vector<DeptCase> cases = {{101, true}, {102, false}, {901, true}, {999, true}};
    for (const DeptCase &c : cases) {
        // The presenter's record and the exit request outlast a load. Without clearing both, the
        // refusal of 102 would still show in the rounds for 901 and 999.
        scripted().clear();
        resetApplicationExit();
        session().DeptId = c.dept;
        bool setupRan = false;
        EXPECT_EQ(LoadSessionAndParams([&] { setupRan = true; }), c.allowed) << c.dept;
        EXPECT_TRUE(setupRan) << c.dept; // the remaining steps still run
        EXPECT_EQ(applicationExitRequested(), !c.allowed) << c.dept;
        EXPECT_EQ(scripted().shown(u"您选择的部门无登录该系统的权限!"_s), !c.allowed) << c.dept;
        // The storeroom is set for a refused department as well; a refusal is reported by the
        // return value and the exit request, not by stopping halfway.
        EXPECT_EQ(session().StoreDeptId, c.dept);
    }
}

// An empty list on the subsystem's side is the opposite of an empty nature on the department's:
// nothing is listed, so even storeroom 101, which normally passes, is refused.
TEST_F(ParametersTest, SubsystemWithoutNaturesLetsNoDepartmentIn)
{
    his().exec(u"update XT_YYXT00 set BMXZ00 = null"_s);
    his().commit();
    EXPECT_FALSE(load());
    EXPECT_EQ(scripted().count(ScriptedPresenter::Kind::Warning), 1);
    EXPECT_TRUE(applicationExitRequested());
}

TEST_F(ParametersTest, MissingOrDisabledStockTriggersEndTheProgram)
{
    his().exec(u"create table wz_t (id integer)"_s);
    his().exec(u"create function tf_wz_t() returns trigger language plpgsql"
               " as $$ begin return new; end $$"_s);
    // PostgreSQL folds unquoted names to lower case, so the trigger is really called tr_wz_t_ok,
    // while the list in WZ_CFQ000 has it in upper case. The check has to match the two regardless
    // of case.
    his().exec(u"create trigger TR_WZ_T_OK before insert on wz_t"
               " for each row execute function tf_wz_t()"_s);
    his().exec(u"insert into WZ_CFQ000 (CFQMC0) values ('TR_WZ_T_OK')"_s);
    his().commit();
    EXPECT_TRUE(load());
    EXPECT_TRUE(InvalidStockTriggers().isEmpty());

    // One listed trigger missing, the listed one disabled, one unlisted one disabled.
    his().exec(u"insert into WZ_CFQ000 (CFQMC0) values ('TR_WZ_T_GONE')"_s);
    his().exec(u"alter table wz_t disable trigger TR_WZ_T_OK"_s);
    his().exec(u"create trigger TR_WZ_T_OFF before update on wz_t"
               " for each row execute function tf_wz_t()"_s);
    his().exec(u"alter table wz_t disable trigger TR_WZ_T_OFF"_s);
    his().commit();
    EXPECT_FALSE(load());
    EXPECT_TRUE(applicationExitRequested());
    // The three triggers are reported in one dialog. The details name them in upper case and in
    // alphabetical order, each after two blanks, whatever is wrong with them.
    ASSERT_EQ(scripted().count(ScriptedPresenter::Kind::ErrorDialog), 1);
    const ScriptedPresenter::Entry e = scripted().last();
    EXPECT_EQ(e.caption, u"错误"_s);
    EXPECT_EQ(e.text, u"系统错误,请与系统管理员联系."_s);
    EXPECT_TRUE(e.details.endsWith(
        u"系统如下触发器失效:  TR_WZ_T_GONE  TR_WZ_T_OFF  TR_WZ_T_OK."_s))
        << e.details.toStdString();
}

// The rows of 25 and 23 hours lie on either side of the limit, and the third takes the column's
// default time. The load has to finish the transaction of its deletion itself, which the check of
// inTransaction shows.
TEST_F(ParametersTest, PurgeRemovesOnlyRowsOlderThanADay)
{
    his().exec(u"insert into WZ_TEMP00 (TJID00, CJSJ00) values"
               " (1, clock_timestamp() - interval '25 hours'),"
               " (2, clock_timestamp() - interval '23 hours'), (3, default)"_s);
    his().commit();
    load();
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkValue(u"select string_agg(TJID00::text, ',' order by TJID00) from WZ_TEMP00"_s),
              u"2,3"_s);
}

TEST_F(ParametersTest, PurgeUsesTheConfiguredReportSchema)
{
    his().exec(u"create schema wz_rpt"_s);
    his().exec(u"create table wz_rpt.WZ_TEMP00 (like WZ_TEMP00 including defaults)"_s);
    his().exec(u"insert into wz_rpt.WZ_TEMP00 (TJID00, CJSJ00)"
               " values (1, clock_timestamp() - interval '2 days')"_s);
    his().exec(u"insert into WZ_TEMP00 (TJID00, CJSJ00)"
               " values (1, clock_timestamp() - interval '2 days')"_s);
    his().commit();
    // The blanks are trimmed but the upper case is kept. It still reaches the schema wz_rpt,
    // because the unquoted name is folded by the database. The old row in the WZ_TEMP00 outside
    // that schema stays, which proves that only the configured table is purged.
    deployment().ReportSchema = u" WZ_RPT "_s;
    EXPECT_EQ(ReportTableName(), u"WZ_RPT.WZ_TEMP00"_s);
    load();
    EXPECT_EQ(checkCount(u"wz_rpt.WZ_TEMP00"_s), 0);
    EXPECT_EQ(checkCount(u"WZ_TEMP00"_s), 1);

    // A table name cannot be passed as a bound value and becomes part of the SQL text, so it has
    // to be a plain identifier. A semicolon, quotes, a leading digit or a dot lead to an exception
    // instead of a statement.
    for (const QString &bad : {u"wz_rpt; drop table XT_XTCS00"_s, u"\"wz_rpt\""_s, u"1abc"_s,
                               u"wz.rpt"_s}) {
        deployment().ReportSchema = bad;
        EXPECT_THROW(ReportTableName(), DbError) << bad.toStdString();
    }
}

// Parameters are read before the user's options, whose missing table makes the load fail. The
// callback comes later and is not reached. What was already put into the globals is not taken
// back, so after a DbError they are partly loaded.
TEST_F(ParametersTest, DatabaseErrorStopsTheRemainingSteps)
{
    addParam(u"WZ_YYGXH"_s, u"4"_s);
    his().exec(u"drop table XT_YHCS00"_s);
    his().commit();
    bool setupRan = false;
    EXPECT_THROW(LoadSessionAndParams([&] { setupRan = true; }), DbError);
    EXPECT_FALSE(setupRan);
    EXPECT_EQ(wzParams().WZ_YYGXH, u"4"_s); // the steps before the failure have run
}

// Each of the shared objects is first moved away from its initial state, so that a reset which
// misses one would show. SysParams goes back to null, after which CreateSysParams reads the table
// again.
TEST_F(ParametersTest, ResetSessionStartsAfresh)
{
    wzParams().WZ_YYGXH = u"9"_s;
    userOptions().WZ_DJYS = false;
    handOff().RkEditMode = u"ADD"_s;
    CreateSysParams(u"K"_s);
    resetSession();
    EXPECT_EQ(wzParams().WZ_YYGXH, u"0"_s);
    EXPECT_TRUE(userOptions().WZ_DJYS);
    EXPECT_TRUE(handOff().RkEditMode.isEmpty());
    EXPECT_EQ(SysParams, nullptr);
}

} // namespace
