/*
 * Builds the department list of a login code, checks its right on the subsystem and fills the
 * session once the user is verified. The list from LoadLoginDepartments goes on to CheckDeptChoice
 * and the LoadSession functions, which find the department's number by the position of its name.
 * The LoadSession functions read session().UserId, so it must be set before they run. Verification
 * results and hospital counts are turned into plain values for the window to act on.
 */
#include "app/LoginRules.h"

#include "common/session/DeploymentSettings.h"
#include "common/platform/HisPrivate.h"
#include "common/session/LoginIni.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/platform/VoiceShow.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The active staff member of the login code bound to it.
const QString kStaffOfCode
    = u"(select YGBH00 from BM_YGBM00 where CZBZ00 = '1' and upper(XKH000) = ?)"_s;

// Limits the list to one department number given as text. A text that is no number
// names no department, so the list comes out empty.
void limitToDepartment(const QString &number, QString &sql, QVariantList &params)
{
    bool ok = false;
    const qint64 id = number.trimmed().toLongLong(&ok);
    if (!ok) {
        // Adds no placeholder and so no parameter, as the two must stay equal in number. " 12 "
        // limits to department 12, while "12a" or an empty text ends here.
        sql += u" and false"_s;
        return;
    }
    sql += u" and b.BMBH00 = ?"_s;
    params << id;
}

} // namespace

LoginDeptFilter LoginDeptFilter::forLogin(const QString &loginCode)
{
    const LoginIniValues ini = readLoginIni(loginIniPath(), deployment().DefaultServerName);
    LoginDeptFilter f;
    f.sysCode = session().SysCode;
    // The statements compare this with upper(XKH000), so a code left in lower case would match
    // nobody.
    f.loginCode = loginCode.trimmed().toUpper();
    f.deptNatures = session().DeptNatures;
    f.admin = IsAdminAccount(f.loginCode);
    f.restrictDept = ini.XZDLBM;
    f.deptOnly = ini.DeptOnly;
    f.hospitalId = ini.YYID00;
    return f;
}

LoginDepartments LoadLoginDepartments(const LoginDeptFilter &f)
{
    // Without natures the list holds only the user's own department, for the administrator too.
    // With them, the administrator gets all departments of these natures and other users only
    // those the rights view also grants.
    const bool byNature = !f.deptNatures.isEmpty();
    // The user's rights give the user's own order of the departments.
    const bool byRights = byNature && !f.admin;

    // Parameters are bound by position, so each must be appended in the order its question mark
    // appears in the text: those of the join first, then those of the conditions.
    QString sql = u"select b.BMMC00, b.BMBH00 from BM_BMBM00 b"_s;
    QVariantList params;
    if (byRights) {
        sql += u" join VW_XT_YHBMQX q on q.BMBH00 = b.BMBH00 and q.XTDM00 = ?"
               " and q.YGBH00 in "_s
            + kStaffOfCode;
        params << f.sysCode << f.loginCode;
    }
    sql += u" where b.FLAG00 = '1'"_s;
    if (byNature) {
        // Splitting at the empty pattern gives single characters: "13" becomes {1,3} and lets
        // through departments of nature 1 or 3.
        sql += u" and b.BMXZ00 = any(regexp_split_to_array(?, ''))"_s;
        params << f.deptNatures;
        if (!f.admin && !f.restrictDept.isEmpty())
            limitToDepartment(f.restrictDept, sql, params);
        // Unlike XZDLBM this binds the administrator as well. Both limits can apply together, and
        // two different numbers leave the list empty; so does an empty text here, since it is not
        // "0".
        if (f.deptOnly != u"0"_s)
            limitToDepartment(f.deptOnly, sql, params);
    } else {
        sql += u" and b.BMBH00 in (select BMBH00 from BM_YGBM00"
               " where CZBZ00 = '1' and upper(XKH000) = ?)"_s;
        params << f.loginCode;
    }
    if (!f.hospitalId.isEmpty()) {
        sql += u" and b.YYID00 = ?"_s;
        params << f.hospitalId;
    }
    // q exists only when the rights view was joined, so the other cases can sort only by the
    // department's own column.
    sql += byRights ? u" order by q.PLXH00, b.BH0000"_s : u" order by b.BH0000"_s;

    LoginDepartments result;
    QSqlQuery q = hisDb().select(sql, params);
    while (q.next()) {
        // Name and number are appended together; the shared index is the only link between them.
        result.names << q.value(0).toString();
        result.ids << q.value(1).toLongLong();
    }
    return result;
}

bool CheckDeptChoice(const QString &deptText, const QStringList &names)
{
    // Exact comparison, including case and blanks, since the names are listed untrimmed. An empty
    // list accepts nothing.
    return names.contains(deptText);
}

bool CheckSystemRight(const QString &loginCode, const QString &sysCode)
{
    if (IsAdminAccount(loginCode))
        return true;
    const QString code = loginCode.trimmed().toUpper();
    // Each half of the union has its own placeholders, hence subsystem and code are passed twice.
    // One row from either half is enough; a code without an active staff member finds none.
    QSqlQuery q
        = hisDb().select(u"select 1 from XT_ZBQX00 z join VW_XT_YHZB00 g on g.ZBDM00 = z.ZBDM00"
                         " where z.XTDM00 = ? and g.YGBH00 in "_s
                             + kStaffOfCode
                             + u" union"
                               " select 1 from VW_XT_YHMKQX m where m.XTDM00 = ? and m.YGBH00 in "_s
                             + kStaffOfCode,
                         {sysCode, code, sysCode, code});
    return q.next();
}

