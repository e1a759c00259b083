#include "common/AppExit.h"

#include <QCoreApplication>

namespace {
bool g_exitRequested = false;
}

void requestApplicationExit()
{
    g_exitRequested = true;
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
}

bool applicationExitRequested()
{
    return g_exitRequested;
}

void resetApplicationExit()
{
    g_exitRequested = false;
}
