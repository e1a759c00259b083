// Saves that do not queue on each other: 1, 8 and 50 clients, each with its own
// connection (its own data module, with the main connection's lock timeout and idle
// limit), save and confirm 10-line stock-ins through the program's own code
// (StockInSaver, then StockInWorkflow::confirmStockIn) for a fixed time, on a dictionary
// of 100,000 materials, one storeroom, numbers drawn from one series (not per
// storeroom). Per level: documents per second, the median and 95th percentile of one
// document's save + confirm, and failed saves. Then one client stops for 10 s inside its
// save (after its last statement, before its commit) while 8 others go on: how long
// their saves took at most, and whether any failed. At the end the ledger check.
//
// Targets: 8 clients >= 4x the documents per second of one; 50 clients no slower than
// 8; p95 at 50 clients < 250 ms; during the stop no other save waits longer than the
// lock timeout and none fails.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=Concurrency).

#include "BenchData.h"
#include "StockInBenchInput.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "stockin/StockInLineRules.h"
#include "stockin/StockInSave.h"
#include "documents/StockInWorkflow.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 10;
constexpr qlonglong kUser = bench::kStockInUser;
using Clock = std::chrono::steady_clock;

double seconds()
{
    const QByteArray env = qgetenv("WZ_BENCH_SECONDS");
    return env.isEmpty() ? 15.0 : env.toDouble();
}

// The lines of one document: ten materials drawn from the dictionary as the lookup
// hands them over, a quantity typed for each.
StockInDocumentInput document(SqlSession &db, const StockInSettings &s, std::mt19937 &random)
{
    std::uniform_int_distribution<int> pick(0, bench::kMaterials - 1);
    QStringList ids;
    for (int i = 0; i < kLines; ++i)
        ids << QString::number(bench::kFirstMaterial + pick(random));
    QSqlQuery q = db.select(u"select * from VW_WZ_WZXZ00 where WZID00 = any(?::bigint[])"
                            " and SFYX00 = 'Y'"_s,
                            {QString(u'{' + ids.join(u',') + u'}')});
    const StockInLineRules rules(s, &db);
    std::vector<StockInLine> lines;
    int n = 0;
    while (q.next()) {
        QStringList values;
        for (int f = 0; f < 30; ++f)
            values << (q.isNull(f) ? QString() : q.value(f).toString());
        StockInLine line;
        if (rules.ApplyPickedMaterial(line, values) != StockInLineRules::Pick::Applied)
            continue;
        rules.typed(line, LineField::BZSL00, QString::number(1 + (n++ % 5)));
        line[LineField::PH0000] = u"B%1"_s.arg(n % 3);
        lines.push_back(line);
    }
    return bench::purchaseStockIn(std::move(lines));
}

struct Outcome
{
    std::vector<double> ms; // save + confirm of each document
    int failed = 0;
    std::vector<QString> errors;
};

// One client: its own data module and connection, saving and confirming until stop.
void client(int id, const ConnectionParams &params, std::atomic<bool> *stop, Outcome *out,
            std::mutex *lock, bool stall)
{
    TfrmDB dm(u"_c%1_%2"_s.arg(id).arg(quintptr(QThread::currentThreadId())));
    if (!dm.dbHis().open(params)) {
        std::lock_guard<std::mutex> g(*lock);
        ++out->failed;
        return;
    }
    const StockInSettings s = bench::stockInSettings();
    std::mt19937 random(unsigned(id) * 7919u + 1u);
    StockInWorkflow flow(dm);
    std::vector<double> mine;
    int failed = 0;
    std::vector<QString> errors;
    bool stalled = false;
    while (!stop->load()) {
        StockInDocumentInput input = document(dm.dbHis(), s, random);
        StockInSaver saver(dm, s);
        if (stall && !stalled) {
            // A workstation stopped in the middle of its save, holding what it holds.
            saver.setBeforeCommit([] { std::this_thread::sleep_for(std::chrono::seconds(10)); });
            stalled = true;
        }
        const auto start = Clock::now();
        try {
            const StockInSaveResult saved = saver.save(input, {});
            if (saved.outcome != StockInSaveResult::Outcome::Saved)
                throw DbError(saved.errorText);
            flow.confirmStockIn(saved.docId.toLongLong(), bench::kStore, kUser);
            if (!stall)
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        } catch (const DbError &e) {
            if (!stall) {
                ++failed;
                errors.push_back(e.message());
            }
        }
        if (stall)
            break;
    }
    std::lock_guard<std::mutex> g(*lock);
    out->ms.insert(out->ms.end(), mine.begin(), mine.end());
    out->failed += failed;
    out->errors.insert(out->errors.end(), errors.begin(), errors.end());
}

struct Level
{
    double perSecond = 0, p50 = 0, p95 = 0, worst = 0;
    int documents = 0, failed = 0;
};

