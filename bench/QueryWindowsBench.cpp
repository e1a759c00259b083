// The document query windows on a hospital's five-year history (bench/history, about
// 5,000,000 posted lines): each window's main statement as the program builds it, with
// the window's default filters, for one day, one month and one year of the largest
// storeroom, run through the program's SQL session as the windows run them (planned
// for its dates each time, kDateRangePlan) and read to its last row.
//
//   StockInLines       入库单查询, the line list            (confirmation dates)
//   StockInDocuments   入库单查询, the document list (site variant 9)
//   StockInConfirm     入库单确认, entered stock-ins        (dates made)
//   StockInAudit       入库单审核, confirmed stock-ins      (dates made)
//   StockOutLines      出库单查询 / 消耗品出库查询          (confirmation dates)
//   StockOutConfirm    出库单确认, every receiver           (dates made)
//   StockOutAudit      出库单审核, every receiver           (dates made)
//   Requisitions       请领单查询, every state              (requisition dates)
//
// Targets, for every window and the median of the runs: one day < 100 ms, one month
// < 300 ms, one year < 2 s. Each statement runs once to warm the cache, then
// WZ_BENCH_QUERY_ROUNDS times (5), the three ranges taking turns.
//
// The two line lists are read by pages (PagedQueryModel): what counts for them is the
// time until the window shows its first page. Each round reads the list that way (first
// page, then the rest) and, right after, whole as the windows read it before, so that
// old and new alternate under the same load.
//
// Then, for a year of the two line lists, the server's execution of the statement
// against the whole run in the program.
//
// Then the picked-material statement of the stock-in line entry: the material lookup
// over the item rows the lookup's index found for a typed text, planned on every call
// against prepared once.
//
// Needs the history: run it through scripts/bench.sh (--benchmark_filter=QueryWindows).

#include "BenchData.h"
#include "HistoryData.h"

#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "components/LookupQuery.h"
#include "components/PagedQueryModel.h"
#include "documents/DocumentQuerySql.h"
#include "stockin/StockInFlowLists.h"
#include "stockin/StockInGridSettings.h"
#include "documents/InDocumentQuerySql.h"
#include "stockout/RequisitionStore.h"
#include "documents/OutDocumentLists.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;
namespace history = bench::history;

namespace {

struct Range
{
    const char *name;
    QDate start;
    QDate end;
    double targetMs;
};

const Range kRanges[] = {
    {"day", QDate(2025, 12, 10), QDate(2025, 12, 10), 100},
    {"month", QDate(2025, 11, 1), QDate(2025, 11, 30), 300},
    {"year", QDate(2025, 1, 1), QDate(2025, 12, 31), 2000},
};

struct Window
{
    const char *name;
    std::function<QueryStatement(const QDate &, const QDate &)> statement;
    bool paged = false; // read by pages, as the line lists are
};

QueryStatement of(const DocumentListQuery &q)
{
    return {q.sql, q.params};
}

QueryStatement of(const RequisitionQuery &q)
{
    return {q.sql, q.params};
}

std::vector<Window> windows()
{
    const qlonglong store = history::kMainStore;
    auto stockIn = [store](const QDate &from, const QDate &to) {
        StockInQueryFilter f;
        f.startDate = from;
        f.endDate = to;
        f.deptId = store;
        return f;
    };
    auto stockOut = [store](const QDate &from, const QDate &to) {
        StockOutQueryFilter f;
        f.storeroom = store;
        f.start = from;
        f.end = to;
        return f;
    };
    return {
        {"StockInLines", [=](const QDate &a, const QDate &b) { return stockInLineQuery(stockIn(a, b)); },
         true},
        {"StockInDocuments",
         [=](const QDate &a, const QDate &b) { return stockInDocumentQuery(stockIn(a, b)); }},
        {"StockInConfirm",
         [=](const QDate &a, const QDate &b) {
             return of(ConfirmListQuery(store, ListQueryDates(a, b)));
         }},
        {"StockInAudit",
         [=](const QDate &a, const QDate &b) {
             return of(AuditListQuery(store, ListQueryDates(a, b), QString()));
         }},
        {"StockOutLines",
         [=](const QDate &a, const QDate &b) { return of(StockOutQueryLines(stockOut(a, b))); },
         true},
        {"StockOutConfirm",
         [=](const QDate &a, const QDate &b) {
             return of(StockOutConfirmList(store, QString::fromUtf16(kAllReceiversConfirm), a, b));
         }},
        {"StockOutAudit",
         [=](const QDate &a, const QDate &b) {
             return of(StockOutAuditList(store, QString::fromUtf16(kAllReceiversAudit), a, b,
                                         QString()));
         }},
        {"Requisitions",
         [=](const QDate &a, const QDate &b) { return of(RequisitionQueryList(store, a, b, {})); }},
    };
}

int rounds()
{
    const QByteArray env = qgetenv("WZ_BENCH_QUERY_ROUNDS");
    return env.isEmpty() ? 5 : std::max(1, env.toInt());
}

// One run: the statement through the session, every row read; its time and rows.
std::pair<double, int> runOnce(SqlSession &db, const QueryStatement &st)
{
    const auto start = Clock::now();
    QSqlQuery q = db.select(st.sql, st.params, kDateRangePlan);
    int rows = 0;
    while (q.next())
        ++rows;
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), rows};
}

