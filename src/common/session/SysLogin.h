#pragma once

#include <QString>

class SqlSession;
class TfrmDB;

// Logging in to the database in two stages. The program never keeps the main schema's
// password: a low-privilege first-stage account (FirstLogin.INI, or the deployment's
// default account) reads it, encoded, from XT_DBMS00, and the main session then opens
// as the schema user named in Login.INI. Each stage leaves a row in the session list
// XT_XTLJ00.
//
// Every failure but one shows an error box titled with the caption and asks the
// application to end (requestApplicationExit); an unknown or inactive login code
// returns false silently and leaves the main session closed. Password and user code
// arrive trimmed; the user code "0" is a probe that connects without naming anyone.
bool ConnectDatabases(SqlSession &database1, SqlSession &dbHis, const QString &password,
                      const QString &userCode, const QString &caption, const QString &sysCode);

// Staff number (0 or more) of a login code and password (or staff card) that are good
// for the subsystem under the login mode that XT_YYXT00 sets for it, or:
//   -1 login code unknown (password mode), unknown login mode, or the probe "0" in
//      password mode;
//   -2 no XT_YYXT00 row for the subsystem;
//   -3 no valid staff card for the code (card and password), or the probe in that mode;
//   -4 wrong password;
//   -5 wrong card password;
//   -6 card-only mode and the code is not the owner of the staff card last read
//      (session().CardStaffId), or the probe in that mode.
// Runs on the main session. On the first good login with a password in the old format
// it writes the password hash (and commits); the caption plays no part in the checks.
qint64 VerifyUser(SqlSession &dbHis, const QString &sysCode, const QString &loginCode,
                  const QString &caption, const QString &password);

// Whether password is a staff member's password as the password login mode compares
// it: with the hash (YHKL00) when one is stored, otherwise with the password kept in
// the old credential format (DLMM00). Throws CredentialError for an old-format value
// that cannot be decoded.
bool StaffPasswordMatches(qint64 staffNo, const QString &hash, const QString &oldPassword,
                          const QString &password);

// ConnectDatabases, then VerifyUser: -2 when the connection fails or the code is unknown
// to it. A result below 1 for anything but the probe closes the main session again, so
// that the next attempt connects afresh.
qint64 LoginAndVerify(SqlSession &database1, SqlSession &dbHis, const QString &password,
                      const QString &loginCode, const QString &caption, const QString &sysCode);
// The same on a data module's two sessions.
qint64 LoginAndVerify(TfrmDB &dm, const QString &password, const QString &loginCode,
                      const QString &caption, const QString &sysCode);

// Whether a login that wrote its session row at the server time timeText
// ('HH24:MI:SS') also clears old rows of the session list: never in the busy hours
// 07, 08, 13 and 14, otherwise about three logins in ten (last digit of the seconds
// 0, 3 or 6).
bool SessionListPurgeDue(const QString &timeText);
// Deletes up to 500 rows of the session list written three or more days ago and
// commits; returns the number of rows deleted. Throws DbError.
int PurgeSessionList(SqlSession &dbHis);

// The empty-password marker of BM_YGBM00.DLMM00.
inline constexpr char16_t kEmptyPasswordMarker[] = u"rbKtUe3wFnodja";