Level run(const ConnectionParams &params, int clients, double duration, bool withStall)
{
    std::atomic<bool> stop {false};
    std::mutex lock;
    Outcome outcome;
    Outcome stalled;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back(client, i, params, &stop, &outcome, &lock, false);
    std::thread stopper;
    if (withStall) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        stopper = std::thread(client, 999, params, &stop, &stalled, &lock, true);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(duration));
    stop = true;
    for (std::thread &t : threads)
        t.join();
    if (stopper.joinable())
        stopper.join();
    Level l;
    std::sort(outcome.ms.begin(), outcome.ms.end());
    l.documents = int(outcome.ms.size());
    l.failed = outcome.failed;
    l.perSecond = outcome.ms.size() / duration;
    if (!outcome.ms.empty()) {
        l.p50 = outcome.ms[outcome.ms.size() / 2];
        l.p95 = outcome.ms[std::min(outcome.ms.size() - 1, outcome.ms.size() * 95 / 100)];
        l.worst = outcome.ms.back();
    }
    for (size_t i = 0; i < std::min<size_t>(outcome.errors.size(), 3); ++i)
        std::printf("  failure: %s\n", qPrintable(outcome.errors[i]));
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (filter.startsWith(u"--benchmark_filter="_s)
        && !filter.mid(19).contains(u"Concurrency"_s, Qt::CaseInsensitive))
        return 0;
    ScriptedPresenter quiet;
    setPresenter(&quiet);
    try {
        TestDatabase database;
        const ConnectionParams params = database.mainParams();
        {
            SqlSession setup(u"concurrency_setup"_s);
            if (!setup.open(params))
                throw std::runtime_error("cannot open the bench database");
            bench::fillMaterials(setup);
            // 10-line documents keep SF_WZ_GETDJH's one series busy well past 99999 a day
            // only in a much longer run; the counter starts afresh anyway.
            setup.exec(u"delete from WZ_DJHKZ0"_s);
            setup.exec(u"Commit"_s);
        }
        const double duration = seconds();
        bench::printLoad();
        std::printf("10-line stock-ins saved and confirmed for %.0f s per level, %d materials,"
                    " one storeroom, one number series\n",
                    duration, bench::kMaterials);
        std::printf("%8s %10s %10s %10s %10s %8s %8s\n", "clients", "docs/s", "p50_ms", "p95_ms",
                    "worst_ms", "docs", "failed");
        Level levels[3];
        const int counts[3] = {1, 8, 50};
        for (int i = 0; i < 3; ++i) {
            levels[i] = run(params, counts[i], duration, false);
            std::printf("%8d %10.1f %10.1f %10.1f %10.1f %8d %8d\n", counts[i],
                        levels[i].perSecond, levels[i].p50, levels[i].p95, levels[i].worst,
                        levels[i].documents, levels[i].failed);
        }
        const double scale8 = levels[0].perSecond > 0 ? levels[1].perSecond / levels[0].perSecond : 0;
        std::printf("8 clients / 1 client: %.2f (target >= 4)\n", scale8);
        std::printf("50 clients / 8 clients: %.2f (target >= 1)\n",
                    levels[1].perSecond > 0 ? levels[2].perSecond / levels[1].perSecond : 0);
        std::printf("p95 at 50 clients: %.1f ms (target < 250)\n", levels[2].p95);

        const Level stall = run(params, 8, std::max(duration, 14.0), true);
        std::printf("one client stopped 10 s inside its save, 8 others: worst %.1f ms"
                    " (lock timeout %d ms), failed %d, docs/s %.1f\n",
                    stall.worst, mainSessionLimits().lockTimeoutMs, stall.failed, stall.perSecond);

        SqlSession check(u"concurrency_check"_s, SqlSession::Mode::AutoCommit);
        if (!check.open(params))
            throw std::runtime_error("cannot open the bench database");
        const qlonglong wrong = check.scalar(u"select count(*) from SF_WZ_KCHD00()"_s).toLongLong();
        const qlonglong posted
            = check.scalar(u"select count(*) from WZ_RCK000 where ZTBZ00 = '2'"_s).toLongLong();
        const qlonglong numbers = check.scalar(
            u"select count(distinct RCKDH0) from WZ_RCK000 where RCKDH0 is not null"_s).toLongLong();
        const qlonglong headers
            = check.scalar(u"select count(*) from WZ_RCK000 where RCKDH0 is not null"_s).toLongLong();
        const qlonglong unnumbered
            = check.scalar(u"select count(*) from WZ_RCK000 where RCKDH0 is null"_s).toLongLong();
        std::printf("ledger check: %lld batches wrong; %lld documents confirmed; numbers %s;"
                    " %lld documents without a number\n",
                    wrong, posted, numbers == headers ? "all distinct" : "DUPLICATED", unnumbered);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