void LoadSessionStaffAndDept(const QString &deptText, const LoginDepartments &depts)
{
    SessionValues &s = session();
    {
        QSqlQuery q
            = hisDb().select(u"select ZWXM00,XKH000 from BM_YGBM00 where YGBH00=?"_s, {s.UserId});
        // With no row for UserId the session keeps the name and code it had.
        if (q.next()) {
            s.UserName = q.value(0).toString().trimmed();
            s.UserCode = q.value(1).toString().trimmed();
        }
    }

    // Where two departments bear the same name, the first one's number is taken.
    qsizetype at = depts.names.indexOf(deptText);
    if (at < 0)
        at = 0;
    // value() returns an empty name and number 0 when the list is empty, where at() would be out
    // of range.
    s.DeptName = depts.names.value(at).trimmed();
    s.DeptId = depts.ids.value(at);
}

void LoadSessionUser(const QString &deptText, const LoginDepartments &depts)
{
    SessionValues &s = session();
    LoadSessionStaffAndDept(deptText, depts);

    QSqlQuery q = hisDb().select(
        u" Select * From XT_YYXX00 where flag00 in ('0','1') order by flag00 desc"_s);
    // Only the first row counts: the descending order puts a hospital with flag00 '1' before one
    // with '0'.
    if (q.next()) {
        s.HospitalName = q.value(u"YYQC00"_s).toString();
        s.HospitalId = q.value(u"YYID00"_s).toString();
        s.HospitalShortName = q.value(u"YYJC00"_s).toString();
    } else {
        s.HospitalName = deployment().DefaultSiteTitle;
        s.HospitalId = deployment().DefaultHospitalId;
        s.HospitalShortName = deployment().DefaultSiteTitle;
    }

    VoiceShow(u"0"_s, QString());
}

std::optional<VerifyFailure> verifyFailureFor(qint64 userId)
{
    // Codes -4 and -5 share a message but not the outcome: -4 sets mode "0" with the timer off, -5
    // sets mode "1" with the card layout and a 2000 ms timer.
    static const VerifyFailure table[] = {
        {-1, u"0"_s, u"用户名错误！"_s, false, 0},
        {-2, QString(), u"用户名或密码错误！"_s, false, 0},
        {-3, u"1"_s, u"不是合法的员工卡！"_s, true, 300},
        {-4, u"0"_s, u"密码错误！"_s, false, 0},
        {-5, u"1"_s, u"密码错误！"_s, true, 2000},
        {-6, u"2"_s, u"不是合法的员工卡！"_s, true, 300},
    };
    for (const VerifyFailure &row : table) {
        if (row.code == userId)
            return row;
    }
    return std::nullopt;
}

DeptHospitalState deptHospitalStateFor(const QString &count)
{
    if (count == u"0"_s)
        return DeptHospitalState::Missing;
    // A failed count proves nothing about the hospital: the login must not pass on it.
    if (count == u"-1"_s)
        return DeptHospitalState::Unchecked;
    // Any other text counts as known, "1" and "3" alike.
    return DeptHospitalState::Known;
}

DeptHospitalState CheckDeptHospital(const QString &deptHospitalId)
{
    // A count returns a row even when nothing matches, so an unknown ID arrives as "0" and not as
    // an empty result.
    return deptHospitalStateFor(
        QueryScalar(u"SELECT COUNT(1) FROM XT_YYXX00 WHERE YYID00 = ?"_s, {deptHospitalId}));
}

QString deptHospitalMissingText(const QString &deptHospitalId)
{
    return u"您所登录科室的医院ID：("_s + deptHospitalId
        + u")不在系统中\r\n请联系管理员检查科室是否维护错误！"_s;
}

QString deptHospitalUncheckedText()
{
    return u"无法检查科室所属医院，请联系管理员！"_s;
}

void ReadServerInstance()
{
    SessionValues &s = session();
    // On a socket connection the server has no address of its own to report: the
    // socket folder the session was opened on names the server then.
    QSqlQuery q = hisDb().select(u" Select current_database() as INSTANCE_NAME,"
                                 " host(inet_server_addr()) as HOST_NAME"_s);
    if (!q.next()) {
        s.DbHostName = u"HIS"_s;
        return;
    }
    s.DbInstanceName = q.value(0).toString();
    QString host = q.value(1).toString();
    // inet_server_addr() is null on a socket connection and reads as empty text here. The
    // connection's own host setting steps in, and "HIS" if that is empty too.
    if (host.isEmpty())
        host = hisDb().params().host;
    s.DbHostName = host.isEmpty() ? u"HIS"_s : host;
}

QString QueryDatabaseNotice()
{
    const LoginIniValues ini = readLoginIni(loginIniPath(), u"N"_s);
    // With both keys missing the two values are equal as well, and the notice is returned.
    if (ini.SERVERNAME == ini.CXKSERVERNAME)
        return u"请注意：您当前登录的是查询库!"_s;
    return {};
}
