/*
 * Decides whether a person may receive goods for a department, by login code and password or by
 * staff number. Both paths first look for a right on the department in VW_XT_YHBMQX, then for a
 * staff row in service, and the password path finally checks the password. The first failed step
 * ends the check with its message, and ok is set only once all have passed.
 */
#include "common/session/RecipientCheck.h"

#include "common/session/SysLogin.h"
#include "common/db/UnitDB.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kNoRight = u"对不起，您的权限不够!"_s;
const QString kWrongPassword = u"密码不对!"_s;

RecipientCheckResult refused(const QString &message)
{
    RecipientCheckResult r;
    r.message = message;
    return r;
}

// A department number typed nowhere but passed by a window; one that is no number
// names no department.
QVariant deptParam(const QString &deptNo)
{
    bool ok = false;
    const qint64 id = deptNo.trimmed().toLongLong(&ok);
    // " 12 " binds 12, while an empty text or "12A" binds -1, so the queries still run with a
    // number.
    return ok ? QVariant(id) : QVariant(qint64(-1));
}

} // namespace

RecipientCheckResult CheckRecipientByPassword(const QString &loginCode, const QString &password,
                                              const QString &deptNo)
{
    const QString code = loginCode.trimmed().toUpper();
    const QVariant dept = deptParam(deptNo);
    SqlSession &db = hisDb();
    // This query only selects the message: with no right under the code the answer is kNoRight,
    // and later failures give kWrongPassword. It does not test CZBZ00, so someone out of service
    // who still holds the right gets the password message.
    if (!db.select(u"select 1 from VW_XT_YHBMQX q join BM_YGBM00 s on s.YGBH00 = q.YGBH00"
                   " where upper(s.XKH000) = ? and q.BMBH00 = ? limit 1"_s,
                   {code, dept})
             .next())
        return refused(kNoRight);
    // Only a member of staff in service signs for goods, and the one whose right it is.
    QSqlQuery q = db.select(u"select s.YGBH00, s.ZWXM00, s.YHKL00, s.DLMM00 from BM_YGBM00 s"
                            " where upper(s.XKH000) = ? and s.CZBZ00 = '1'"
                            " and exists (select 1 from VW_XT_YHBMQX q"
                            "  where q.YGBH00 = s.YGBH00 and q.BMBH00 = ?)"
                            " order by s.YGBH00 limit 1"_s,
                            {code, dept});
    if (!q.next())
        return refused(kWrongPassword);
    // If several staff rows share the code, the lowest YGBH00 was taken, and the password is
    // compared with that row alone.
    const qint64 staffNo = q.value(0).toLongLong();
    if (!StaffPasswordMatches(staffNo, q.value(2).toString(), q.value(3).toString(),
                              password.trimmed()))
        return refused(kWrongPassword);
    RecipientCheckResult r;
    r.ok = true;
    r.staffNo = staffNo;
    r.name = q.value(1).toString().trimmed();
    return r;
}

RecipientCheckResult CheckRecipientByCard(qint64 staffNo, const QString &deptNo)
{
    SqlSession &db = hisDb();
    if (!db.select(u"select 1 from VW_XT_YHBMQX where YGBH00 = ? and BMBH00 = ? limit 1"_s,
                   {staffNo, deptParam(deptNo)})
             .next())
        return refused(kNoRight);
    QSqlQuery q = db.select(
        u"select ZWXM00 from BM_YGBM00 where YGBH00 = ? and CZBZ00 = '1'"_s, {staffNo});
    // No password is involved on this path, so being out of service gives the same message as a
    // missing right.
    if (!q.next())
        return refused(kNoRight);
    RecipientCheckResult r;
    r.ok = true;
    r.staffNo = staffNo;
    r.name = q.value(0).toString().trimmed();
    return r;
}
