#pragma once

#include <QDateTime>

// The program keeps the database server's time as its own: instead of setting the
// workstation's clock it remembers how far the server is ahead of it.
class ServerClock
{
public:
    static void setOffsetMs(qint64 ms);
    static qint64 offsetMs();
    // The workstation's local time moved by the offset.
    static QDateTime now();
};
