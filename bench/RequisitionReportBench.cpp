// The requisition reports and the low-value ledgers by department on a hospital's
// five-year history (bench/history), each as its window runs it through the program's
// SQL session, read to its last row, for the largest storeroom (901):
//
//   DetailMonth    科室领用明细表, the whole hospital, December 2025: SP_WZ_KSLYMX   < 1000 ms
//   TotalsMonth    科室领用明细报表 with subtotals, December 2025                     < 1000 ms
//   ItemYear       领用分布表（单品种）, the most issued item row, 2025: SP_WZ_LYFBB  < 100 ms
//   LedgerYear     低值易耗品科室明细帐 of that item row in its busiest department, 2025:
//                  SP_WZ_KSFBZ0                                                   < 200 ms
//   DistYear       低值易耗分布帐（按科室） of that department by month, 2025:
//                  SP_WZ_DHKSFB                                                   < 200 ms
//
// Each case runs once to warm the cache, then WZ_BENCH_QUERY_ROUNDS times (5); the
// median and the slowest run are printed. The runs' rows are deleted afterwards.
//
// Needs the history: run it through scripts/bench.sh (--benchmark_filter=RequisitionReport).

#include "BenchData.h"
#include "HistoryData.h"
#include "ReportRunRows.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "reports/RequisitionReports.h"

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
    double targetMs;
    std::function<qlonglong(SqlSession &, std::vector<qlonglong> &)> run;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"RequisitionReport"_s))
        return 0;
    try {
        const history::Where where = history::where();
        TfrmDB dm(u"_requisition_report_bench"_s);
        QString error;
        if (!dm.dbHis().open(where.main, &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        bench::printLoad();
        const qlonglong store = history::kMainStore;
        const QDate monthStart(2025, 12, 1);
        const QDate yearStart(2025, 1, 1);
        const QDate last = history::kLastDay;
        // The item row issued most often in the last year, and the department that drew
        // it most often.
        QSqlQuery pick = db.select(u"select l.WZID00, l.SHBMBH, count(*) from VW_WZ_KSLYMX0 l"
                                   " where l.KFBMBH = ? and l.QRRQ00 between '20250101' and '20251231'"
                                   " group by l.WZID00, l.SHBMBH order by count(*) desc limit 1"_s,
                                   {store});
        if (!pick.next())
            throw std::runtime_error("the history holds no issues in 2025");
        const qlonglong item = pick.value(0).toLongLong();
        const qlonglong department = pick.value(1).toLongLong();
        db.exec(u"Commit"_s);
        std::printf("item row %lld, department %lld (%lld issue lines of it in 2025)\n", item,
                    department, pick.value(2).toLongLong());

        RequisitionReportFilter month;
        month.start = monthStart.toString(u"yyyyMMdd"_s);
        month.end = last.toString(u"yyyyMMdd"_s);
        month.storeId = store;
        const std::vector<Case> cases {
            {"DetailMonth", 1000,
             [&](SqlSession &s, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunRequisitionDetail(s, u"%"_s, store, monthStart, last);
                 return readRun(s, run, RequisitionDetailRows(run.runId, false), runs);
             }},
            {"TotalsMonth", 1000,
             [&](SqlSession &s, std::vector<qlonglong> &) {
                 const qlonglong n = readAll(s, RequisitionReportStatement(month, true));
                 s.exec(u"Commit"_s);
                 return n;
             }},
            {"ItemYear", 100,
             [&](SqlSession &s, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunItemDistribution(s, item, yearStart, last);
                 return readRun(s, run, ItemDistributionRows(run.runId), runs);
             }},
            {"LedgerYear", 200,
             [&](SqlSession &s, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunDepartmentItemLedger(s, department, item, yearStart, last);
                 return readRun(s, run, DepartmentItemLedgerRows(run.runId), runs);
             }},
            {"DistYear", 200,
             [&](SqlSession &s, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunDepartmentDistribution(s, QString::number(department),
                                                                 yearStart, last, u"2"_s);
                 return readRun(s, run, DepartmentDistributionRows(run.runId), runs);
             }},
        };

        const int rounds = qEnvironmentVariableIntValue("WZ_BENCH_QUERY_ROUNDS") > 0
            ? qEnvironmentVariableIntValue("WZ_BENCH_QUERY_ROUNDS")
            : 5;
        std::vector<qlonglong> runs;
        bool met = true;
        std::printf("%-12s %9s %10s %10s %10s  %s\n", "case", "rows", "median_ms", "max_ms",
                    "target_ms", "");
        for (const Case &c : cases) {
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
            const bool ok = median < c.targetMs;
            met = met && ok;
            std::printf("%-12s %9lld %10.1f %10.1f %10.0f  %s\n", c.name, rows, median, times.back(),
                        c.targetMs, ok ? "met" : "MISSED");
        }
        for (qlonglong run : runs)
            db.exec(u"delete from WZ_TEMP00 where TJID00 = ?"_s, {run});
        db.exec(u"Commit"_s);
        std::printf("requisition report targets %s\n", met ? "met" : "missed");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
