// The ledgers and the journal on a hospital's five-year history (bench/history, about
// 5,000,000 posted lines), each as its window runs it through the program's SQL session,
// read to its last row, in the largest storeroom (901):
//
//   ItemLedger      明细账 of a random material for a random one-year range:
//                   SP_WZ_WZMXZ0 and the read of its run                      p95 < 20 ms
//   QuantityLedger  数量明细账 of a random material for a random one-year range p95 < 20 ms
//   JournalMonth    流水帐 of the storeroom for a month                        p95 < 1 s
//   JournalMonthShown  the same until the window shows it: the first page (the
//                   window reads the rest by pages)                           p95 < 1 s
//   GeneralYear     总账 of the storeroom for a year                           p95 < 2 s
//
// Each case runs once to warm the cache, then WZ_BENCH_QUERY_ROUNDS times (40); the
// median, p95 and the slowest run are printed. The runs' rows are deleted afterwards.
//
// Needs the history: run it through scripts/bench.sh (--benchmark_filter=Ledger).

#include "BenchData.h"
#include "HistoryData.h"
#include "ReportRunRows.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "components/PagedQueryModel.h"
#include "reports/Ledgers.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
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
    double targetMs;
    std::function<qlonglong(SqlSession &, std::vector<qlonglong> &)> run;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"Ledger"_s))
        return 0;
    try {
        const history::Where where = history::where();
        TfrmDB dm(u"_ledger_bench"_s);
        QString error;
        if (!dm.dbHis().open(where.main, &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        const qlonglong store = history::kMainStore;
        bench::printLoad();

        std::vector<qlonglong> items;
        QSqlQuery q = db.select(u"select distinct WZID00 from WZ_KC0000 where KCBMBH = ? order by 1"_s,
                                {store});
        while (q.next())
            items.push_back(q.value(0).toLongLong());
        db.exec(u"Commit"_s);
        if (items.empty())
            throw std::runtime_error("the history holds no stock in storeroom 901");
        std::printf("ledgers of storeroom %lld on the history: %zu item rows with batches, %lld posted"
                    " lines in the storeroom\n",
                    store, items.size(),
                    db.scalar(u"select count(*) from WZ_RCK000 h join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0"
                              " where h.KFBMBH = ?"_s,
                              {store})
                        .toLongLong());
        db.exec(u"Commit"_s);

        std::mt19937 random(51);
        const int days = int(history::kFirstDay.daysTo(history::kLastDay)) - 365;
        const auto pick = [&] {
            const qlonglong wzid = items[random() % items.size()];
            const QDate start = history::kFirstDay.addDays(int(random() % std::max(days, 1)));
            return std::tuple {wzid, start, start.addDays(364)};
        };
        const std::vector<Case> cases {
            {"ItemLedger", 20,
             [&](SqlSession &s, std::vector<qlonglong> &runs) {
                 const auto [wzid, start, end] = pick();
                 const ReportRun run = RunItemLedger(s, store, wzid, start, end);
                 return readRun(s, run, ItemLedgerRows(run.runId), runs);
             }},
            {"QuantityLedger", 20,
             [&](SqlSession &s, std::vector<qlonglong> &) {
                 const auto [wzid, start, end] = pick();
                 return readAll(s, QuantityLedgerRows(store, wzid, OrderedLedgerDates(start, end)));
             }},
            {"JournalMonth", 1000,
             [&](SqlSession &s, std::vector<qlonglong> &) {
                 const QDate first(history::kLastDay.year(), 1 + int(random() % 12), 1);
                 return readAll(s, JournalRows(store, OrderedLedgerDates(first, first.addMonths(1).addDays(-1)),
                                               {}));
             }},
            {"JournalMonthShown", 1000,
             [&](SqlSession &s, std::vector<qlonglong> &) {
                 // One list for every run, as the window keeps its own (and its reading
                 // connection) from one refresh to the next.
                 static PagedQueryModel model;
                 model.setReadAhead(false);
                 const QDate first(history::kLastDay.year(), 1 + int(random() % 12), 1);
                 const DocumentListQuery rows = JournalRows(
                     store, OrderedLedgerDates(first, first.addMonths(1).addDays(-1)), {});
                 model.read(s, rows.sql, rows.params);
                 const qlonglong shown = model.rowCount();
                 model.clear();
                 return shown;
             }},
            {"GeneralYear", 2000,
             [&](SqlSession &s, std::vector<qlonglong> &runs) {
                 const QString year = QString::number(history::kFirstDay.year() + int(random() % 5));
                 const ReportRun run = RunGeneralLedger(s, store, year, u"12"_s, u"%"_s);
                 return readRun(s, run, GeneralLedgerRows(run.runId), runs);
             }},
        };
        const int rounds = qEnvironmentVariableIntValue("WZ_BENCH_QUERY_ROUNDS") > 0
            ? qEnvironmentVariableIntValue("WZ_BENCH_QUERY_ROUNDS")
            : 40;
        std::vector<qlonglong> runs;
        bool met = true;
        std::printf("%-15s %9s %10s %10s %10s %10s  %s\n", "case", "rows", "median_ms", "p95_ms",
                    "max_ms", "target_ms", "");
        for (const Case &c : cases) {
            c.run(db, runs);
            std::vector<double> times;
            qlonglong rows = 0;
            for (int i = 0; i < rounds; ++i) {
                const auto start = Clock::now();
                rows += c.run(db, runs);
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            std::sort(times.begin(), times.end());
            const double median = times[times.size() / 2];
            const double p95 = times[std::min(times.size() - 1, size_t(times.size() * 0.95))];
            const bool ok = p95 < c.targetMs;
            met = met && ok;
            std::printf("%-15s %9lld %10.1f %10.1f %10.1f %10.0f  %s\n", c.name, rows / rounds, median,
                        p95, times.back(), c.targetMs, ok ? "met" : "MISSED");
        }
        for (qlonglong run : runs)
            db.exec(u"delete from WZ_TEMP00 where TJID00 = ?"_s, {run});
        db.exec(u"Commit"_s);
        std::printf("ledger targets %s (rows: the average per run)\n", met ? "met" : "missed");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
