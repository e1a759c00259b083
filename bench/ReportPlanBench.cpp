// The reports whose best plan depends on their values (a range of dates, a code pattern
// that may be "%", an optional filter), each run ten times in one session on a hospital's
// five-year history (bench/history), storeroom 901, as its window runs it through the
// program's SQL session and read to its last row. The server settles a statement it
// keeps prepared on one generic plan after five runs, and PL/pgSQL the static
// statements of a routine alike; the subtotalled 科室领用明细报表 took 1-3 s for its
// first five runs and 82 s for its sixth (docs/transactions.md, "Statements planned for
// their values"). Target for every case: no run slower than twice the first.
//
// Each case is run once on a session of its own first, so that the pages it reads are
// in the cache, then ten times on a new session whose plans start afresh. With
// WZ_BENCH_UNMARKED=1 the client statements run instead without their mark, as they did
// before (each run stopped after WZ_BENCH_UNMARKED_LIMIT_S seconds, 60).
//
// Needs the history: run it through scripts/bench.sh (--benchmark_filter=ReportPlan).

#include "BenchData.h"
#include "HistoryData.h"
#include "ReportRunRows.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/InDocumentQuerySql.h"
#include "losses/LowValueLedger.h"
#include "reports/CrossTabStats.h"
#include "reports/Ledgers.h"
#include "reports/RequisitionReports.h"
#include "reports/StockQueries.h"
#include "stocktake/MonthReports.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;
namespace history = bench::history;
using bench::readAll;
using bench::readRun;

