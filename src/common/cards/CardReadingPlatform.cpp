#include "common/cards/CardReadingPlatform.h"

#include "common/platform/Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

void waitProcessingEvents(int ms)
{
    if (ms <= 0)
        return;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    // A local loop ends on its timer even when a handler run inside it starts a
    // further wait; user input stays live, so the callers must not be re-entered by it.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

CardReadingPlatform CardReadingPlatform::defaults()
{
    CardReadingPlatform p;
    p.sleep = waitProcessingEvents;
    p.msecsNow = [] {
        static QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return clock.elapsed();
    };
    p.processRunning = IsProcessRunning;
    p.windowOfClassExists = [](const QString &) { return false; };
    return p;
}

CardReadingPlatform &cardPlatform()
{
    static CardReadingPlatform platform = CardReadingPlatform::defaults();
    return platform;
}
