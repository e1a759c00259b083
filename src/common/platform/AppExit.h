#pragma once

#include <functional>

// "The application is asked to end": a routine deep in the login path cannot end the
// program itself, it only asks, and the program ends when control is back in its
// message loop. The request is recorded so that callers (and tests) can see it; what
// else happens is the installed handler's business. By default that is a posted
// QCoreApplication::exit(0), which leaves every running event loop; test programs
// install one that only records, since exit() also stops every later local loop.
void requestApplicationExit();
bool applicationExitRequested();
void resetApplicationExit();

// Replaces the action taken on a request (an empty handler: record only) and
// returns the one it replaces.
using ApplicationExitHandler = std::function<void()>;
ApplicationExitHandler setApplicationExitHandler(ApplicationExitHandler handler);
// The program's own handler: QCoreApplication::exit(0) posted to the event queue.
ApplicationExitHandler defaultApplicationExitHandler();
