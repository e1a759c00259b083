/*
 * Starts other programs through a replaceable launcher and keeps at most one pending restart of
 * this program. RequestRestart only records the request, a later one overwriting the earlier;
 * nothing starts until RunRequestedRestart is called.
 */
#include "common/platform/ProgramLauncher.h"

#include <QProcess>

namespace {

class ProcessLauncher final : public ProgramLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override
    {
        return QProcess::startDetached(program, arguments, workingDirectory);
    }
};

// Null means the real launcher is in use, so setProgramLauncher may return null, and passing that
// back restores the real one.
ProgramLauncher *g_installed = nullptr;

struct Restart
{
    bool requested = false;
    QString program;
    QString workingDirectory;
};

Restart g_restart;

} // namespace

ProgramLauncher &programLauncher()
{
    static ProcessLauncher real;
    return g_installed ? *g_installed : real;
}

ProgramLauncher *setProgramLauncher(ProgramLauncher *l)
{
    ProgramLauncher *old = g_installed;
    g_installed = l;
    return old;
}

void RequestRestart(const QString &program, const QString &workingDirectory)
{
    g_restart = {true, program, workingDirectory};
}

bool RestartRequested()
{
    return g_restart.requested;
}

bool RunRequestedRestart()
{
    if (!g_restart.requested)
        return false;
    const Restart r = g_restart;
    // Cleared before the start, so a failed start is not tried again by a second call.
    g_restart = {};
    return programLauncher().startDetached(r.program, {}, r.workingDirectory);
}

void ResetRestartRequest()
{
    g_restart = {};
}
