/*
 * Keeps a snapshot of the session for the shared module; later session changes appear only after
 * CopySessionForDll runs again.
 */
#include "common/platform/SharedModule.h"

#include "common/session/Session.h"

Tallvar &AllVar()
{
    static Tallvar v;
    return v;
}

void CopySessionForDll()
{
    const SessionValues &s = session();
    AllVar() = Tallvar {s.UserName, s.UserCode, s.UserId, s.HospitalName, s.DeptName, s.DeptId};
}

void RunPublicDllItem(const QString &itemName)
{
    Q_UNUSED(itemName);
}
