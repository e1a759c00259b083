#pragma once

#include <QString>

#include <functional>

// The workstation at login: its registered machine number (XT_SQIPDZ) and the service
// counter of the login department it works at (BM_CKBM00).

// Finds this workstation's address and machine number, refuses an unregistered one
// when the hospital requires registration, marks it in use, chooses and opens the
// counter and closes the previous one. False: the login must not be completed (the
// user has been told why, or answered No to leaving a working counter).
bool CheckWorkstation();

// Writes one row of the operation log for a change of a counter's state and commits;
// an error is ignored. oldState may be empty when it is not known.
void LogCounterState(const QString &counterNo, const QString &oldState, const QString &newState);

// True when a running process has this executable file name or this full path,
// letter case aside. Any error counts as not running.
bool IsProcessRunning(const QString &program);

// Where CheckWorkstation takes this host's address from; tests put in a fixed one.
// Returns the source it replaces; an empty source restores the default.
using LocalIpSource = std::function<QString()>;
LocalIpSource setLocalIpSource(LocalIpSource source);