namespace {

// Must stay above five, or the runs end before the server can settle on a generic plan and a
// regression goes unseen. The table's heading says "runs 1-10" in fixed text, so it has to change
// along with this number.
constexpr int kRuns = 10;

// A case: the statement's text and values (a client statement), or a routine's run
// and the read of its rows.
struct Case
{
    const char *name;
    // Called anew for every run. When it is set, runCase uses it and doesn't look at routine; a
    // routine case leaves it empty.
    std::function<DocumentListQuery()> statement; // a client statement, or
    // Returns the count for the rows column and may append the ids of its runs to the vector,
    // which main uses at the end to delete their rows.
    std::function<qlonglong(SqlSession &, std::vector<qlonglong> &)> routine;
};

// Does one run of a case and commits it, giving the number of rows read. If the statement or
// routine throws, the commit is not reached and the transaction is left for the caller to end.
qlonglong runCase(SqlSession &db, const Case &c, std::vector<qlonglong> &runs, bool unmarked)
{
    qlonglong n = 0;
    if (c.statement) {
        DocumentListQuery q = c.statement();
        // Works on this run's own copy of the text, so the case itself keeps its mark. A text
        // without the mark passes through unchanged.
        if (unmarked)
            q.sql.remove(u"/* custom plans */ "_s);
        n = readAll(db, q);
    } else {
        n = c.routine(db, runs);
    }
    // Ends the transaction after each run, so the rows a routine wrote can be seen and deleted
    // later from the setup session. Callers that time runCase include this commit in the figure.
    db.exec(u"Commit"_s);
    return n;
}

// Opens a session with a data module of its own, which the caller owns and which closes with the
// pointer. A failed open becomes an exception, so a returned module is always connected. Callers
// pass a different name for each session.
std::unique_ptr<TfrmDB> connect(const ConnectionParams &params, const QString &name)
{
    auto dm = std::make_unique<TfrmDB>(name);
    QString error;
    if (!dm->dbHis().open(params, &error))
        throw std::runtime_error(error.toStdString());
    return dm;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before it loads an SQL driver, so this comes ahead of the
    // first connection.
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"ReportPlan"_s))
        return 0;
    try {
        const history::Where where = history::where();
        bench::printLoad();
        const qlonglong store = history::kMainStore;
        const QDate monthStart(2025, 12, 1);
        const QDate yearStart(2025, 1, 1);
        const QDate last = history::kLastDay;
        // Some statements take their dates as text and others as QDate, so both forms are kept.
        // The text is year, month, day at fixed width ("20251201"), which sorts in date order.
        const QString month0 = monthStart.toString(u"yyyyMMdd"_s);
        const QString year0 = yearStart.toString(u"yyyyMMdd"_s);
        const QString last0 = last.toString(u"yyyyMMdd"_s);

        // Stays open to the end of the program: it picks the item and department, does the untimed
        // first run of every case and finally deletes the rows of the runs.
        std::unique_ptr<TfrmDB> setup = connect(where.main, u"_report_plan_setup"_s);
        // The item row issued most often in the last year, and the department that drew
        // it most often.
        QSqlQuery pick = setup->dbHis().select(
            u"select l.WZID00, l.SHBMBH from VW_WZ_KSLYMX0 l"
            " where l.KFBMBH = ? and l.QRRQ00 between ? and ?"
            " group by l.WZID00, l.SHBMBH order by count(*) desc limit 1"_s,
            {store, year0, last0});
        // Without a row there would be no item or department to give the routines below, so an
        // empty year stops the benchmark here.
        if (!pick.next())
            throw std::runtime_error("the history holds no issues in 2025");
        const qlonglong item = pick.value(0).toLongLong();
        const qlonglong department = pick.value(1).toLongLong();
        setup->dbHis().exec(u"Commit"_s);

        RequisitionReportFilter everyDepartmentMonth;
        everyDepartmentMonth.start = month0;
        everyDepartmentMonth.end = last0;
        everyDepartmentMonth.storeId = store;
        // Copied from the month's filter, so only the start differs; end day and storeroom are the
        // same in both.
        RequisitionReportFilter everyDepartmentYear = everyDepartmentMonth;
        everyDepartmentYear.start = year0;
        StockInJournalFilter stockIns;
        stockIns.startDate = monthStart;
        stockIns.endDate = last;
        stockIns.deptId = store;
        CrossTabRequest crossTabYear;
        crossTabYear.start = yearStart;
        crossTabYear.end = last;
        crossTabYear.deptId = store;
        // Builds the routine for one kind of cross-tab. Request and kind are captured by value
        // because the returned function outlives this call. It records no run id, so the deletion
        // at the end does not cover what these cases write.
        auto crossTab = [crossTabYear](CrossTabKind kind) {
            return [crossTabYear, kind](SqlSession &db, std::vector<qlonglong> &) {
                const CrossTabAnswer answer = RunCrossTab(db, kind, crossTabYear);
                if (!answer.succeeded())
                    throw std::runtime_error(answer.systemMessage.toStdString());
                // For these cases the rows column shows this category count, not a number of rows
                // read.
                return qlonglong(CrossTabCategoryCount(db));
            };
        };

        // An empty pair of braces leaves the statement or the routine unset, and that decides how
        // runCase handles the case. The lambdas capture by reference, so the filters, dates and
        // ids above must live as long as this list and must not change while it runs.
        const std::vector<Case> cases {
            {"KSLYMXBB totals month", [&] { return RequisitionReportStatement(everyDepartmentMonth, true); }, {}},
            {"KSLYMXBB totals year", [&] { return RequisitionReportStatement(everyDepartmentYear, true); }, {}},
            {"KSLYMXBB lines year", [&] { return RequisitionReportStatement(everyDepartmentYear, false); }, {}},
            {"journal month", [&] { return JournalRows(store, {month0, last0}, {}); }, {}},
            {"qty ledger items", [&] { return QuantityLedgerMaterials(store, u"%"_s, u"Y"_s); }, {}},
            {"qty ledger batches", [&] { return QuantityLedgerBatches(store, u"%"_s); }, {}},
            {"continuous print month",
             [&] {
                 // This statement takes instants as text, so the start becomes "20251201 00:00:00"
                 // and the end the last second of the last day.
                 return ContinuousPrintItems(store, month0 + u" 00:00:00"_s, last0 + u" 23:59:59"_s,
                                             u"%"_s);
             },
             {}},
            {"shortage", [&] { return ShortageRows(store, {}, {}); }, {}},
            {"expiry", [&] { return ExpiryRows(store, {}, ExpiryBound::End, monthStart, last); }, {}},
            {"cross-tab detail year",
             [&] { return CrossTabDetailRows(CrossTabDetailKind::StockOut, store, yearStart, last, u"%"_s, {}); },
             {}},
            {"stock-in journal month",
             [&] {
                 // Text and values are moved into a DocumentListQuery because runCase and readAll
                 // handle only that type.
                 const QueryStatement q = stockInJournalQuery(stockIns);
                 return DocumentListQuery {q.sql, q.params};
             },
             {}},
            {"increase detail month",
             [&] {
                 const BoundStatement s = IncreaseDetailStatement({store, month0, last0}, u"9"_s, false, 2);
                 return DocumentListQuery {s.sql, s.params};
             },
             {}},
            {"SP_WZ_KSLYMX month", {},
             [&](SqlSession &db, std::vector<qlonglong> &runs) {
                 // The routine runs first because its rows are found by the run id it returns.
                 // readRun then throws if the run failed, before anything is read.
                 const ReportRun run = RunRequisitionDetail(db, u"%"_s, store, monthStart, last);
                 return readRun(db, run, RequisitionDetailRows(run.runId, false), runs);
             }},
            {"SP_WZ_LYFBB year", {},
             [&](SqlSession &db, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunItemDistribution(db, item, yearStart, last);
                 return readRun(db, run, ItemDistributionRows(run.runId), runs);
             }},
            {"SP_WZ_KSFBZ0 year", {},
             [&](SqlSession &db, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunDepartmentItemLedger(db, department, item, yearStart, last);
                 return readRun(db, run, DepartmentItemLedgerRows(run.runId), runs);
             }},
            {"SP_WZ_DHKSFB year", {},
             [&](SqlSession &db, std::vector<qlonglong> &runs) {
                 // This routine takes the department as text, unlike the department ledger above,
                 // which takes the number.
                 const ReportRun run = RunDepartmentDistribution(db, QString::number(department),
                                                                 yearStart, last, u"2"_s);
                 return readRun(db, run, DepartmentDistributionRows(run.runId), runs);
             }},
            {"SP_WZ_DHPMFB year", {},
             [&](SqlSession &db, std::vector<qlonglong> &runs) {
                 const LedgerRun run = RunDistributionLedger(db, item, yearStart, last, u"2"_s);
                 return readRun(db, run, LedgerRows(run.runId), runs);
             }},
            {"SP_WZ_ZJHZB0 month", {},
             [&](SqlSession &db, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunReportRoutine(
                     db, u"SP_WZ_ZJHZB0"_s, {store, month0, u"00:00:00"_s, last0, u"23:59:59"_s});
                 // With no statement to read, readAll returns 0: the rows column shows 0 and the
                 // time is that of the routine and the commit alone.
                 return readRun(db, run, {}, runs);
             }},
            {"SP_WZ_JSMXB0 month", {},
             [&](SqlSession &db, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunReportRoutine(db, u"SP_WZ_JSMXB0"_s, {store, month0, last0});
                 return readRun(db, run, {}, runs);
             }},
            {"SP_WZ_GWKCCX1 month back", {},
             [&](SqlSession &db, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunPastStock(db, store, u"%"_s, last.addMonths(-1), QTime(23, 59, 59));
                 return readRun(db, run, PastStockRows(run.runId), runs);
             }},
            {"SP_WZ_WZZZ00 year", {},
             [&](SqlSession &db, std::vector<qlonglong> &runs) {
                 const ReportRun run = RunGeneralLedger(db, store, u"2025"_s, u"12"_s, u"%"_s);
                 return readRun(db, run, GeneralLedgerRows(run.runId), runs);
             }},
            {"SP_WZ_KSSLHZB year", {}, crossTab(CrossTabKind::KSSLHZB)},
            {"SP_WZ_KSFLLYTJ year", {}, crossTab(CrossTabKind::KSCLFYTJ)},
            {"SP_WZ_CKEJFLTJ year", {}, crossTab(CrossTabKind::CKEJFLTJ)},
        };

        // Any number above zero switches this on; an unset or non-numeric variable reads as 0 and
        // leaves it off.
        const bool unmarkedToo = qEnvironmentVariableIntValue("WZ_BENCH_UNMARKED") > 0;
        // Unset, zero, negative or non-numeric values fall back to 60 seconds.
        const int limitS = qEnvironmentVariableIntValue("WZ_BENCH_UNMARKED_LIMIT_S") > 0
            ? qEnvironmentVariableIntValue("WZ_BENCH_UNMARKED_LIMIT_S")
            : 60;
        std::printf("item row %lld, department %lld; %d runs each in a new session\n", item,
                    department, kRuns);
        std::printf("%-26s %8s %9s %9s %9s %6s  %s\n", "case", "rows", "first_ms", "max_ms",
                    "median_ms", "ratio", "runs 1-10 (ms)");
        // Collects the run ids of both the untimed and the timed runs, over all cases and
        // sessions.
        std::vector<qlonglong> runs;
        bool met = true;
        int serial = 0;
        // Exactly one of the two passes does any work: with the variable unset only the marked
        // one, with it set only the unmarked one.
        for (const bool unmarked : {false, true}) {
            if (unmarked != unmarkedToo)
                continue;
            if (unmarked)
                std::printf("-- the client statements without their mark, each run stopped after %d s\n",
                            limitS);
            for (const Case &c : cases) {
                // The mark is removed from client statements only, so a routine would run just as
                // in the marked mode.
                if (unmarked && !c.statement)
                    continue;
                // Done on the setup session so that it does not use up one of the new session's
                // runs. It is not timed, and the time limit below does not apply to it.
                runCase(setup->dbHis(), c, runs, unmarked); // the pages into the cache
                // A new session per case, closed at the end of the loop body, so no case inherits
                // plans from another. The serial keeps the connection names distinct.
                std::unique_ptr<TfrmDB> dm = connect(where.main, u"_report_plan_%1"_s.arg(++serial));
                SqlSession &db = dm->dbHis();
                // The server takes the limit in milliseconds: 60 s is sent as 60000.
                if (unmarked)
                    db.exec(u"set statement_timeout = "_s + QString::number(limitS * 1000));
                std::vector<double> times;
                qlonglong rows = 0;
                QString text;
                for (int i = 0; i < kRuns; ++i) {
                    const auto start = Clock::now();
                    try {
                        rows = runCase(db, c, runs, unmarked);
                    } catch (const DbError &e) {
                        // With the marks in place an error is not an expected result, so it ends
                        // the whole benchmark through the outer handler.
                        if (!unmarked)
                            throw;
                        // The server refuses further statements in a failed transaction, so it
                        // must be rolled back before the next run.
                        db.exec(u"RollBack"_s);
                        text += u" >"_s + QString::number(limitS) + u"s"_s;
                        // The run is entered at the limit itself (60 s as 60000.0), so it still
                        // counts in the maximum and the median.
                        times.push_back(limitS * 1000.0);
                        continue;
                    }
                    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    text += u' ' + QString::number(times.back(), 'f', 0);
                }
                // Sorted as a copy, because times.front() must remain the first run, against which
                // the others are judged.
                std::vector<double> sorted = times;
                std::sort(sorted.begin(), sorted.end());
                const double worst = sorted.back();
                // The floor of 0.001 ms guards the printed ratio against division by zero. The
                // verdict compares the times directly: a first run of 40 ms and a worst of 90 ms
                // give 2.25 and miss, while exactly 80 ms is still met.
                const double ratio = worst / std::max(times.front(), 0.001);
                const bool ok = worst <= 2 * times.front();
                if (!unmarked)
                    met = met && ok;
                // The median is the element at index size / 2: of ten runs the sixth smallest, the
                // upper of the two middle ones.
                std::printf("%-26s %8lld %9.1f %9.1f %9.1f %6.2f %s %s\n", c.name, rows, times.front(),
                            worst, sorted[sorted.size() / 2], ratio, ok ? "met   " : "MISSED",
                            qPrintable(text));
                // Shows each case's line as soon as it is done, even when the output goes to a
                // pipe or a file.
                std::fflush(stdout);
            }
        }
        // Deletes by run id, so rows in the table that belong to other runs are untouched.
        for (qlonglong run : runs)
            setup->dbHis().exec(u"delete from WZ_TEMP00 where TJID00 = ?"_s, {run});
        setup->dbHis().exec(u"Commit"_s);
        std::printf("report plans: no run slower than twice the first %s\n", met ? "met" : "MISSED");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    // A missed target is only printed; the exit code is 1 only when an exception ended the
    // benchmark.
    return 0;
}
