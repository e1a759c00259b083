#pragma once

#include <QDate>
#include <QString>

// The rules of the password windows that need no window: which password a change
// applies to, the check of the old password, storing a new one, the password age and
// the check that unlocks the locked program. Database errors reach the caller as
// DbError; a store that fails changes nothing.

// The password that the password window changes.
enum class PasswordKind {
    Login, // BM_YGBM00.YHKL00
    Card, // IC_YHXX00.ICKMM0 of every card of the user
    Second, // BM_YGBM00.YHKL01
};

// By the chosen radio button ("第二个密码" or not) and the session's login mode: the
// first button changes the card password when the mode is "IC", else the login password.
PasswordKind passwordKindFor(bool secondPassword, const QString &loginType);

// Whether oldPassword (trimmed before hashing) is the user's current password of that kind.
bool OldPasswordMatches(PasswordKind kind, qint64 userId, const QString &oldPassword);

// Stores the hash of newPassword (trimmed) as the user's password of that kind and
// commits, in one transaction. A new login password also stamps the day it was set
// (MMQRRQ, the server's date), so that the age check counts from it.
void StoreNewPassword(PasswordKind kind, qint64 userId, const QString &newPassword);

// The validity period of passwords in days (DLXTMMXQ, first row of any subsystem);
// 0 when there is none. A value that is no whole number throws DbError.
int PasswordValidityDays();

// Whether a password set on confirmedYmd ('YYYYMMDD', empty when never set) must be
// renewed on today under a period of validityDays (> 0): when the date is empty or no
// valid date, or when validityDays or more days have passed since.
bool PasswordExpired(const QString &confirmedYmd, int validityDays, const QDate &today);

// Whether the user's password must be renewed now (by the server's date); false when
// no period is set. Throws DbError.
bool PasswordRenewalDue(qint64 userId);

// Whether password unlocks the program locked by the session's user. Under the
// card-only login mode the user's staff card is read again and must be the user's own;
// the typed password alone unlocks nothing then.
bool LockPasswordAccepted(const QString &password);
