#pragma once

// "The application is told to terminate": code deep in the login path only asks; the
// program ends when control is back in its message loop. The request is recorded so
// that callers and tests can see it.
void requestApplicationExit();
bool applicationExitRequested();
void resetApplicationExit();
