#pragma once

// Runs a piece of a test in a child process whose address space and processor time are
// limited, so that code which gave in to a crafted input fails there (out of memory, or
// killed after a minute of work) instead of taking the machine's memory or holding up
// the tests, and tells the time the child took.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>

namespace bounded {

struct Outcome
{
    bool exited = false; // ended of itself rather than out of memory or killed
    bool passed = false; // and check answered true
    double cpuSeconds = 0;
};

// The process's address space now, in bytes.
inline qint64 addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Runs check in a child allowed extraBytes more address space than this process holds
// and a minute of processor time.
inline Outcome run(const std::function<bool()> &check, qint64 extraBytes = 512LL * 1024 * 1024)
{
    const qint64 limit = addressSpace() + extraBytes;
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit rl {rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_AS, &rl);
        const rlimit cpu {60, 60};
        setrlimit(RLIMIT_CPU, &cpu);
        bool passed = false;
        try {
            passed = check();
        } catch (...) { // std::bad_alloc when the limit is reached
            _exit(2);
        }
        _exit(passed ? 0 : 1);
    }
    Outcome outcome;
    int status = 0;
    rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return outcome;
    outcome.exited = WIFEXITED(status) && WEXITSTATUS(status) != 2;
    outcome.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return outcome;
}

// The processor time this process has taken, in seconds.
inline double processSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace bounded
