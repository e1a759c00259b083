// Stock-outs saved and confirmed by many workstations at once, through the program's own
// code: each client is a thread with a data module of its own that, for a fixed time,
// makes a 10-line stock-out from batches of the storeroom (lines as the stock lookup
// fills them), saves it (StockOutSaver) and confirms it (StockOutWorkflow, the posting
// trigger taking the stock out), then starts the next.
//
//   StockOut/Clients:N   N clients for a fixed time; documents per second, the 95th
//                        percentile of save + confirm in ms, and the saves or
//                        confirmations that failed
//
// Workload: a hospital-like spread of stock in storeroom 101 (StockSpread.h: 2,000 item
// rows of the benchmark dictionary, about 4,000 batches), each line drawn from it: item
// rows no other document takes at the moment, but one line in twenty from 50 popular
// ones that many documents share; numbering not per storeroom; WZ_BENCH_SECONDS (15)
// per level. After the runs the ledger check runs over the whole stock and its result
// is printed.
//
// Target at 50 clients: p95 < 250 ms and no fewer documents per second than 8 clients.
//
// Needs the test cluster: run it through scripts/bench.sh
// (scripts/bench.sh --benchmark_filter=StockOut), or with the WZ_TEST_* variables of a
// cluster that scripts/test.sh would set up.
#include "StockSpread.h"

#include "common/DbError.h"
#include "common/SqlSession.h"
#include "common/UnitDB.h"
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
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kStore = 101;
constexpr qlonglong kUser = 8801;
constexpr int kLines = 10;

int seconds()
{
    const QByteArray env = qgetenv("WZ_BENCH_SECONDS");
    return env.isEmpty() ? 15 : std::max(1, env.toInt());
}

StockOutSettings settings()
{
    StockOutSettings s;
    s.userId = kUser;
    s.userCode = u"MKF01"_s;
    s.deptId = kStore;
    s.deptName = u"物资总库"_s;
    return s;
}

struct RunResult
{
    int documents = 0;
    int failed = 0;
    std::vector<double> latenciesMs;
};

void client(const ConnectionParams &where, int index, const bench::StockSpread &rows,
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
            FillLineFromStock(line, rows.pick(random), s);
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
             const bench::StockSpread *rows)
{
    const int n = int(state.range(0));
    RunResult total;
    for (auto _ : state) {
        std::vector<RunResult> results(size_t(n), RunResult {});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds());
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back(client, std::cref(*where), i, std::cref(*rows), until,
                                 std::ref(results[size_t(i)]));
        for (std::thread &t : threads)
            t.join();
        for (const RunResult &r : results) {
            total.documents += r.documents;
            total.failed += r.failed;
            total.latenciesMs.insert(total.latenciesMs.end(), r.latenciesMs.begin(),
                                     r.latenciesMs.end());
        }
    }
    std::sort(total.latenciesMs.begin(), total.latenciesMs.end());
    const double p95 = total.latenciesMs.empty()
        ? 0
        : total.latenciesMs[std::min(total.latenciesMs.size() - 1,
                                     size_t(double(total.latenciesMs.size()) * 0.95))];
    state.counters["docs_per_s"] = double(total.documents) / seconds();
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
        bench::fillMaterials(db);
        bench::receiveSpread(db);
        const bench::StockSpread rows(db, StockLookupOption(settings()), u"VW_WZ_CKKCCX"_s);
        bench::printLoad();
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
                    " %zu batches, %zu of popular item rows)\n  documents confirmed in all: %lld\n"
                    "  ledger check: %s\n",
                    seconds(), kStore, rows.rows(), rows.popularRows(),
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
