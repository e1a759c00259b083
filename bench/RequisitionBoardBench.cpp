// Time of one poll of the requisition lamp board (PollWaitingDepartments, as the board
// runs it every 5 seconds) on 200,000 requisitions of 300 departments addressed to 10
// storerooms: mostly processed long ago, a few per cent entered, returned or approved
// and waiting. Each poll asks for one storeroom in turn. Target: p95 under 5 ms.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=Board),
// or with the WZ_TEST_* variables of a cluster that scripts/test.sh would set up.

#include "BenchData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "stockout/RequisitionBoard.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRequisitions = 200000;
constexpr int kDepartments = 300;
constexpr int kStorerooms = 10;
constexpr int kPolls = 2000;
constexpr qlonglong kFirstDept = 30000;
constexpr qlonglong kFirstStore = 40000;

void fill(SqlSession &db)
{
    std::fprintf(stderr, "filling %d requisitions ...\n", kRequisitions);
    db.exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)"
            " select ? + i, '科室' || lpad(i::text, 3, '0'), '1', '1', '1', 'K' || i"
            "   from generate_series(0, ? - 1) i"_s,
            {kFirstDept, kDepartments});
    db.exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)"
            " select ? + i, '库房' || i, '5', '1', '1', 'S' || i from generate_series(0, ? - 1) i"_s,
            {kFirstStore, kStorerooms});
    db.exec(u"insert into BM_WZKFB0 (SXH000, KFBMMC, KFBMBH, TSQLSH)"
            " select lpad(i::text, 3, '0'), '库房' || i, ? + i, '0' from generate_series(0, ? - 1) i"_s,
            {kFirstStore, kStorerooms});
    // Five years of requisitions of departments and storerooms drawn at random (the same
    // draw every run); 2 % approved and waiting, 3 % entered, 2 % returned, the rest
    // processed.
    db.exec(u"select setseed(0.36)"_s);
    db.exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLRQ00, QLSJ00, QLRBH0,"
            " QLZT00, QRRQ00, QRSJ00, QRRBH0)"
            " select nextval('SQ_WZ_QLD000_KSQLDH'), '1', ? + floor(random() * ?)::int,"
            "        ? + floor(random() * ?)::int,"
            "        to_char(date '2021-01-01' + (i * 1826 / ?), 'YYYYMMDD'), '08:00:00', 8802,"
            "        case when r < 0.02 then '1' when r < 0.05 then '0'"
            "             when r < 0.07 then '3' else '2' end,"
            "        to_char(date '2021-01-01' + (i * 1826 / ?), 'YYYYMMDD'), '09:00:00', 8802"
            "   from (select i, random() as r from generate_series(0, ? - 1) i) g"_s,
            {kFirstStore, kStorerooms, kFirstDept, kDepartments, kRequisitions, kRequisitions,
             kRequisitions});
    db.exec(u"Commit"_s);
    db.exec(u"analyze BM_BMBM00"_s);
    db.exec(u"analyze WZ_QLD000"_s);
    db.exec(u"Commit"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"Board"_s))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_board_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        frmDB = &dm;
        SqlSession &db = dm.dbHis();
        fill(db);

        // Warm-up: the statement prepared, the pages read once.
        size_t shown = 0;
        for (int s = 0; s < kStorerooms; ++s)
            shown += size_t(PollWaitingDepartments(db, kFirstStore + s).size());
        std::vector<double> times;
        times.reserve(kPolls);
        for (int i = 0; i < kPolls; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const QList<WaitingDepartment> departments
                = PollWaitingDepartments(db, kFirstStore + i % kStorerooms);
            const std::chrono::duration<double, std::milli> took
                = std::chrono::steady_clock::now() - start;
            times.push_back(took.count());
            shown += size_t(departments.size());
        }
        std::sort(times.begin(), times.end());
        const double p50 = times[times.size() / 2];
        const double p95 = times[times.size() * 95 / 100];
        bench::printLoad();
        std::printf("requisition lamp board poll, %d requisitions of %d departments and %d"
                    " storerooms, %d polls (%zu lamps lit in all)\n",
                    kRequisitions, kDepartments, kStorerooms, kPolls, shown);
        std::printf("p50 %.2f ms, p95 %.2f ms, worst %.2f ms: target p95 < 5 ms %s\n", p50, p95,
                    times.back(), p95 < 5.0 ? "met" : "MISSED");
        frmDB = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
