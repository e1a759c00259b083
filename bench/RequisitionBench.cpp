// Requisitions entered and approved by many departments' workstations at once, through
// the program's own code: each client is a thread with a data module of its own that
// fills an 8-line requisition of its department from the storeroom's stock as the
// material lookup hands the rows over, checks and saves it (ValidateRequisition,
// SaveRequisition), approves it (ApproveRequisition), then starts the next; 1, 8 and 50
// clients for WZ_BENCH_SECONDS (15) each: documents per second, the median, 95th
// percentile and worst time of save + approve, failures.
//
// Workload: the stock spread of StockSpread.h in storeroom 101 (2,000 item rows, about
// 4,000 batches, a few popular item rows), requisitions of the departments 201 and 202
// taking turns.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=Requisition).

#include "BenchData.h"
#include "ClientLevels.h"
#include "StockSpread.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "stockout/RequisitionRules.h"
#include "stockout/RequisitionStore.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 8;
constexpr qlonglong kRequester = 8802;
constexpr qlonglong kDepartments[] = {201, 202};

RequisitionSettings settingsOf(qlonglong department)
{
    RequisitionSettings s;
    s.deptId = department;
    s.userId = kRequester;
    return s;
}

bench::ClientWork requisitions(const ConnectionParams &where, const bench::StockSpread &rows)
{
    return [&where, &rows](int index) -> std::function<QString()> {
        auto dm = std::make_shared<TfrmDB>(u"_req_bench_%1"_s.arg(index));
        if (!dm->dbHis().open(where))
            return {};
        auto random = std::make_shared<std::mt19937>(unsigned(index) * 7919u + 29u);
        const qlonglong department = kDepartments[index % 2];
        return [dm, random, department, &rows]() -> QString {
            SqlSession &db = dm->dbHis();
            const RequisitionSettings s = settingsOf(department);
            RequisitionSaveInput input;
            input.storeroom = bench::kStore;
            input.deptId = department;
            input.userId = kRequester;
            for (int i = 0; i < kLines; ++i) {
                RequisitionLine line;
                FillLineFromLookup(line, rows.pick(*random), s);
                line[ReqField::WZSL00] = QString::number(1 + int((*random)() % 5));
                input.lines.push_back(line);
            }
            try {
                const RequisitionCheck check
                    = ValidateRequisition(db, {input.storeroom, input.lines, 0}, s);
                if (!check.ok)
                    return u"refused: "_s + check.message;
                const RequisitionSaveResult saved = SaveRequisition(db, input);
                if (saved.outcome != RequisitionSaveResult::Outcome::Saved)
                    return saved.errorText;
                ApproveRequisition(db, saved.number, department, kRequester);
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
    if (bench::filteredOut(argc, argv, u"Requisition"_s))
        return 0;
    try {
        TestDatabase database;
        const ConnectionParams where = database.mainParams();
        SqlSession setup(u"req_bench_setup"_s);
        if (!setup.open(where))
            throw std::runtime_error("cannot open the bench database");
        bench::fillMaterials(setup);
        bench::receiveSpread(setup);
        // The storeroom's stock totals as the requisition's material lookup returns them.
        const bench::StockSpread rows(setup, RequisitionMaterialLookupOption(settingsOf(201)),
                                      u"VW_WZ_KCZS00"_s);

        const double seconds = bench::levelSeconds();
        bench::printLoad();
        std::printf("%d-line requisitions checked, saved and approved for %.0f s per level"
                    " (storeroom %lld, %zu stock rows, %zu of popular item rows)\n",
                    kLines, seconds, bench::kStore, rows.rows(), rows.popularRows());
        bench::runLevels(seconds, requisitions(where, rows));
        std::printf("requisitions approved in all: %lld\n",
                    setup.scalar(u"select count(*) from WZ_QLD000 where QLZT00 = '1'"_s).toLongLong());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
