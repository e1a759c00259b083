// Stock-outs saved and confirmed by many workstations at once, through the program's own
// code: each client is a thread with a data module of its own that, for a fixed time,
// makes a 10-line stock-out from batches of the storeroom (lines as the stock lookup
// fills them), saves it (StockOutSaver) and confirms it (StockOutWorkflow, the posting
// trigger taking the stock out), then starts the next; 1, 8 and 50 clients for
// WZ_BENCH_SECONDS (15) each: documents per second, the median, 95th percentile and
// worst time of save + confirm, failures (ClientLevels.h, as the stock-in and
// requisition benchmarks print them).
//
// Workload: a hospital-like spread of stock in storeroom 101 (StockSpread.h: 2,000 item
// rows of the benchmark dictionary, about 4,000 batches), each line drawn from it: item
// rows no other document takes at the moment, but one line in twenty from 50 popular
// ones that many documents share; numbering not per storeroom. After the runs the
// ledger check runs over the whole stock and its result is printed.
//
// Target at 50 clients: p95 < 250 ms and no fewer documents per second than 8 clients.
//
// Needs the test cluster: run it through scripts/bench.sh
// (scripts/bench.sh --benchmark_filter=StockOut), or with the WZ_TEST_* variables of a
// cluster that scripts/test.sh would set up.
#include "ClientLevels.h"
#include "StockSpread.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/OutDocumentRules.h"
#include "documents/OutDocumentStore.h"
#include "stockout/StockOutWorkflow.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kUser = 8801;
constexpr int kLines = 10;

OutDocumentSettings settings()
{
    OutDocumentSettings s;
    s.userId = kUser;
    s.userCode = u"MKF01"_s;
    s.deptId = bench::kStore;
    s.deptName = u"物资总库"_s;
    return s;
}

bench::ClientWork stockOuts(const ConnectionParams &where, const bench::StockSpread &rows)
{
    return [&where, &rows](int index) -> std::function<QString()> {
        auto dm = std::make_shared<TfrmDB>(u"_out_bench_%1"_s.arg(index));
        if (!dm->dbHis().open(where))
            return {};
        auto random = std::make_shared<std::mt19937>(unsigned(index) * 7919u + 17u);
        return [dm, random, &rows]() -> QString {
            const OutDocumentSettings s = settings();
            StockOutDocumentInput input;
            input.typeCode = u"21"_s;
            input.typeName = u"领用"_s;
            input.receiverId = u"201"_s;
            input.receiverName = u"内科"_s;
            for (int i = 0; i < kLines; ++i) {
                OutDocumentLine line;
                FillLineFromStock(line, rows.pick(*random), s);
                line[CkField::CRKSL0] = QString::number(1 + int((*random)() % 5));
                input.lines.push_back(line);
            }
            const StockOutSaveResult saved = StockOutSaver(*dm, s).save(input, {});
            if (saved.outcome != StockOutSaveResult::Outcome::Saved)
                return u"not saved"_s;
            StockOutConfirmation c;
            c.docId = saved.docId.toLongLong();
            c.storeId = bench::kStore;
            c.userId = kUser;
            c.userCode = s.userCode;
            try {
                const StockOutRefusal refusal = StockOutWorkflow(*dm).confirm(c);
                if (refusal.refused())
                    return u"refused: "_s + refusal.message;
            } catch (const DbError &e) {
                return e.serverTextOrMessage();
            }
            return {};
        };
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"StockOut"_s))
        return 0;
    try {
        TestDatabase database;
        const ConnectionParams where = database.mainParams();
        SqlSession db(u"out_bench_setup"_s);
        QString error;
        if (!db.open(where, &error))
            throw std::runtime_error(error.toStdString());
        bench::fillMaterials(db);
        bench::receiveSpread(db);
        const bench::StockSpread rows(db, StockLookupOption(settings()), u"VW_WZ_CKKCCX"_s);

        const double seconds = bench::levelSeconds();
        bench::printLoad();
        std::printf("%d-line stock-outs saved and confirmed for %.0f s per level (storeroom %lld,"
                    " %zu batches, %zu of popular item rows)\n",
                    kLines, seconds, bench::kStore, rows.rows(), rows.popularRows());
        bench::runLevels(seconds, stockOuts(where, rows));
        const qlonglong wrong = db.scalar(u"select count(*) from SF_WZ_KCHD00()"_s).toLongLong();
        std::printf("documents confirmed in all: %lld\nledger check: %s\n",
                    db.scalar(u"select count(*) from WZ_RCK000 where RCKLB0 = '2' and ZTBZ00 = '2'"_s)
                        .toLongLong(),
                    wrong == 0 ? "holds" : "batches wrong");
        if (wrong != 0)
            return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
