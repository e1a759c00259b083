/*
 * Tests the login rules against a test database: which departments a user may choose, who counts
 * as administrator, who may enter the system, and what the session holds after login. The fixture
 * inserts the staff and one switched-off storeroom before each database test. Besides the
 * database, the rules read the global session(), the global deployment() and the login ini file,
 * so a test sets or removes what it depends on before calling them. The two plain tests check pure
 * mappings and need no fixture.
 */
#include "app/LoginRules.h"
#include "common/session/DeploymentSettings.h"
#include "common/text/IniFile.h"
#include "common/session/LoginIni.h"
#include "common/session/Session.h"
#include "support/TestDatabase.h"

#include "LoginTestData.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Keeps a copy of the global deployment settings around each test, because several tests change
// the administrator name or the site defaults and would otherwise affect the tests that follow.
class LoginRulesTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the inserts below need the database session it
        // prepares.
        DbTest::SetUp();
        m_savedDeployment = deployment();
        logintest::insertStaff(his());
        // A storeroom that is switched off, with a right for the storeroom keeper.
        his().exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)"
                   " values (103, '旧库', '5', '0', '1', '0103')"_s);
        // User 1001 gets a right to 103, and 103 has nature '5'. Its absence from the expected
        // lists is therefore due to FLAG00 '0', not to a missing right or nature.
        his().exec(
            u"insert into XT_YHBMQX (XTDM00, YGBH00, BMBH00, PLXH00) values ('K', 1001, 103, 0)"_s);
        his().commit();
    }
    void TearDown() override
    {
        deployment() = m_savedDeployment;
        DbTest::TearDown();
    }

    static QList<qint64> ids(const LoginDeptFilter &f) { return LoadLoginDepartments(f).ids; }

    DeploymentSettings m_savedDeployment;
};

// Builds a filter for system K with a login code and natures; the cases set further limits on top,
// and what they leave alone keeps its default.
LoginDeptFilter filter(const QString &code, const QString &natures)
{
    LoginDeptFilter f;
    f.sysCode = u"K"_s;
    f.loginCode = code;
    f.deptNatures = natures;
    return f;
}

TEST_F(LoginRulesTest, DepartmentListFollowsNaturesRightsAndLoginIniLimits)
{
    struct Case
    {
        const char *what;
        LoginDeptFilter filter;
        QList<qint64> expected;
    };
    // Takes the filter by value, changes that copy and returns it, so each table row can state its
    // one or two extra limits in place.
    auto with = [](LoginDeptFilter f, auto change) {
        change(f);
        return f;
    };
    // QList compares in order, so the expected ids also check the sorting: the user's own order
    // gives 102, 101, while the administrator's gives 101, 102. Natures are single characters in
    // one string: "51" means '5' and '1' and adds department 201 to the two that "5" finds.
    const Case cases[] = {
        {"rights in the user's own order, natures limit them",
         filter(u"WZ01"_s, u"5"_s),
         {102, 101}},
        {"two natures", filter(u"WZ01"_s, u"51"_s), {102, 101, 201}},
        {"nature without a right", filter(u"WZ02"_s, u"1"_s), {}},
        {"without natures only the own department", filter(u"WZ01"_s, QString()), {101}},
        {"own department whatever the rights", filter(u"WZ02"_s, QString()), {102}},
        {"XZDLBM",
         with(filter(u"WZ01"_s, u"5"_s), [](auto &f) { f.restrictDept = u" 101 "_s; }),
         {101}},
        {"XZDLBM that is no number",
         with(filter(u"WZ01"_s, u"5"_s), [](auto &f) { f.restrictDept = u"1o1"_s; }),
         {}},
        {"XZDLBM does not apply without natures",
         with(filter(u"WZ01"_s, QString()), [](auto &f) { f.restrictDept = u"102"_s; }),
         {101}},
        {"DeptOnly",
         with(filter(u"WZ01"_s, u"5"_s), [](auto &f) { f.deptOnly = u"101"_s; }),
         {101}},
        {"DeptOnly and XZDLBM disagree",
         with(filter(u"WZ01"_s, u"5"_s),
              [](auto &f) {
                  // Both limits must hold: one leaves 101, the other 102, and no department
                  // satisfies both.
                  f.deptOnly = u"101"_s;
                  f.restrictDept = u"102"_s;
              }),
         {}},
        {"YYID00 of the departments' hospital",
         with(filter(u"WZ01"_s, u"5"_s), [](auto &f) { f.hospitalId = u"1"_s; }),
         {102, 101}},
        {"YYID00 of another hospital",
         with(filter(u"WZ01"_s, u"5"_s), [](auto &f) { f.hospitalId = u"2"_s; }),
         {}},
        {"administrator: every department of the natures by BH0000, XZDLBM ignored",
         with(filter(u"NOBODY"_s, u"5"_s),
              [](auto &f) {
                  // For an ordinary user this limit would leave 102 alone; getting both
                  // departments shows that it does not bind the administrator.
                  f.admin = true;
                  f.restrictDept = u"102"_s;
              }),
         {101, 102}},
        {"administrator under DeptOnly",
         with(filter(u"NOBODY"_s, u"5"_s),
              [](auto &f) {
                  // Unlike restrictDept, deptOnly binds the administrator too, so 101 drops out.
                  f.admin = true;
                  f.deptOnly = u"102"_s;
              }),
         {102}},
        {"inactive staff", filter(u"OFF1"_s, u"5"_s), {}},
        {"unknown code", filter(u"NOBODY"_s, QString()), {}},
        {"a quote in the code is data", filter(u"WZ01' OR ''='"_s, u"5"_s), {}},
    };
    for (const Case &c : cases) {
        // Adds the case's description to a failure message, which would otherwise not tell which
        // row of the table failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids(c.filter), c.expected);
    }
}

