// The login path as the login window runs it, end to end against the real roles:
// first-stage account, main schema user, session list and login log.

#include "common/session/Credentials.h"
#include "common/session/Session.h"
#include "common/session/SessionLog.h"
#include "common/session/SysLogin.h"
#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace {

class LoginFlowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_db->writeIniFiles(programDir());
        his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00)"
                   " values (1001, 'WZ01', '张仓管', 101, '1', ?),"
                   " (1004, 'OLD01', '停用者', 101, '0', ?)"_s,
                   {HashPassword(1001, u"123456"_s), HashPassword(1004, u"123456"_s)});
        his().commit();
        // From here on the data module starts closed, as it does at program start.
        his().close();
    }

    qint64 login(const QString &password, const QString &code)
    {
        return LoginAndVerify(*m_dm, password, code, u"库存物资管理子系统"_s, u"K"_s);
    }

    int sessionRows() { return checkCount(u"XT_XTLJ00"_s); }
};

TEST_F(LoginFlowTest, DemoUserLogsInAndIsRecorded)
{
    EXPECT_EQ(login(u"123456"_s, u"wz01"_s), 1001);
    ASSERT_TRUE(his().isOpen());
    // One row for the first stage, one for the main session; neither carries a hash.
    EXPECT_EQ(sessionRows(), 2);
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"upper(BZ0000) = 'HIS_LOGIN@WZ01:'"_s, {}), 1)
        << checkValue(u"select string_agg(BZ0000, ' | ') from XT_XTLJ00"_s).toStdString();
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"upper(BZ0000) = 'VJ_HOSPITAL@WZ01:'"_s), 1);
    EXPECT_EQ(checkCount(u"XT_XTLJ00"_s, u"length(BZ0000) > length(split_part(BZ0000, ':', 1)) + 1"_s),
              0);

    SessionValues &s = session();
    s.UserId = 1001;
    s.DeptId = 101;
    s.MachineName = u"ws-01"_s;
    ASSERT_TRUE(RegisterSessionLog());
    EXPECT_EQ(checkCount(u"XT_XTRZ00"_s, u"YGBH00 = 1001 and DLKS00 = 101 and XTDM00 = 'K'"
                                          " and DLJSJ0 = 'ws-01'"_s),
              1);
    // The login record's note is the main session's row of the session list.
    EXPECT_NE(checkValue(u"select BZ0000 from XT_XTRZ00"_s), QString());
    EXPECT_EQ(checkValue(u"select YYID00 from BM_BMBM00 where BMBH00 = 101"_s), s.DeptHospitalId);
}

TEST_F(LoginFlowTest, RefusedLoginsWriteOnlyTheSessionRows)
{
    struct Case
    {
        QString code;
        QString password;
        qint64 expected;
    };
    const Case cases[] = {
        {u"WZ01"_s, u"wrong"_s, -4},     // wrong password
        {u"OLD01"_s, u"123456"_s, -2},   // inactive staff: unknown to the connection step
        {u"WZ01'--"_s, u"123456"_s, -2}, // a quote in the code is data
        {u"NOBODY"_s, u"123456"_s, -2},
    };
    for (const Case &c : cases) {
        const int before = sessionRows();
        EXPECT_EQ(login(c.password, c.code), c.expected) << c.code.toStdString();
        EXPECT_FALSE(his().isOpen()) << c.code.toStdString();
        EXPECT_EQ(sessionRows() - before, c.expected == -4 ? 2 : 1) << c.code.toStdString();
        EXPECT_TRUE(scripted().entries().isEmpty()) << c.code.toStdString();
    }
    EXPECT_EQ(checkCount(u"XT_XTRZ00"_s), 0);
    // The staff table is untouched by the quoted code.
    EXPECT_EQ(checkCount(u"BM_YGBM00"_s, u"YGBH00 in (1001, 1004)"_s), 2);
}

} // namespace
