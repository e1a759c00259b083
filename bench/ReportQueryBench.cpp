// The stock queries on a hospital's five-year history (bench/history, about 5,000,000
// posted lines), each as its window runs it through the program's SQL session, read to
// its last row, for the largest storeroom (901):
//
//   StockOnHand    物资库存查询, batches apart: SP_WZ_KCCX00 and the read of its run  < 500 ms
//   StockOnHandShown  the same until the window shows it: SP_WZ_KCCX00 and the first
//                  page of its run (the window reads the rest by pages)            < 500 ms
//   Shortage       物资库缺预警, every category                                      < 200 ms
//   Expiry         消耗品有效期管理, up to the history's last day                     < 100 ms
//   PastMonth      过往库存查询 one month before the history's end
//   PastFourYears  过往库存查询 four years before it (no target: it reads the whole
//                  history up to the instant until month-end balances give it a start)
//
// Each case runs once to warm the cache, then WZ_BENCH_QUERY_ROUNDS times (5); the
// median and the slowest run are printed. The runs' rows are deleted afterwards.
//
// Needs the history: run it through scripts/bench.sh (--benchmark_filter=ReportQuery).

#include "BenchData.h"
#include "HistoryData.h"
#include "ReportRunRows.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "components/PagedQueryModel.h"
#include "reports/StockQueries.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;
namespace history = bench::history;
using bench::readAll;
using bench::readRun;

namespace {

struct Case
{
    const char *name;
    double targetMs; // 0: none
    std::function<qlonglong(SqlSession &, std::vector<qlonglong> &)> run;
};

// The routine's part of each stock-on-hand run, the rest being the read of its rows.
std::vector<double> &stockOnHandRoutineMs()
{
    static std::vector<double> ms;
    return ms;
}

std::vector<Case> cases()
{
    const qlonglong store = history::kMainStore;
    const auto past = [store](const QDate &date) {
        return [store, date](SqlSession &db, std::vector<qlonglong> &runs) {
            const ReportRun run = RunPastStock(db, store, u"%"_s, date, QTime(23, 59, 59));
            return readRun(db, run, PastStockRows(run.runId), runs);
        };
    };
    return {
        {"StockOnHand", 500,
         [store](SqlSession &db, std::vector<qlonglong> &runs) {
             StockOnHandChoice c;
             c.deptId = store;
             c.splitBatches = true;
             const auto start = Clock::now();
             const ReportRun run = RunStockOnHand(db, c);
             stockOnHandRoutineMs().push_back(
                 std::chrono::duration<double, std::milli>(Clock::now() - start).count());
             return readRun(db, run, StockOnHandRows(run.runId, true), runs);
         }},
        {"StockOnHandShown", 500,
         [store](SqlSession &db, std::vector<qlonglong> &runs) {
             StockOnHandChoice c;
             c.deptId = store;
             c.splitBatches = true;
             const ReportRun run = RunStockOnHand(db, c);
             if (!run.succeeded())
                 throw std::runtime_error(run.userMessage.toStdString());
             runs.push_back(run.runId);
             // One list for every run, as the window keeps its own (and its reading
             // connection) from one refresh to the next.
             static PagedQueryModel model;
             model.setReadAhead(false);
             const DocumentListQuery rows = StockOnHandRows(run.runId, true);
             model.read(db, rows.sql, rows.params);
             const qlonglong shown = model.rowCount();
             model.clear();
             return shown;
         }},
        {"Shortage", 200,
         [store](SqlSession &db, std::vector<qlonglong> &) {
             return readAll(db, ShortageRows(store, {}, {}));
         }},
        {"Expiry", 100,
         [store](SqlSession &db, std::vector<qlonglong> &) {
             return readAll(db, ExpiryRows(store, {}, ExpiryBound::End, history::kLastDay,
                                           history::kLastDay));
         }},
        {"PastMonth", 0, past(history::kLastDay.addMonths(-1))},
        {"PastFourYears", 0, past(history::kLastDay.addYears(-4))},
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"ReportQuery"_s))
        return 0;
    try {
        const history::Where where = history::where();
        TfrmDB dm(u"_report_query_bench"_s);
        QString error;
        if (!dm.dbHis().open(where.main, &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        bench::printLoad();
        std::printf("stock queries of storeroom %lld on the history: %lld item rows with batches,"
                    " %lld batches\n",
                    history::kMainStore,
                    db.scalar(u"select count(distinct WZID00) from WZ_KC0000 where KCBMBH = ?"_s,
                              {history::kMainStore})
                        .toLongLong(),
                    db.scalar(u"select count(*) from WZ_KC0000 where KCBMBH = ?"_s,
                              {history::kMainStore})
                        .toLongLong());
        const int rounds = qEnvironmentVariableIntValue("WZ_BENCH_QUERY_ROUNDS") > 0
            ? qEnvironmentVariableIntValue("WZ_BENCH_QUERY_ROUNDS")
            : 5;
        std::vector<qlonglong> runs;
        bool met = true;
        std::printf("%-14s %9s %10s %10s %10s  %s\n", "case", "rows", "median_ms", "max_ms",
                    "target_ms", "");
        for (const Case &c : cases()) {
            c.run(db, runs);
            std::vector<double> times;
            qlonglong rows = 0;
            for (int i = 0; i < rounds; ++i) {
                const auto start = Clock::now();
                rows = c.run(db, runs);
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            std::sort(times.begin(), times.end());
            const double median = times[times.size() / 2];
            const bool ok = c.targetMs <= 0 || median < c.targetMs;
            met = met && ok;
            std::printf("%-14s %9lld %10.1f %10.1f %10.0f  %s\n", c.name, rows, median, times.back(),
                        c.targetMs, c.targetMs <= 0 ? "" : ok ? "met" : "MISSED");
        }
        // The first run warmed the cache, as in the table above.
        const std::vector<double> &routineRuns = stockOnHandRoutineMs();
        if (routineRuns.size() > 1) {
            std::vector<double> routine(routineRuns.begin() + 1, routineRuns.end());
            std::sort(routine.begin(), routine.end());
            std::printf("StockOnHand: routine (SP_WZ_KCCX00) median %.1f ms, max %.1f ms; the rest"
                        " is the read of the run's rows\n",
                        routine[routine.size() / 2], routine.back());
        }
        for (qlonglong run : runs)
            db.exec(u"delete from WZ_TEMP00 where TJID00 = ?"_s, {run});
        db.exec(u"Commit"_s);
        std::printf("stock query targets %s\n", met ? "met" : "missed");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
