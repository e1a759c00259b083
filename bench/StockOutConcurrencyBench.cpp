// Stock-outs saved and confirmed by many workstations at once, through the program's own
// code: each client is a thread with a data module of its own that, for a fixed time,
// makes a 10-line stock-out from batches of the storeroom (lines as the stock lookup
// fills them), saves it (StockOutSaver) and confirms it (StockOutWorkflow, the posting
// trigger taking the stock out), then starts the next.
//
//   StockOut/Clients:N   N clients for kSeconds; documents per second, the 95th
//                        percentile of save + confirm in ms, and the saves or
//                        confirmations that failed
//
// Workload: the test fixture's five valid item rows in storeroom 101, twenty batches
// each holding plenty, every line picked from a batch at random; numbering not per
// storeroom. After the runs the ledger check runs over the whole stock and its result
// is printed.
//
// Needs the test cluster: run it through scripts/bench.sh
// (scripts/bench.sh --benchmark_filter=StockOut), or with the WZ_TEST_* variables of a
// cluster that scripts/test.sh would set up.
#include "ClientRuns.h"
#include "StockLookupRows.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "stockout/StockOutRules.h"
#include "stockout/StockOutStore.h"
#include "stockout/StockOutWorkflow.h"
#include "support/LedgerCheck.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kStore = 101;
constexpr qlonglong kUser = 8801;
constexpr int kLines = 10;
constexpr int kSeconds = 5;

StockOutSettings settings()
{
    StockOutSettings s;
    s.userId = kUser;
    s.userCode = u"MKF01"_s;
    s.deptId = kStore;
    s.deptName = u"物资总库"_s;
    return s;
}

// The batches of the storeroom as the stock lookup returns them.
std::vector<QStringList> stockRows(SqlSession &db)
{
    return bench::stockLookupRows(db, settings());
}

struct RunResult
{
    int documents = 0;
    int failed = 0;
    std::vector<double> latenciesMs;
};

void client(const ConnectionParams &where, int index, const std::vector<QStringList> &rows,
            std::chrono::steady_clock::time_point until, RunResult &result)
{
    TfrmDB dm(u"_out_bench_%1"_s.arg(index));
    QString error;
    if (!dm.dbHis().open(where, &error)) {
        ++result.failed;
        return;
    }
    std::mt19937 random(unsigned(index) * 7919u + 17u);
    const StockOutSettings s = settings();
    while (std::chrono::steady_clock::now() < until) {
        StockOutDocumentInput input;
        input.typeCode = u"21"_s;
        input.typeName = u"领用"_s;
        input.receiverId = u"201"_s;
        input.receiverName = u"内科"_s;
        for (int i = 0; i < kLines; ++i) {
            StockOutLine line;
            FillLineFromStock(line, rows[random() % rows.size()], s);
            line[CkField::CRKSL0] = QString::number(1 + int(random() % 5));
            input.lines.push_back(line);
        }
        const auto start = std::chrono::steady_clock::now();
        const StockOutSaveResult saved = StockOutSaver(dm, s).save(input, {});
        bool ok = saved.outcome == StockOutSaveResult::Outcome::Saved;
        if (ok) {
            StockOutConfirmation c;
            c.docId = saved.docId.toLongLong();
            c.storeId = kStore;
            c.userId = kUser;
            c.userCode = s.userCode;
            try {
                ok = !StockOutWorkflow(dm).confirm(c).refused();
            } catch (const DbError &) {
                ok = false;
            }
        }
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
        if (ok) {
            ++result.documents;
            result.latenciesMs.push_back(ms);
        } else {
            ++result.failed;
        }
    }
}

void clients(benchmark::State &state, const ConnectionParams *where,
             const std::vector<QStringList> *rows)
{
    const int n = int(state.range(0));
    RunResult total;
    for (auto _ : state) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
        const std::vector<RunResult> results = bench::runClients<RunResult>(
            n, [&](int i, RunResult &r) { client(*where, i, *rows, until, r); });
        for (const RunResult &r : results) {
            total.documents += r.documents;
            total.failed += r.failed;
            total.latenciesMs.insert(total.latenciesMs.end(), r.latenciesMs.begin(),
                                     r.latenciesMs.end());
        }
    }
    std::sort(total.latenciesMs.begin(), total.latenciesMs.end());
    const double p95 = bench::quantile(total.latenciesMs, 0.95);
    state.counters["docs_per_s"] = double(total.documents) / kSeconds;
    state.counters["p95_ms"] = p95;
    state.counters["failed"] = total.failed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        TestDatabase database;
        SqlSession db(u"out_bench_setup"_s);
        QString error;
        if (!db.open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        // Twenty batches of each valid item row, holding enough for every run.
        QSqlQuery items = db.select(u"select WZID00 from WZ_WZXX00 where SFYX00 = 'Y' order by WZID00"_s);
        std::vector<qlonglong> wzids;
        while (items.next())
            wzids.push_back(items.value(0).toLongLong());
        for (qlonglong wzid : wzids)
            for (int b = 0; b < 20; ++b)
                receiveStock(db, {kStore, wzid, u"1000000"_s, u"1000000.00"_s,
                                  u"B%1"_s.arg(b, 2, 10, QLatin1Char('0'))});
        const std::vector<QStringList> rows = stockRows(db);
        if (rows.empty())
            throw std::runtime_error("no stock to issue");
        const ConnectionParams where = database.mainParams();

        benchmark::RegisterBenchmark("StockOut/Clients", clients, &where, &rows)
            ->Arg(1)
            ->Arg(8)
            ->Arg(50)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();

        const qlonglong wrong = db.scalar(u"select count(*) from SF_WZ_KCHD00()"_s).toLongLong();
        std::printf("\n10-line stock-outs saved and confirmed for %d s per run (storeroom %lld,"
                    " %zu batches)\n  documents confirmed in all: %lld\n  ledger check: %s\n",
                    kSeconds, kStore, rows.size(),
                    db.scalar(u"select count(*) from WZ_RCK000 where RCKLB0 = '2' and ZTBZ00 = '2'"_s)
                        .toLongLong(),
                    wrong == 0 ? "holds" : "batches wrong");
        if (wrong != 0)
            return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
