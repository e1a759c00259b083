#pragma once

#include <QString>
#include <QtGlobal>

// The session as the hospital system's shared module and the integrated reports
// receive it: who is logged in, for which hospital and department.
struct Tallvar
{
    QString UserName;
    QString UserCode;
    qint64 UserId = 0;
    QString HospitalName;
    QString DeptName;
    qint64 DeptId = 0;
};

// The copy of the process (AllVar), taken by CopySessionForDll.
Tallvar &AllVar();
// AllVar := the current session's user name, code and id, hospital name, department
// name and id. Run before the main window is created and after a change of user.
void CopySessionForDll();

// Runs an item of the menu "公共模块": the shared module of the hospital's other
// programs opens its window for the item's name. That module is a library of their
// platform which this program's platform does not have, so the call finds no module
// and does nothing, as it does wherever the module is missing.
void RunPublicDllItem(const QString &itemName);
