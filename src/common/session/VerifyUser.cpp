#include "common/session/SysLogin.h"

#include "common/session/Credentials.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/db/SqlSession.h"

using namespace Qt::StringLiterals;

namespace {

struct LoginMode
{
    QString mode; // "0" password, "1" card and password, "2" card only
    QString hashFlag; // "1" hashed, "-1" no hash support, anything else not yet
};

// Databases from before the hash have no MMXSF0: they count as "-1".
bool readLoginMode(SqlSession &db, const QString &sysCode, LoginMode *out)
{
    QSqlQuery q;
    try {
        q = db.select(u" select DLFS00,MMXSF0 from XT_YYXT00 where XTDM00=?"_s, {sysCode});
    } catch (const DbError &) {
        q = db.select(u" select DLFS00,'-1' MMXSF0 from XT_YYXT00 where XTDM00=?"_s, {sysCode});
    }
    if (!q.next())
        return false;
    out->mode = q.value(0).toString().trimmed();
    out->hashFlag = q.value(1).toString().trimmed();
    if (out->mode == u"Z"_s)
        out->mode = u"0"_s;
    return true;
}

struct StaffRow
{
    qint64 staffNo = 0;
    QString hash; // YHKL00
    QString oldPassword; // DLMM00, or the card's ICKMM0
};

bool readStaffRow(SqlSession &db, const LoginMode &m, const QString &loginCode, StaffRow *out)
{
    // Without hash support YHKL00 may not exist at all; it is never compared then.
    const QString hash = m.hashFlag == u"-1"_s ? u"' '"_s : u"s.YHKL00"_s;
    QString sql = u"select s.YGBH00, "_s + hash;
    if (m.mode == u"0"_s)
        sql += u" as YHKL00, s.DLMM00 from BM_YGBM00 s"
               " where upper(s.XKH000) = upper(?) and s.CZBZ00 = '1'"_s;
    else
        sql += u" as YHKL00, c.ICKMM0 as DLMM00 from BM_YGBM00 s"
               " join IC_YHXX00 c on c.YGBH00 = s.YGBH00 and c.ZT0000 = '1'"
               " where upper(s.XKH000) = upper(?) and s.CZBZ00 = '1'"
               " order by c.ICKID0 limit 1"_s;
    try {
        QSqlQuery q = db.select(sql, {loginCode});
        if (!q.next())
            return false;
        out->staffNo = q.value(0).toLongLong();
        out->hash = q.value(1).toString().trimmed();
        out->oldPassword = q.value(2).toString().trimmed();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// The typed password against the hash, or against the password kept in the old
// credential format (the empty-password marker standing for an empty one).
bool passwordMatches(bool byHash, qint64 staffNo, const QString &hash, const QString &oldPassword,
                     const QString &password)
{
    QString expected;
    QString given;
    if (byHash) {
        expected = hash;
        given = HashPassword(staffNo, password);
    } else {
        expected = oldPassword.trimmed() == QStringView(kEmptyPasswordMarker)
            ? QString()
            : DecodeOldCredential(oldPassword.trimmed());
        given = password;
    }
    return expected.trimmed() == given.trimmed();
}

int notFound(const QString &mode)
{
    if (mode == u"1"_s)
        return -3;
    if (mode == u"2"_s)
        return -6;
    return -1;
}

} // namespace

qint64 VerifyUser(SqlSession &dbHis, const QString &sysCode, const QString &loginCode,
                  const QString &caption, const QString &password)
{
    Q_UNUSED(caption);
    LoginMode m;
    if (!readLoginMode(dbHis, sysCode, &m))
        return -2;
    if (loginCode == u"0"_s)
        return notFound(m.mode);
    if (m.mode != u"0"_s && m.mode != u"1"_s && m.mode != u"2"_s)
        return -1;

    StaffRow staff;
    if (!readStaffRow(dbHis, m, loginCode, &staff))
        return notFound(m.mode);

    // A code typed by hand is never enough without the card that names it.
    if (m.mode == u"2"_s)
        return staff.staffNo == session().CardStaffId ? staff.staffNo : -6;
    // A staff number whose hash would be the same for every password never logs in by
    // password, and no such hash is ever written for it.
    if (!HashKeyFits(staff.staffNo))
        return m.mode == u"0"_s ? -4 : -5;

    const bool byHash
        = (m.mode == u"1"_s && m.hashFlag == u"1"_s) || (m.mode == u"0"_s && !staff.hash.isEmpty());
    if (!passwordMatches(byHash, staff.staffNo, staff.hash, staff.oldPassword, password))
        return m.mode == u"0"_s ? -4 : -5;

    if (m.hashFlag != u"-1"_s && m.hashFlag != u"1"_s) {
        dbHis.exec(u"UPDATE XT_YYXT00 SET MMXSF0='1' where XTDM00=?"_s, {sysCode});
        dbHis.exec(u"COMMIT"_s);
    }

    if (!byHash && m.hashFlag != u"-1"_s) {
        // Staff whose password was empty get their login code as password (except in
        // the subsystems "8" and "Z", and never with a card, whose password stays empty).
        QString newPassword = password;
        const bool codeBecomesPassword
            = password.isEmpty() && m.mode == u"0"_s && sysCode != u"8"_s && sysCode != u"Z"_s;
        if (codeBecomesPassword)
            newPassword = loginCode;
        dbHis.exec(u"UPDATE BM_YGBM00 SET YHKL00=? where YGBH00=?"
                   " and (YHKL00 is null or trim(YHKL00) = '')"_s,
                   {HashPassword(staff.staffNo, newPassword), staff.staffNo});
        dbHis.exec(u"commit"_s);
        // The notice names the new password's origin, never the password itself.
        const QString second
            = codeBecomesPassword ? u"原密码为空，新密码与登录工号相同。"_s : u"密码不变。"_s;
        presenter().messageBox(u"算法升级"_s,
                               u"用户"_s + loginCode + u" 已经启用新密码算法，"_s + second,
                               Presenter::Icon::Information);
    }
    return staff.staffNo;
}

bool StaffPasswordMatches(qint64 staffNo, const QString &hash, const QString &oldPassword,
                          const QString &password)
{
    return passwordMatches(!hash.trimmed().isEmpty(), staffNo, hash.trimmed(), oldPassword,
                           password);
}
