#pragma once

#include <QString>
#include <QStringList>

// Starting another program (the updater) or this program again (after a database
// switch). Tests install a launcher that only records.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;
    // Starts program detached from this process; false when it could not be started.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory) = 0;
};

// The installed launcher; one that starts real processes unless another was installed.
ProgramLauncher &programLauncher();
// Installs l (not owned; nullptr for the real one) and returns the one it replaces.
ProgramLauncher *setProgramLauncher(ProgramLauncher *l);

// A start of this program again, once this copy has ended: a second copy started
// while this one still holds the single-instance lock would refuse to run.
void RequestRestart(const QString &program, const QString &workingDirectory);
bool RestartRequested();
// Starts the requested copy through the launcher and forgets the request; false when
// none was requested or the start failed.
bool RunRequestedRestart();
void ResetRestartRequest();