TEST_F(LoginRulesTest, DepartmentNamesComeInTheOrderOfTheirNumbers)
{
    // Names and ids are parallel lists: position 0 is 器械库 with 102, position 1 物资总库 with 101,
    // position 2 内科 with 201. A change in the order of one list must be made in the other.
    const LoginDepartments d = LoadLoginDepartments(filter(u"WZ01"_s, u"51"_s));
    EXPECT_EQ(d.names, (QStringList {u"器械库"_s, u"物资总库"_s, u"内科"_s}));
    EXPECT_EQ(d.ids, (QList<qint64> {102, 101, 201}));
}

TEST_F(LoginRulesTest, FilterOfALoginTakesSessionDeploymentAndTheLoginIniFile)
{
    IniFile ini(loginIniPath());
    ini.writeString(u"OTHER"_s, u"XZDLBM"_s, u"101"_s);
    ini.writeString(u"OTHER"_s, u"DeptOnly"_s, u"102"_s);
    ini.writeString(u"OTHER"_s, u"YYID00"_s, u"1"_s);
    ASSERT_TRUE(ini.save());
    session().DeptNatures = u"51"_s;
    // The blanks and mixed case are deliberate: " Admin " here and " admin " below must still be
    // taken as the same account, and the filter's login code comes out as "ADMIN".
    deployment().AdminAccountName = u" Admin "_s;

    const LoginDeptFilter f = LoginDeptFilter::forLogin(u" admin "_s);
    EXPECT_EQ(f.sysCode, u"K"_s);
    EXPECT_EQ(f.loginCode, u"ADMIN"_s);
    EXPECT_EQ(f.deptNatures, u"51"_s);
    EXPECT_TRUE(f.admin);
    EXPECT_EQ(f.restrictDept, u"101"_s);
    EXPECT_EQ(f.deptOnly, u"102"_s);
    EXPECT_EQ(f.hospitalId, u"1"_s);

    // Without the file the limits fall back to their defaults: deptOnly reads "0", the other two
    // are empty.
    QFile::remove(loginIniPath());
    const LoginDeptFilter plain = LoginDeptFilter::forLogin(u"wz01"_s);
    EXPECT_FALSE(plain.admin);
    EXPECT_EQ(plain.deptOnly, u"0"_s);
    EXPECT_TRUE(plain.restrictDept.isEmpty());
    EXPECT_TRUE(plain.hospitalId.isEmpty());
}

TEST_F(LoginRulesTest, AdministratorAccountIsComparedTrimmedAndWithoutCase)
{
    // With no administrator name set nobody is administrator, not even an empty login code,
    // although the two empty texts are equal.
    deployment().AdminAccountName = QString();
    EXPECT_FALSE(IsAdminAccount(QString()));
    EXPECT_FALSE(IsAdminAccount(u"ADMIN"_s));
    deployment().AdminAccountName = u" SysAdm "_s;
    EXPECT_TRUE(IsAdminAccount(u"sysadm"_s));
    EXPECT_TRUE(IsAdminAccount(u"  SYSADM"_s));
    EXPECT_FALSE(IsAdminAccount(u"SYSADM1"_s));
    EXPECT_FALSE(IsAdminAccount(QString()));
}

