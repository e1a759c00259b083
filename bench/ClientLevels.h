#pragma once

// Many workstations at once: a level of N clients, each a thread with its own
// connection, doing one document after another for a fixed time; documents per second,
// the median, 95th percentile and worst time of one document, and the failures.

#include "ClientRuns.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

// WZ_BENCH_SECONDS, how long each level runs (15).
inline double levelSeconds()
{
    const QByteArray env = qgetenv("WZ_BENCH_SECONDS");
    return env.isEmpty() ? 15.0 : std::max(1.0, env.toDouble());
}

struct Level
{
    double perSecond = 0, p50 = 0, p95 = 0, worst = 0;
    int documents = 0, failed = 0;
    std::vector<QString> errors; // the first few failures
};

// One client's work: called once in its thread (index from 0), it returns what does one
// document, which returns an empty text when the document was done and the failure
// otherwise. A client that cannot start returns an empty function and counts as failed.
using ClientWork = std::function<std::function<QString()>(int index)>;

inline Level runClients(int clients, double seconds, const ClientWork &work)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> stop {false};
    std::mutex lock;
    std::vector<double> ms;
    Level level;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            const std::function<QString()> document = work(i);
            std::vector<double> mine;
            int failed = document ? 0 : 1;
            std::vector<QString> errors;
            while (document && !stop.load()) {
                const auto start = Clock::now();
                const QString error = document();
                if (error.isEmpty()) {
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                } else {
                    ++failed;
                    errors.push_back(error);
                }
            }
            std::lock_guard<std::mutex> g(lock);
            ms.insert(ms.end(), mine.begin(), mine.end());
            level.failed += failed;
            for (const QString &e : errors)
                if (level.errors.size() < 3)
                    level.errors.push_back(e);
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread &t : threads)
        t.join();
    std::sort(ms.begin(), ms.end());
    level.documents = int(ms.size());
    level.perSecond = double(ms.size()) / seconds;
    level.p50 = quantile(ms, 0.50);
    level.p95 = quantile(ms, 0.95);
    level.worst = ms.empty() ? 0.0 : ms.back();
    return level;
}

inline void printLevelHeader()
{
    std::printf("%8s %10s %10s %10s %10s %8s %8s\n", "clients", "docs/s", "p50_ms", "p95_ms",
                "worst_ms", "docs", "failed");
}

inline void printLevel(int clients, const Level &l)
{
    std::printf("%8d %10.1f %10.1f %10.1f %10.1f %8d %8d\n", clients, l.perSecond, l.p50, l.p95,
                l.worst, l.documents, l.failed);
    for (const QString &e : l.errors)
        std::printf("  failure: %s\n", qPrintable(e));
}

// 1, 8 and 50 clients for the given seconds each, printed as they finish, then how 50
// clients compare with 8 (targets: at least as many documents per second, p95 < 250 ms).
inline void runLevels(double seconds, const ClientWork &work)
{
    printLevelHeader();
    Level levels[3];
    const int counts[3] = {1, 8, 50};
    for (int i = 0; i < 3; ++i) {
        levels[i] = runClients(counts[i], seconds, work);
        printLevel(counts[i], levels[i]);
    }
    std::printf("50 clients / 8 clients: %.2f (target >= 1)\n"
                "p95 at 50 clients: %.1f ms (target < 250)\n",
                levels[1].perSecond > 0 ? levels[2].perSecond / levels[1].perSecond : 0,
                levels[2].p95);
}

} // namespace bench
