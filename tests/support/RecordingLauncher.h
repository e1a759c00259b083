#pragma once

#include "common/platform/ProgramLauncher.h"

#include <QStringList>

// A program launcher for tests, installed while it lives: it starts nothing and records
// each start as "program|arguments joined by blanks|working folder".
class RecordingLauncher final : public ProgramLauncher
{
public:
    RecordingLauncher() { m_previous = setProgramLauncher(this); }
    ~RecordingLauncher() override { setProgramLauncher(m_previous); }
    RecordingLauncher(const RecordingLauncher &) = delete;
    RecordingLauncher &operator=(const RecordingLauncher &) = delete;

    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override
    {
        starts << program + u'|' + arguments.join(u' ') + u'|' + workingDirectory;
        return result;
    }

    QStringList starts;
    // What the next starts answer.
    bool result = true;

private:
    ProgramLauncher *m_previous = nullptr;
};
