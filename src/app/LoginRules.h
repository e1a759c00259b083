#pragma once

#include "common/session/DeploymentSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the login windows that need no window: the administrator account, the
// departments a user may log in to, the right on the subsystem, the session values of
// the user, what a verification result means for the window and the hospital check
// of the login department. Database errors reach the caller as DbError.

// What limits the department list of a login.
struct LoginDeptFilter
{
    QString sysCode;
    // Trimmed and upper-cased; always bound, never part of the statement text.
    QString loginCode;
    // Allowed department natures, one character each; empty: only the user's own
    // department.
    QString deptNatures;
    bool admin = false;
    // Login.INI [OTHER]: XZDLBM (only this department for users other than the
    // administrator), DeptOnly (only this department unless "0") and YYID00 (only
    // departments of this hospital).
    QString restrictDept;
    QString deptOnly = QStringLiteral("0");
    QString hospitalId;

    // The filter of a login code from the session (subsystem, natures), the
    // deployment (administrator) and Login.INI as the file holds it now.
    static LoginDeptFilter forLogin(const QString &loginCode);
};

// The departments offered at login: names for the list, numbers in the same order.
struct LoginDepartments
{
    QStringList names;
    QList<qint64> ids;

    qsizetype size() const { return names.size(); }
};

LoginDepartments LoadLoginDepartments(const LoginDeptFilter &filter);

// Whether the chosen department text is one of the list's items.
bool CheckDeptChoice(const QString &deptText, const QStringList &names);

// Whether the login code may work in the subsystem: it is the administrator account,
// one of the user's groups has a right on the subsystem, or the user has a module
// right on it.
bool CheckSystemRight(const QString &loginCode, const QString &sysCode);

// The session values of the verified user (session().UserId): name and code, the
// chosen department (the list's first when the text is not one of its items) and the
// hospital; then the login is announced to the voice display.
void LoadSessionUser(const QString &deptText, const LoginDepartments &depts);
// Only the user's name and code and the chosen department, as a change of user takes
// them (the hospital stays, the voice display is not told).
void LoadSessionStaffAndDept(const QString &deptText, const LoginDepartments &depts);

// What the login window does with a failed verification result.
struct VerifyFailure
{
    qint64 code = 0;
    // The login mode from now on; empty: unchanged.
    QString loginType;
    QString message;
    // Card layout: the login code comes from a staff card and cannot be typed.
    bool cardLayout = false;
    // Interval of the card timer; 0: the timer is off.
    int cardTimerMs = 0;
};

// The row of the result table for userId; none for a staff number and for results
// the table does not name.
std::optional<VerifyFailure> verifyFailureFor(qint64 userId);

// A staff number that may never log in.
inline constexpr qint64 kBarredStaffNo = 99999999;

// Whether the hospital of the login department (session().DeptHospitalId) is one of
// the hospitals of XT_YYXX00.
enum class DeptHospitalState { Known, Missing, Unchecked };
DeptHospitalState CheckDeptHospital(const QString &deptHospitalId);
// The answer of the count query ("0" none, "-1" the query failed) as a state.
DeptHospitalState deptHospitalStateFor(const QString &count);
QString deptHospitalMissingText(const QString &deptHospitalId);
QString deptHospitalUncheckedText();

// The database's name and its server's host as the about box shows them
// (DbInstanceName, DbHostName).
void ReadServerInstance();

// "请注意：您当前登录的是查询库!" when Login.INI names the query database as the
// server (both keys read "N" when missing); otherwise empty.
QString QueryDatabaseNotice();
