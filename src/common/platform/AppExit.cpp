#include "common/platform/AppExit.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace {

bool g_exitRequested = false;

ApplicationExitHandler &handler()
{
    static ApplicationExitHandler h = defaultApplicationExitHandler();
    return h;
}

} // namespace

ApplicationExitHandler defaultApplicationExitHandler()
{
    // Posted, because a plain exit() is lost when it comes before the message loop
    // runs: the main window's first showing, which may ask to end, happens then.
    return [] {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
}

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
    return std::exchange(handler(), std::move(h));
}
