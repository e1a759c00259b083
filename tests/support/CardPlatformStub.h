#pragma once

#include "common/cards/CardReadingPlatform.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>

// Card reading's platform for tests, installed while it lives: waits return at once
// (after running onSleep, where a test plays the insurance program) and move a
// clock that the test can also move itself; running programs are the ones named.
class CardPlatformStub
{
public:
    CardPlatformStub();
    ~CardPlatformStub();
    CardPlatformStub(const CardPlatformStub &) = delete;
    CardPlatformStub &operator=(const CardPlatformStub &) = delete;

    qint64 now = 1000000;
    QList<int> sleeps;
    // Called on each wait with its number (from 0) and length.
    std::function<void(int index, int ms)> onSleep;
    // Executable names (any case) that run.
    QSet<QString> running;
    QSet<QString> windowClasses;

    int sleptMs() const;

private:
    CardReadingPlatform m_previous;
};
