/*
 * Records that the program was asked to end, then calls a replaceable handler, by default a quit
 * of the Qt event loop.
 */
#include "common/AppExit.h"

#include <QCoreApplication>

#include <utility>

namespace {

bool g_exitRequested = false;

ApplicationExitHandler &handler()
{
    static ApplicationExitHandler h = [] {
        if (QCoreApplication::instance())
            QCoreApplication::exit(0);
    };
    return h;
}

} // namespace

void requestApplicationExit()
{
    g_exitRequested = true;
    if (handler())
        handler()();
}

bool applicationExitRequested()
{
    return g_exitRequested;
}

void resetApplicationExit()
{
    g_exitRequested = false;
}

ApplicationExitHandler setApplicationExitHandler(ApplicationExitHandler h)
{
    // Returns the former handler, so a caller can put it back.
    return std::exchange(handler(), std::move(h));
}
