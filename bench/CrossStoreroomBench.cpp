// Issues between two storerooms, saved and confirmed by many workstations at once
// through the program's own code (StockOutSaver, then StockOutWorkflow::confirm). Half
// the clients work in 物资总库 (101), half in 器械库 (102); each makes 10-line issues
// from its storeroom's batches, 40 % of them to the other storeroom and the rest to a
// ward. Three mixes, each at 8 and 50 clients for WZ_BENCH_SECONDS (10) seconds:
//
//   wards      every issue to a ward
//   no-receipt 40 % to the other storeroom, receipts switched off (WZ_WZCKSFZJQLCKKC "N")
//   receipt    40 % to the other storeroom, each received there in the confirmation's
//              transaction (SP_WZ_DBCKQR): the items of both storerooms locked together,
//              the receipt numbered by the commit
//
// Per run: documents per second, p50/p95 of save + confirm, failures and how many of
// them were deadlocks. Target: the receipt mix keeps at least 80 % of the documents per
// second of the no-receipt mix, at 8 and at 50 clients, and nothing fails.
//
// Workload: the benchmark dictionary (100,000 materials); its first 1,000 valid item
// rows hold one batch in each storeroom; every line is one of them at random, so
// documents of the two storerooms often share materials. Numbers not per storeroom.
// Then the ledger check, and how long the reversal takes to read a list of 100,000
// line ids (wz_id_list).
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=CrossStoreroom).
#include "BenchData.h"
#include "ClientRuns.h"
#include "StockLookupRows.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/OutDocumentRules.h"
#include "documents/OutDocumentStore.h"
#include "stockout/StockOutWorkflow.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kStores[2] = {101, 102};
constexpr qlonglong kWard = 201;
constexpr qlonglong kUser = 8801;
constexpr int kLines = 10;
constexpr int kStocked = 1000;
using Clock = std::chrono::steady_clock;

enum Mix { Wards, NoReceipt, Receipt };

double seconds()
{
    const QByteArray env = qgetenv("WZ_BENCH_SECONDS");
    return env.isEmpty() ? 10.0 : env.toDouble();
}

OutDocumentSettings settings(int store)
{
    return bench::storeroomClerk(kStores[store]);
}



struct RunResult
{
    int documents = 0;
    int failed = 0;
    int deadlocks = 0;
    std::string firstError;
    std::vector<double> latenciesMs;
};

struct Workload
{
    ConnectionParams where;
    std::vector<QStringList> rows[2];
};

void client(const Workload &w, Mix mix, int index, Clock::time_point until, RunResult &result)
{
    TfrmDB dm(u"_cross_bench_%1"_s.arg(index));
    QString error;
    if (!dm.dbHis().open(w.where, &error)) {
        ++result.failed;
        result.firstError = error.toStdString();
        return;
    }
    const int store = index % 2;
    const OutDocumentSettings s = settings(store);
    const std::vector<QStringList> &rows = w.rows[store];
    std::mt19937 random(unsigned(index) * 7919u + 17u);
    std::uniform_int_distribution<int> percent(0, 99);
    while (Clock::now() < until) {
        const bool toStore = mix != Wards && percent(random) < 40;
        StockOutDocumentInput input;
        input.typeCode = u"21"_s;
        input.typeName = u"领用"_s;
        input.receiverId = QString::number(toStore ? kStores[1 - store] : kWard);
        input.receiverName = toStore ? settings(1 - store).deptName : u"内科"_s;
        for (int i = 0; i < kLines; ++i) {
            OutDocumentLine line;
            FillLineFromStock(line, rows[random() % rows.size()], s);
            line[CkField::CRKSL0] = QString::number(1 + int(random() % 5));
            input.lines.push_back(line);
        }
        const auto start = Clock::now();
        std::string failure;
        const StockOutSaveResult saved = StockOutSaver(dm, s).save(input, {});
        if (saved.outcome != StockOutSaveResult::Outcome::Saved) {
            failure = saved.errorText.toStdString();
        } else {
            StockOutConfirmation c;
            c.docId = saved.docId.toLongLong();
            c.storeId = kStores[store];
            c.userId = kUser;
            c.userCode = s.userCode;
            c.storeReceipt = mix == Receipt;
            try {
                const StockOutRefusal refusal = StockOutWorkflow(dm).confirm(c);
                if (refusal.refused())
                    failure = refusal.message.toStdString();
            } catch (const DbError &e) {
                failure = e.databaseText().toStdString();
            }
        }
        const double ms
            = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (failure.empty()) {
            ++result.documents;
            result.latenciesMs.push_back(ms);
        } else {
            ++result.failed;
            if (failure.find("deadlock") != std::string::npos)
                ++result.deadlocks;
            if (result.firstError.empty())
                result.firstError = failure;
        }
    }
}