TEST_F(LoginRulesTest, SystemRightByGroupOrAdministrator)
{
    struct Case
    {
        QString admin;
        QString code;
        bool expected;
    };
    // The codes with blanks or in lower case must still find their staff row. The code with quotes
    // must be refused: pasted into the statement as text, its condition would be true.
    const Case cases[] = {
        {QString(), u"WZ01"_s, true},
        {QString(), u" wz02 "_s, true},
        {QString(), u"NR01"_s, false},
        {QString(), u"OFF1"_s, false}, // inactive staff keep their groups but not the right
        {QString(), u"NOBODY"_s, false},
        {QString(), QString(), false},
        {QString(), u"WZ01' or '1'='1"_s, false},
        {u"SysAdm"_s, u" sysadm "_s, true}, // no staff row needed
        {u"SysAdm"_s, u"NR01"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Set anew for each row, so that an administrator name does not carry over to the next
        // one.
        deployment().AdminAccountName = c.admin;
        EXPECT_EQ(CheckSystemRight(c.code, u"K"_s), c.expected);
    }
    // WZ01 passes for system K above, so the refusal here comes from the system code alone.
    EXPECT_FALSE(CheckSystemRight(u"WZ01"_s, u"X"_s));
}

TEST_F(LoginRulesTest, ModuleRightAloneIsEnough)
{
    // A right that reaches the user only through the module-right view.
    his().exec(u"drop view VW_XT_YHMKQX"_s);
    // The replacement view returns one fixed row, for staff number 1003 and system K. NR01 is
    // refused in the test above, so passing here must come from this row.
    his().exec(
        u"create view VW_XT_YHMKQX as"
        " select 'M09'::varchar as MKDM00, 1003::bigint as YGBH00, 'K'::char(1) as XTDM00"_s);
    his().commit();
    EXPECT_TRUE(CheckSystemRight(u"NR01"_s, u"K"_s));
}

TEST_F(LoginRulesTest, DepartmentChoiceMustBeAnItemOfTheList)
{
    // The choice must equal an item exactly: part of a name, a leading blank and an empty text are
    // refused, and an empty list accepts nothing.
    const QStringList names {u"器械库"_s, u"物资总库"_s};
    EXPECT_TRUE(CheckDeptChoice(u"器械库"_s, names));
    EXPECT_TRUE(CheckDeptChoice(u"物资总库"_s, names));
    EXPECT_FALSE(CheckDeptChoice(u"器械"_s, names));
    EXPECT_FALSE(CheckDeptChoice(u" 器械库"_s, names));
    EXPECT_FALSE(CheckDeptChoice(QString(), names));
    EXPECT_FALSE(CheckDeptChoice(u"器械库"_s, {}));
}

TEST_F(LoginRulesTest, SessionUserTakesNameDepartmentAndHospital)
{
    SessionValues &s = session();
    // The staff number must be in the session before LoadSessionUser is called, which gets the
    // user's name and code from it; the department comes from the list passed in.
    s.UserId = 1001;
    const LoginDepartments depts = LoadLoginDepartments(filter(u"WZ01"_s, u"5"_s));
    // The list holds 102, 101 in that order. The chosen name stands at position 1 and gives 101;
    // the unknown name further down falls back to position 0 and gives 102.
    LoadSessionUser(u"物资总库"_s, depts);
    EXPECT_EQ(s.UserName, u"张仓管"_s);
    EXPECT_EQ(s.UserCode, u"WZ01"_s);
    EXPECT_EQ(s.DeptName, u"物资总库"_s);
    EXPECT_EQ(s.DeptId, 101);
    EXPECT_EQ(s.HospitalId, u"1"_s);
    EXPECT_EQ(s.HospitalName, u"测试市第一人民医院"_s);
    EXPECT_EQ(s.HospitalShortName, u"测试一院"_s);

    // Not one of the items: the first department.
    LoadSessionUser(u"别处"_s, depts);
    EXPECT_EQ(s.DeptName, u"器械库"_s);
    EXPECT_EQ(s.DeptId, 102);
}

TEST_F(LoginRulesTest, WithoutHospitalRowsTheSiteDefaultsApply)
{
    // Both sources of the hospital are emptied, the department's YYID00 and the hospital table.
    // The filter below sets no hospital id, so department 102 is still listed although its YYID00
    // is null.
    his().exec(u"update BM_BMBM00 set YYID00 = null"_s);
    his().exec(u"delete from XT_YYXX00"_s);
    his().commit();
    deployment().DefaultSiteTitle = u"某医院"_s;
    deployment().DefaultHospitalId = u"77"_s;
    session().UserId = 1002;
    LoadSessionUser(u"器械库"_s, LoadLoginDepartments(filter(u"WZ02"_s, u"5"_s)));
    // One default title serves as both the full and the short name.
    EXPECT_EQ(session().HospitalName, u"某医院"_s);
    EXPECT_EQ(session().HospitalShortName, u"某医院"_s);
    EXPECT_EQ(session().HospitalId, u"77"_s);
    EXPECT_EQ(session().DeptId, 102);
}

TEST(VerifyFailureTable, EachFailureHasItsMessageLayoutAndTimer)
{
    struct Row
    {
        qint64 code;
        QString loginType;
        QString message;
        bool card;
        int timer;
    };
    // Some messages occur twice, so the text does not identify the failure: -4 and -5 share one
    // but differ in layout and timer, -3 and -6 differ in login type alone.
    const Row rows[] = {
        {-1, u"0"_s, u"用户名错误！"_s, false, 0},
        {-2, QString(), u"用户名或密码错误！"_s, false, 0},
        {-3, u"1"_s, u"不是合法的员工卡！"_s, true, 300},
        {-4, u"0"_s, u"密码错误！"_s, false, 0},
        {-5, u"1"_s, u"密码错误！"_s, true, 2000},
        {-6, u"2"_s, u"不是合法的员工卡！"_s, true, 300},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.code);
        const std::optional<VerifyFailure> f = verifyFailureFor(r.code);
        // ASSERT ends the test here when there is no entry; going on would dereference an empty
        // optional.
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->loginType, r.loginType);
        EXPECT_EQ(f->message, r.message);
        EXPECT_EQ(f->cardLayout, r.card);
        EXPECT_EQ(f->cardTimerMs, r.timer);
    }
    // Zero, a positive code, the first code past the table and kBarredStaffNo must yield no entry,
    // so a caller has to test the optional before using it.
    for (qint64 other : {qint64(0), qint64(1), qint64(-7), kBarredStaffNo})
        EXPECT_FALSE(verifyFailureFor(other).has_value()) << other;
}

