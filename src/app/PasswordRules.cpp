/*
 * Holds the database side of changing, ageing and checking passwords, without any window. The kind
 * chosen by passwordKindFor selects the table and column that OldPasswordMatches reads and
 * StoreNewPassword writes. PasswordRenewalDue combines the configured period, the stored date and
 * the server's date.
 */
#include "app/PasswordRules.h"

#include "common/cards/CardReading.h"
#include "common/session/Credentials.h"
#include "common/db/DbError.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/session/SysLogin.h"
#include "common/db/UnitDB.h"

using namespace Qt::StringLiterals;

// The second password takes precedence: the login type matters only when the first one is meant.
PasswordKind passwordKindFor(bool secondPassword, const QString &loginType)
{
    if (secondPassword)
        return PasswordKind::Second;
    return loginType == u"IC"_s ? PasswordKind::Card : PasswordKind::Login;
}

bool OldPasswordMatches(PasswordKind kind, qint64 userId, const QString &oldPassword)
{
    // The hash depends on the user number and the trimmed text. StoreNewPassword must prepare it
    // in the same way, or a stored password would never match again.
    const QString hash = HashPassword(userId, oldPassword.trimmed());
    QString sql;
    switch (kind) {
    case PasswordKind::Login:
        sql = u"select 1 from BM_YGBM00 where YGBH00 = ? and YHKL00 = ?"_s;
        break;
    case PasswordKind::Card:
        sql = u"select 1 from IC_YHXX00 where ZT0000 = '1' and YGBH00 = ? and ICKMM0 = ?"_s;
        break;
    case PasswordKind::Second:
        sql = u"select 1 from BM_YGBM00 where YGBH00 = ? and YHKL01 = ?"_s;
        break;
    }
    return hisDb().select(sql, {userId, hash}).next();
}

void StoreNewPassword(PasswordKind kind, qint64 userId, const QString &newPassword)
{
    const QString hash = HashPassword(userId, newPassword.trimmed());
    QString sql;
    switch (kind) {
    case PasswordKind::Login:
        sql = u"update BM_YGBM00 set YHKL00 = ?, MMQRRQ = to_char(sysdate(), 'YYYYMMDD')"
              " where YGBH00 = ?"_s;
        break;
    case PasswordKind::Card:
        // Has no condition on ZT0000, unlike the check of the old password, which looks only at
        // cards in state '1'.
        sql = u"update IC_YHXX00 set ICKMM0 = ? where YGBH00 = ?"_s;
        break;
    case PasswordKind::Second:
        sql = u"update BM_YGBM00 set YHKL01 = ? where YGBH00 = ?"_s;
        break;
    }
    SqlSession &db = hisDb();
    // The commit is reached only if exec did not throw.
    Transaction tx(db);
    db.exec(sql, {hash, userId});
    tx.commit();
}

int PasswordValidityDays()
{
    const std::optional<QString> value = ReadSystemParameter(u"DLXTMMXQ"_s);
    if (!value)
        return 0;
    bool ok = false;
    // An empty value is not a number either and throws, whereas a missing parameter means 0.
    const int days = value->toInt(&ok);
    if (!ok)
        throw DbError(u"系统参数DLXTMMXQ(密码有效天数)不是整数: "_s + *value);
    return days;
}

bool PasswordExpired(const QString &confirmedYmd, int validityDays, const QDate &today)
{
    // A date that cannot be read proves no recent change: the password is renewed
    // rather than the user locked out at every start.
    const QDate confirmed = QDate::fromString(confirmedYmd.trimmed(), u"yyyyMMdd"_s);
    if (!confirmed.isValid())
        return true;
    // With a period of 30, a password set on the 1st gives 29 days on the 30th and is still valid;
    // on the 31st it gives 30 and has expired.
    return confirmed.daysTo(today) >= validityDays;
}

bool PasswordRenewalDue(qint64 userId)
{
    const int days = PasswordValidityDays();
    // A period of 0 must stop here, because PasswordExpired would call even a password set today
    // expired.
    if (days == 0)
        return false;
    const QString confirmed
        = hisDb().scalar(u"select MMQRRQ from BM_YGBM00 where YGBH00 = ?"_s, {userId}).toString();
    const QDate today = QDate::fromString(GetServerDateStr(u"YYYYMMDD"_s), u"yyyyMMdd"_s);
    return PasswordExpired(confirmed, days, today);
}

bool LockPasswordAccepted(const QString &password)
{
    SessionValues &s = session();
    // The probe code tells the login mode: -6 is the card-only mode, where the check
    // looks at the staff card last read. That must be a card presented now.
    if (VerifyUser(hisDb(), s.SysCode, u"0"_s, QString(), QString()) == -6) {
        qint64 staffId = -1;
        if (!ReadStaffCard(&staffId) || staffId != s.UserId)
            return false;
    }
    // Only the session's own user number unlocks; another user's number or a negative code does
    // not.
    return VerifyUser(hisDb(), s.SysCode, s.UserCode, QString(), password.trimmed()) == s.UserId;
}
