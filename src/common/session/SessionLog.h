#pragma once

// The login log (XT_XTRZ00): one record per login, stamped at logout.

// Writes the login record of the session's user, sets SessionLogId and DeptHospitalId.
// When the record cannot be written the user is told "系统登陆失败！", the program is
// asked to end and the result is false.
bool RegisterSessionLog();
// Stamps the logout date and time on the record SessionLogId; errors are rolled back
// and not shown.
void EndSessionLog();
// At the end of the program: stamps the logout, frees the workstation and, when
// Login.INI says so, closes its service counter. Errors are rolled back and not shown.
void LogoutSession();