TEST(DeptHospitalState, OnlyACountOfHospitalsLetsTheLoginPass)
{
    // The argument is a count as text: a positive count is Known, "0" is Missing, and "-1" stands
    // for a count that could not be made.
    EXPECT_EQ(deptHospitalStateFor(u"1"_s), DeptHospitalState::Known);
    EXPECT_EQ(deptHospitalStateFor(u"2"_s), DeptHospitalState::Known);
    EXPECT_EQ(deptHospitalStateFor(u"0"_s), DeptHospitalState::Missing);
    EXPECT_EQ(deptHospitalStateFor(u"-1"_s), DeptHospitalState::Unchecked);
    EXPECT_EQ(deptHospitalMissingText(u"9"_s),
              u"您所登录科室的医院ID：(9)不在系统中\r\n请联系管理员检查科室是否维护错误！"_s);
}

TEST_F(LoginRulesTest, DepartmentHospitalCheckCountsTheHospital)
{
    EXPECT_EQ(CheckDeptHospital(u"1"_s), DeptHospitalState::Known);
    EXPECT_EQ(CheckDeptHospital(u"2"_s), DeptHospitalState::Missing);
    EXPECT_EQ(CheckDeptHospital(QString()), DeptHospitalState::Missing);
    EXPECT_EQ(CheckDeptHospital(u"1') or ('1'='1"_s), DeptHospitalState::Missing);
    // With the session closed the hospital cannot be counted. The same id that was Known above
    // must then give Unchecked, not Missing, so a lost connection is not reported as a wrong
    // hospital id. This comes last because the checks above need the open session.
    his().close();
    EXPECT_EQ(CheckDeptHospital(u"1"_s), DeptHospitalState::Unchecked);
}

TEST_F(LoginRulesTest, ServerInstanceNamesTheDatabaseAndItsHost)
{
    // Cleared first, so that a host name found afterwards must have been set by the call and not
    // left from earlier.
    session().DbHostName.clear();
    ReadServerInstance();
    EXPECT_EQ(session().DbInstanceName, m_db->name());
    // The test cluster listens on a socket folder only.
    EXPECT_EQ(session().DbHostName, m_db->mainParams().host);
}

TEST_F(LoginRulesTest, QueryDatabaseNoticeWhenServerIsTheQueryDatabase)
{
    const QString notice = u"请注意：您当前登录的是查询库!"_s;
    QFile::remove(loginIniPath());
    EXPECT_EQ(QueryDatabaseNotice(), notice); // both keys read "N"

    // The notice depends on the two names being equal. One name alone gives none, the same path
    // under both keys brings it back, and "/run/pg/wz" against "/run/pg/wz_cx" removes it again,
    // so a shared beginning is not enough. The file is saved before each call so that the change
    // can be read from it.
    IniFile ini(loginIniPath());
    ini.writeString(u"MAIN"_s, u"SERVERNAME"_s, u"/run/pg/wz"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(QueryDatabaseNotice(), QString());
    ini.writeString(u"MAIN"_s, u"CXKSERVERNAME"_s, u"/run/pg/wz"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(QueryDatabaseNotice(), notice);
    ini.writeString(u"MAIN"_s, u"CXKSERVERNAME"_s, u"/run/pg/wz_cx"_s);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(QueryDatabaseNotice(), QString());
}

} // namespace