// One paged reading as the window does it: the time until the first page is in the
// list, then the time to read the rest, and the rows.
struct PagedRun
{
    double firstMs = 0;
    double restMs = 0;
    int rows = 0;
};

PagedRun runPaged(SqlSession &db, PagedQueryModel &model, const QueryStatement &st)
{
    PagedRun run;
    const auto start = Clock::now();
    model.read(db, st.sql, st.params);
    const auto shown = Clock::now();
    model.readAll();
    run.firstMs = std::chrono::duration<double, std::milli>(shown - start).count();
    run.restMs = std::chrono::duration<double, std::milli>(Clock::now() - shown).count();
    run.rows = model.rowCount();
    model.clear();
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool measureWindows(SqlSession &db)
{
    const int n = rounds();
    PagedQueryModel model;
    model.setReadAhead(false);
    std::printf("%-18s %-6s %9s %10s %10s %10s  %s\n", "window", "range", "rows", "median_ms",
                "worst_ms", "target_ms", "");
    bool met = true;
    std::vector<std::string> pagedLines;
    for (const Window &w : windows()) {
        std::vector<double> times[3];
        std::vector<double> rest[3];
        std::vector<double> whole[3];
        int rows[3] = {0, 0, 0};
        for (int r = 0; r < 3; ++r) {
            const QueryStatement st = w.statement(kRanges[r].start, kRanges[r].end);
            runOnce(db, st);
            if (w.paged)
                runPaged(db, model, st);
        }
        for (int i = 0; i < n; ++i) {
            for (int r = 0; r < 3; ++r) {
                const QueryStatement st = w.statement(kRanges[r].start, kRanges[r].end);
                if (w.paged) {
                    const PagedRun p = runPaged(db, model, st);
                    times[r].push_back(p.firstMs);
                    rest[r].push_back(p.restMs);
                    rows[r] = p.rows;
                    whole[r].push_back(runOnce(db, st).first);
                    continue;
                }
                const auto [ms, count] = runOnce(db, st);
                times[r].push_back(ms);
                rows[r] = count;
            }
        }
        for (int r = 0; r < 3; ++r) {
            const double m = median(times[r]);
            const bool ok = m < kRanges[r].targetMs;
            met = met && ok;
            std::printf("%-18s %-6s %9d %10.1f %10.1f %10.0f  %s%s\n", w.name, kRanges[r].name,
                        rows[r], m, *std::max_element(times[r].begin(), times[r].end()),
                        kRanges[r].targetMs, ok ? "met" : "MISSED", w.paged ? " (first page)" : "");
            if (w.paged) {
                char line[200];
                std::snprintf(line, sizeof line,
                              "%-18s %-6s %9d first page %8.1f ms, rest %9.1f ms; read whole (before)"
                              " %9.1f ms",
                              w.name, kRanges[r].name, rows[r], m, median(rest[r]), median(whole[r]));
                pagedLines.push_back(line);
            }
        }
    }
    std::printf("\nline lists by pages (%d rows first), medians, against the whole list read at"
                " once in the same rounds:\n",
                PagedQueryModel::kFirstPageRows);
    for (const std::string &line : pagedLines)
        std::printf("  %s\n", line.c_str());
    return met;
}

// Where a year of the two line lists spends its time: the server's execution of the
// statement (EXPLAIN ANALYZE, which neither turns the values into text nor sends them)
// against the whole run in the program, the rest being the values' conversion, their
// transfer and reading them.
void measureYearLines(SqlSession &db)
{
    const Range &year = kRanges[2];
    std::printf("\nyear of lines: server execution against the whole run\n");
    for (const Window &w : windows()) {
        const std::string name = w.name;
        if (name != "StockInLines" && name != "StockOutLines")
            continue;
        const QueryStatement st = w.statement(year.start, year.end);
        double server = 0;
        QSqlQuery q = db.select(u"explain (analyze, timing off) "_s + st.sql, st.params, kDateRangePlan);
        while (q.next()) {
            const QString line = q.value(0).toString();
            if (line.startsWith(u"Execution Time:"_s))
                server = line.section(u' ', 2, 2).toDouble();
        }
        const auto [ms, rows] = runOnce(db, st);
        std::printf("  %-16s %9d rows: server %8.1f ms, whole run %8.1f ms\n", w.name, rows, server, ms);
        // The server's part of the first page: its rows as the cursor gives them.
        double first = 0;
        q = db.select(u"explain (analyze, timing off) select * from ("_s + st.sql
                          + u") l limit %1"_s.arg(PagedQueryModel::kFirstPageRows),
                      st.params, kDateRangePlan);
        while (q.next()) {
            const QString line = q.value(0).toString();
            if (line.startsWith(u"Execution Time:"_s))
                first = line.section(u' ', 2, 2).toDouble();
        }
        std::printf("  %-16s first %d rows: server %8.1f ms\n", w.name,
                    PagedQueryModel::kFirstPageRows, first);
    }
}

// The stock-in line entry's material lookup on the rows the index found for a typed
// name: the statement the pop-up runs for every keystroke, whose rows the clerk picks.
void measurePickedMaterial(SqlSession &db)
{
    LookupRequest request;
    request.option = MaterialLookupLayout::design().option;
    request.option.RecordNumber = 10;
    request.searchField = svMC;
    request.matchMode = pvXHPP;
    request.keyColumn = u"WZID00"_s;
    QStringList ids;
    QSqlQuery q = db.select(u"select WZID00 from WZ_WZXX00 where WZID00 >= 20000 and SFYX00 = 'Y'"
                            " order by WZID00 limit 10 offset 1000"_s);
    while (q.next())
        ids << q.value(0).toString();
    request.keys = u'{' + ids.join(u',') + u'}';
    const LookupStatement st = buildLookupStatement(request, QString(), true);

    const int n = 200;
    std::printf("\npicked-material statement (VW_WZ_WZXZ00 over %lld item rows, 10 keys), %d calls:\n",
                db.scalar(u"select count(*) from WZ_WZXX00"_s).toLongLong(), n);
    for (const auto &[name, plan] : {std::pair {"planned every call", SqlSession::Plan::Once},
                                     std::pair {"prepared once", SqlSession::Plan::Prepared}}) {
        runLookupStatement(db, st, plan);
        std::vector<double> times;
        for (int i = 0; i < n; ++i) {
            const auto start = Clock::now();
            const LookupRows rows = runLookupStatement(db, st, plan);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (rows.rows.size() != ids.size())
                std::printf("  %lld rows instead of %lld\n", qlonglong(rows.rows.size()),
                            qlonglong(ids.size()));
        }
        std::printf("  %-20s median %.3f ms, p95 %.3f ms\n", name, median(times),
                    [&] {
                        std::sort(times.begin(), times.end());
                        return times[times.size() * 95 / 100];
                    }());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (bench::filteredOut(argc, argv, u"QueryWindows"_s))
        return 0;
    try {
        const history::Where where = history::where();
        TfrmDB dm(u"_query_windows_bench"_s);
        QString error;
        if (!dm.dbHis().open(where.main, &error))
            throw std::runtime_error(error.toStdString());
        SqlSession &db = dm.dbHis();
        bench::printLoad();
        std::printf("document query windows of storeroom %lld on the history: %lld posted lines,"
                    " %lld documents\n",
                    history::kMainStore,
                    db.scalar(u"select count(*) from WZ_RCKMX0 where JZJE00 is not null"_s).toLongLong(),
                    db.scalar(u"select count(*) from WZ_RCK000"_s).toLongLong());
        const bool met = measureWindows(db);
        std::printf("query window targets %s\n", met ? "met" : "missed");
        measureYearLines(db);
        measurePickedMaterial(db);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nRun the benchmarks through scripts/bench.sh.\n", e.what());
        return 1;
    }
    return 0;
}