std::map<std::pair<int, int>, double> g_rates; // (mix, clients) -> documents per second

void run(benchmark::State &state, const Workload *w)
{
    const Mix mix = Mix(state.range(0));
    const int n = int(state.range(1));
    RunResult total;
    const double length = seconds();
    for (auto _ : state) {
        const auto until = Clock::now() + std::chrono::milliseconds(qint64(length * 1000));
        const std::vector<RunResult> results = bench::runClients<RunResult>(
            n, [&](int i, RunResult &r) { client(*w, mix, i, until, r); });
        for (const RunResult &r : results) {
            total.documents += r.documents;
            total.failed += r.failed;
            total.deadlocks += r.deadlocks;
            if (total.firstError.empty())
                total.firstError = r.firstError;
            total.latenciesMs.insert(total.latenciesMs.end(), r.latenciesMs.begin(),
                                     r.latenciesMs.end());
        }
    }
    std::sort(total.latenciesMs.begin(), total.latenciesMs.end());
    const double rate = double(total.documents) / length;
    g_rates[{int(mix), n}] = rate;
    state.counters["docs_per_s"] = rate;
    state.counters["p50_ms"] = bench::quantile(total.latenciesMs, 0.50);
    state.counters["p95_ms"] = bench::quantile(total.latenciesMs, 0.95);
    state.counters["failed"] = total.failed;
    state.counters["deadlocks"] = total.deadlocks;
    if (!total.firstError.empty())
        std::fprintf(stderr, "first failure: %s\n", total.firstError.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"CrossStoreroom"_s))
        return 0;
    benchmark::Initialize(&argc, argv);
    try {
        TestDatabase database;
        SqlSession db(u"cross_bench_setup"_s);
        QString error;
        if (!db.open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        bench::fillMaterials(db);
        Workload w;
        w.where = database.mainParams();
        for (int store = 0; store < 2; ++store) {
            bench::stockFirstMaterials(db, kStores[store], kStocked);
            w.rows[store] = bench::stockLookupRows(db, settings(store));
            if (w.rows[store].empty())
                throw std::runtime_error("no stock to issue");
        }
        db.exec(u"analyze"_s);
        db.exec(u"Commit"_s);
        bench::printLoad();

        static const char *const names[] = {"wards", "no-receipt", "receipt"};
        for (int mix : {Wards, NoReceipt, Receipt})
            for (int clients : {8, 50})
                benchmark::RegisterBenchmark(
                    (std::string("CrossStoreroom/") + names[mix] + "/Clients:"
                     + std::to_string(clients))
                        .c_str(),
                    run, &w)
                    ->Args({mix, clients})
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();

        for (int clients : {8, 50}) {
            const auto base = g_rates.find({NoReceipt, clients});
            const auto with = g_rates.find({Receipt, clients});
            if (base != g_rates.end() && with != g_rates.end() && base->second > 0)
                std::printf("receipt / no-receipt, %d clients: %.2f\n", clients,
                            with->second / base->second);
        }

        // The reversal's line list: 100,000 ids.
        QString ids;
        for (int i = 1; i <= 100000; ++i)
            ids += QString::number(1000000000 + i) + u'*';
        const auto start = Clock::now();
        const int read = db.scalar(u"select cardinality(wz_id_list(?, '*', '%s'))"_s, {ids}).toInt();
        std::printf("reversal line list of %d ids read in %.0f ms\n", read,
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        const qlonglong wrong = db.scalar(u"select count(*) from SF_WZ_KCHD00()"_s).toLongLong();
        std::printf("ledger check: %s\n", wrong == 0 ? "holds" : "batches wrong");
        bench::printLoad();
        if (wrong != 0)
            return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
