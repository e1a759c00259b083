/*
 * Points the shared card reading platform at lambdas over this object's own fields, and puts the
 * saved copy back on destruction, so stubs must end in reverse order.
 */
#include "support/CardPlatformStub.h"

CardPlatformStub::CardPlatformStub()
    : m_previous(cardPlatform())
{
    CardReadingPlatform &p = cardPlatform();
    p.sleep = [this](int ms) {
        // The number is taken before the append, and the clock moves before onSleep, which thus
        // sees the time after the wait.
        const int index = int(sleeps.size());
        sleeps << ms;
        now += ms;
        if (onSleep)
            onSleep(index, ms);
    };
    p.msecsNow = [this] { return now; };
    p.processRunning = [this](const QString &program) {
        for (const QString &name : std::as_const(running))
            if (name.compare(program, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    p.windowOfClassExists = [this](const QString &cls) { return windowClasses.contains(cls); };
}

CardPlatformStub::~CardPlatformStub()
{
    cardPlatform() = m_previous;
}

int CardPlatformStub::sleptMs() const
{
    int total = 0;
    for (const int ms : sleeps)
        total += ms;
    return total;
}
