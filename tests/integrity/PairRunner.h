#pragma once

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Two workstations, each a thread with a connection of its own, meeting round after
// round. A side of a round is a routine as the program runs it: its first step opens the
// transaction and takes the lock the routine takes first (its document's header), the
// rest is the routine itself, which joins that transaction and ends it. Both sides take
// their first step; once both hold it (or one of them waits for what the other's took),
// both go on, the second a little later each round (0 to 5 ms), so that the rounds sweep
// the moments at which the two meet.
class PairRunner
{
public:
    struct Side
    {
        std::function<void(SqlSession &)> first;   // may be empty
        std::function<QString(TfrmDB &)> rest;     // "" when done, else why not
    };

    // lockWaiting(pid): whether the server session pid waits for a lock.
    PairRunner(const ConnectionParams &where, const QString &name,
               std::function<bool(int)> lockWaiting)
        : m_lockWaiting(std::move(lockWaiting))
    {
        for (int i = 0; i < 2; ++i)
            m_threads[i] = std::thread([this, where, name, i] { work(i, where, name); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_opened == 2; });
    }

    ~PairRunner()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    PairRunner(const PairRunner &) = delete;
    PairRunner &operator=(const PairRunner &) = delete;

    // Runs one round; what each side came to ("" done). A side whose connection could
    // not be opened comes to its error every round.
    std::array<QString, 2> run(const Side &a, const Side &b, int round)
    {
        std::unique_lock lock(m_mutex);
        m_sides = {&a, &b};
        m_round = round;
        m_held = {false, false};
        m_finished = {false, false};
        m_go = false;
        ++m_generation;
        m_changed.notify_all();
        // Both hold their first step, or one does and the other waits for it.
        while (!m_go) {
            if (m_held[0] && m_held[1]) {
                m_go = true;
                break;
            }
            const std::array<int, 2> pids = m_pids;
            const std::array<bool, 2> held = m_held;
            lock.unlock();
            const bool go = (held[0] && m_lockWaiting(pids[1])) || (held[1] && m_lockWaiting(pids[0]));
            lock.lock();
            if (go)
                m_go = true;
            else
                m_changed.wait_for(lock, std::chrono::milliseconds(5));
        }
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_finished[0] && m_finished[1]; });
        return m_outcomes;
    }

private:
    void work(int which, const ConnectionParams &where, const QString &name)
    {
        TfrmDB dm(QStringLiteral("_pair%1_").arg(which) + name);
        QString openError;
        const bool open = dm.dbHis().open(where, &openError);
        int pid = 0;
        if (open) {
            try {
                pid = dm.dbHis().scalar(QStringLiteral("select pg_backend_pid()")).toInt();
                dm.dbHis().rollback();
            } catch (const DbError &e) {
                openError = e.databaseText();
            }
        }
        {
            const std::lock_guard lock(m_mutex);
            m_pids[which] = pid;
            ++m_opened;
        }
        m_changed.notify_all();
        int seen = 0;
        while (true) {
            const Side *side = nullptr;
            int round = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || m_generation != seen; });
                if (m_stop)
                    return;
                seen = m_generation;
                side = m_sides[which];
                round = m_round;
            }
            QString outcome;
            bool failed = !open || pid == 0;
            if (failed)
                outcome = openError;
            else if (side->first) {
                try {
                    side->first(dm.dbHis());
                } catch (const DbError &e) {
                    outcome = e.message() + u'\n' + e.databaseText();
                    failed = true;
                    dm.dbHis().rollback();
                }
            }
            {
                std::unique_lock lock(m_mutex);
                m_held[which] = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_go; });
            }
            if (!failed) {
                if (which == 1)
                    std::this_thread::sleep_for(std::chrono::microseconds(500 * (round % 11)));
                try {
                    outcome = side->rest(dm);
                } catch (const DbError &e) {
                    outcome = e.message() + u'\n' + e.databaseText();
                }
                try {
                    dm.dbHis().rollback();
                } catch (const DbError &) {
                    // A connection the server ended has nothing left to roll back.
                }
            }
            {
                const std::lock_guard lock(m_mutex);
                m_outcomes[which] = outcome;
                m_finished[which] = true;
            }
            m_changed.notify_all();
        }
    }

    std::function<bool(int)> m_lockWaiting;
    std::array<std::thread, 2> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<const Side *, 2> m_sides {nullptr, nullptr};
    std::array<int, 2> m_pids {0, 0};
    std::array<bool, 2> m_held {false, false};
    std::array<bool, 2> m_finished {false, false};
    std::array<QString, 2> m_outcomes;
    int m_opened = 0;
    int m_generation = 0;
    int m_round = 0;
    bool m_go = false;
    bool m_stop = false;
};
