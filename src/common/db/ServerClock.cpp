/*
 * Keeps one process-wide offset, zero until set; a negative value moves now() back.
 */
#include "common/db/ServerClock.h"

namespace {
qint64 g_offsetMs = 0;
}

void ServerClock::setOffsetMs(qint64 ms)
{
    g_offsetMs = ms;
}

qint64 ServerClock::offsetMs()
{
    return g_offsetMs;
}

QDateTime ServerClock::now()
{
    return QDateTime::currentDateTime().addMSecs(g_offsetMs);
}
