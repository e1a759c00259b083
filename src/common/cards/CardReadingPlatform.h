#pragma once

#include <QString>
#include <functional>

// What card reading needs of the workstation besides the reader: waiting for the
// insurance program, a clock for the typing speed of magnetic readers, and whether
// the insurance programs run. The program's defaults wait with the event loop
// running (the window keeps painting while the insurance program works); tests put
// in waits that return at once and clocks they move themselves.
struct CardReadingPlatform
{
    // Waits ms milliseconds.
    std::function<void(int ms)> sleep;
    // A steady clock in milliseconds.
    std::function<qint64()> msecsNow;
    // True when a process of that executable (file name or full path, any letter case) runs.
    std::function<bool(const QString &program)> processRunning;
    // True when a top-level window of that class exists (the insurance program's
    // own window); no such windows on this platform.
    std::function<bool(const QString &windowClass)> windowOfClassExists;

    // The defaults described above.
    static CardReadingPlatform defaults();
};

// The installed platform (the defaults until something else is installed).
CardReadingPlatform &cardPlatform();
// Waits that keep the window alive: pending events run until the time is up.
void waitProcessingEvents(int ms);
