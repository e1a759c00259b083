// Time of the low-value distribution ledger (SP_WZ_DHPMFB) of one material by month over
// two years, with the read of its rows as the window does it: the target is under 1 s.
//
// The history: 500 low-value item rows issued from storeroom 101 to 200 departments over
// two years (2024 and 2025), 40 issue documents a day of 35 lines each, one document in
// twenty a return to stock ('32', stored negative): about 1,020,000 posted lines, some
// 2,000 of them per material. Written set-based, as the postings leave them (batch and
// moved amount set), then analysed.
//
// Needs the test cluster: run it through scripts/bench.sh (--benchmark_filter=LowValue),
// or with the WZ_TEST_* variables of a cluster that scripts/test.sh would set up.

#include "BenchData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "losses/LowValueLedger.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kFirstItem = 60001;
constexpr int kItems = 500;
constexpr int kDepartments = 200;
constexpr int kDays = 731;
constexpr int kDocsPerDay = 40;
constexpr int kLinesPerDoc = 35;

void fillHistory(SqlSession &db)
{
    std::fprintf(stderr, "filling two years of issues of %d low-value materials ...\n", kItems);
    db.exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)"
            " select 3000 + i, '病区' || i, '1', '1', '1', lpad((3000 + i)::text, 4, '0')"
            "   from generate_series(1, ?) i"_s,
            {kDepartments});
    db.exec(u"insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, PYSM00, WZSX00, KFBMBH)"
            " select ? + i, 'L' || lpad(i::text, 9, '0'), '低值品' || i, 'dzp' || i, '5', ?"
            "   from generate_series(0, ? - 1) i"_s,
            {kFirstItem, bench::kStore, kItems});
    db.exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, BZDW00, JLDW00, BZBHSL,"
            " RKDJ00, CKDJ00, LSJ000, WZJCL0, CJID00, GHDWID, SFXS00, SFYX00)"
            " select d.WZDMID, d.WZDMID, '1', '普通', '箱', '个', 10, 20, 2, 2, 0, 1, 1, 'Y', 'Y'"
            "   from BM_WZDM00 d where d.WZDMID >= ?"_s,
            {kFirstItem});
    db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH,"
            " SHBMMC, RCKDH0, KDRQ00, KDSJ00, QRRQ00, QRSJ00, ZTBZ00)"
            " select 10000000 + n, '2', case when n % 20 = 0 then '32' else '21' end, ?, ?,"
            "        '物资总库', 3001 + (d * 7 + k * 13) % ?, '病区', '2' || lpad(n::text, 11, '0'),"
            "        to_char(date '2024-01-01' + d, 'YYYYMMDD'), '09:00:00',"
            "        to_char(date '2024-01-01' + d, 'YYYYMMDD'), '10:00:00', '3'"
            "   from generate_series(0, ? - 1) d"
            "  cross join generate_series(0, ? - 1) k"
            "  cross join lateral (select d * ? + k as n) x"_s,
            {bench::kStore, bench::kStore, kDepartments, kDays, kDocsPerDay, kDocsPerDay});
    db.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZDW00, CRKSL0,"
            " CGJ000, CKPFJ0, ZJE000, JZJE00, JCS000, JCJE00)"
            " select h.RCKID0, w.id, w.id, 900000000 + w.id, '低值品', '个', q.qty, 2, 2,"
            "        2 * q.qty, 2 * q.qty, 100, 200"
            "   from WZ_RCK000 h"
            "  cross join generate_series(1, ?) j"
            "  cross join lateral (select ? + (h.RCKID0 * 31 + j * 17) % ? as id) w"
            "  cross join lateral (select case when h.RCKLX0 = '32' then -1 else 2 end as qty) q"
            "  where h.RCKID0 >= 10000000"_s,
            {kLinesPerDoc, kFirstItem, kItems});
    db.exec(u"Commit"_s);
    for (const char *table : {"WZ_RCK000", "WZ_RCKMX0", "BM_BMBM00", "WZ_WZXX00", "BM_WZDM00"})
        db.exec(u"analyze "_s + QString::fromLatin1(table));
    db.exec(u"Commit"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (filter.startsWith(u"--benchmark_filter="_s)
        && !u"LowValueLedger"_s.contains(filter.mid(19), Qt::CaseInsensitive)
        && !filter.mid(19).contains(u"LowValue"_s, Qt::CaseInsensitive))
        return 0;
    try {
        TestDatabase database;
        TfrmDB dm(u"_ledger_bench"_s);
        QString error;
        if (!dm.dbHis().open(database.mainParams(), &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        fillHistory(db);
        std::printf("lines posted: %s\n",
                    qPrintable(db.scalar(u"select count(*) from WZ_RCKMX0"_s).toString()));
        db.exec(u"Commit"_s);

        bench::printLoad();
        std::vector<double> times;
        int rows = 0;
        for (int i = 0; i < 30; ++i) {
            const qlonglong wzid = kFirstItem + (i * 37) % kItems;
            const auto start = std::chrono::steady_clock::now();
            const LedgerRun run
                = RunDistributionLedger(db, wzid, QDate(2024, 1, 1), QDate(2025, 12, 31), u"2"_s);
            const DocumentListQuery read = LedgerRows(run.runId);
            QSqlQuery q = db.select(read.sql, read.params);
            int n = 0;
            while (q.next())
                ++n;
            db.exec(u"Commit"_s);
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            if (!run.userMessage.isEmpty())
                throw std::runtime_error(run.systemMessage.toStdString());
            if (i > 0) // the first run reads the tables into memory
                times.push_back(ms);
            rows = n;
        }
        std::sort(times.begin(), times.end());
        const double p50 = times[times.size() / 2];
        const double p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
        std::printf("SP_WZ_DHPMFB by month over two years, one material (%d rows): p50 %.1f ms,"
                    " p95 %.1f ms, worst %.1f ms; target < 1000 ms %s\n",
                    rows, p50, p95, times.back(), times.back() < 1000.0 ? "met" : "MISSED");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
