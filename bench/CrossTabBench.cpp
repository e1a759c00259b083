// The cross-tab statistics on a hospital's five-year history (bench/history, about
// 5,000,000 posted lines; 8 level-1 and 60 level-2 categories, 50 suppliers, requisitions),
// for the largest storeroom (901) over the history's last year, every department or
// supplier and every category ("<全部>"; the stock-out statistic by its 60 level-2
// categories), each as its window runs it: the routine, the column count, the statement
// built from it read to its last row.
//
//   KSCLFYTJ ... KSTHHZB   each routine and its read                         < 2 s
//   pairs                  the same with two connections at once, each       < 2 s
//   Detail                 the stock-out lines of one department in a month  < 500 ms
//
// Each case runs once to warm the cache, then WZ_BENCH_QUERY_ROUNDS times (5); the
// median and the slowest run are printed.
//
// Needs the history: run it through scripts/bench.sh (--benchmark_filter=CrossTab).

#include "BenchData.h"
#include "HistoryData.h"

#include "common/db/SqlSession.h"
#include "reports/CrossTabStats.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;
namespace history = bench::history;

namespace {

qlonglong readAll(SqlSession &db, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery rows = db.select(sql, params);
    qlonglong n = 0;
    while (rows.next())
        ++n;
    return n;
}

CrossTabRequest lastYear()
{
    CrossTabRequest r;
    r.start = history::kLastDay.addYears(-1).addDays(1);
    r.end = history::kLastDay;
    r.deptId = history::kMainStore;
    return r;
}

// One window's run: the routine, n, the statement read whole. Returns the rows.
qlonglong runWindow(SqlSession &db, CrossTabKind kind)
{
    const CrossTabAnswer answer = RunCrossTab(db, kind, lastYear());
    if (!answer.succeeded())
        throw std::runtime_error(answer.userMessage.toStdString() + " "
                                 + answer.systemMessage.toStdString());
    const int n = CrossTabCategoryCount(db);
    CrossTabCategoryTitles(db);
    return readAll(db,
                   CrossTabStatement(n, crossTabSetup(kind).view, kind == CrossTabKind::CKEJFLTJ));
}

std::unique_ptr<SqlSession> connect(const ConnectionParams &params, const QString &name)
{
    auto db = std::make_unique<SqlSession>(name);
    QString error;
    if (!db->open(params, &error))
        throw std::runtime_error(error.toStdString());
    return db;
}

struct Timing
{
    double median = 0;
    double worst = 0;
};

Timing timed(int rounds, const std::function<void()> &run)
{
    run();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"CrossTab"_s))
        return 0;
    try {
        const history::Where where = history::where();
        bench::printLoad();
        const int rounds = qEnvironmentVariableIntValue("WZ_BENCH_QUERY_ROUNDS") > 0
            ? qEnvironmentVariableIntValue("WZ_BENCH_QUERY_ROUNDS")
            : 5;
        auto db = connect(where.main, u"cross_tab_a"_s);
        struct Kind
        {
            const char *name;
            CrossTabKind kind;
        };
        const Kind kinds[]
            = {{"KSCLFYTJ", CrossTabKind::KSCLFYTJ}, {"YJFYTJ", CrossTabKind::YJFYTJ},
               {"CKEJFLTJ", CrossTabKind::CKEJFLTJ}, {"KSSLHZB", CrossTabKind::KSSLHZB},
               {"KSRKHZB", CrossTabKind::KSRKHZB},   {"KSTHHZB", CrossTabKind::KSTHHZB}};
        bool met = true;
        std::printf("%-16s %7s %10s %10s %10s\n", "case", "rows", "median_ms", "max_ms",
                    "target_ms");
        const auto report
            = [&met](const char *name, qlonglong rows, const Timing &t, double target) {
                  const bool ok = t.median < target;
                  met = met && ok;
                  std::printf("%-16s %7lld %10.1f %10.1f %10.0f  %s\n", name, rows, t.median,
                              t.worst, target, ok ? "met" : "MISSED");
              };
        for (const Kind &k : kinds) {
            qlonglong rows = 0;
            const Timing t = timed(rounds, [&] { rows = runWindow(*db, k.kind); });
            report(k.name, rows, t, 2000);
        }
        // Two workstations at once: each in a thread of its own with its own connection
        // (a connection belongs to the thread that opened it), opened and warmed before the
        // timed rounds, which the two run side by side.
        for (const Kind &k : kinds) {
            std::vector<double> times[2];
            std::exception_ptr failed[2];
            std::atomic<int> ready {0};
            std::vector<std::thread> threads;
            for (int c = 0; c < 2; ++c)
                threads.emplace_back([&, c] {
                    try {
                        auto mine = connect(where.main, u"cross_tab_pair_%1"_s.arg(c));
                        runWindow(*mine, k.kind);
                        ++ready;
                        while (ready.load() < 2)
                            std::this_thread::yield();
                        for (int round = 0; round < rounds; ++round) {
                            const auto start = Clock::now();
                            runWindow(*mine, k.kind);
                            times[c].push_back(
                                std::chrono::duration<double, std::milli>(Clock::now() - start)
                                    .count());
                        }
                    } catch (...) {
                        failed[c] = std::current_exception();
                        ++ready;
                    }
                });
            for (std::thread &t : threads)
                t.join();
            for (int c = 0; c < 2; ++c) {
                if (failed[c])
                    std::rethrow_exception(failed[c]);
            }
            std::vector<double> all(times[0]);
            all.insert(all.end(), times[1].begin(), times[1].end());
            std::sort(all.begin(), all.end());
            report((std::string("pair ") + k.name).c_str(), 0, {all[all.size() / 2], all.back()},
                   2000);
        }
        // The stock-out lines of the busiest department in the history's last month.
        const qlonglong dept
            = db->scalar(u"select SHBMBH from WZ_RCK000 where KFBMBH = ? and RCKLB0 = '2'"
                         " and QRRQ00 between '20251201' and '20251231'"
                         " group by SHBMBH order by count(*) desc limit 1"_s,
                         {history::kMainStore})
                  .toLongLong();
        qlonglong rows = 0;
        const DocumentListQuery detail = CrossTabDetailRows(
            CrossTabDetailKind::StockOut, history::kMainStore, QDate(2025, 12, 1),
            history::kLastDay, u"%"_s, QString::number(dept));
        const Timing t = timed(rounds, [&] { rows = readAll(*db, detail.sql, detail.params); });
        report("Detail", rows, t, 500);
        std::printf("cross-tab targets %s\n", met ? "met" : "missed");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
