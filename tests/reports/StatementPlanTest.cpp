// The report statements and document lists whose best plan depends on their values (a
// range of dates, a code pattern that may be "%", an optional filter) are planned for
// their values on every run, however often a session runs them; so are the statements
// of the report routines.
#include "support/TestDatabase.h"

#include "documents/DocumentLists.h"
#include "documents/OutDocumentLists.h"
#include "reports/CrossTabStats.h"
#include "reports/Ledgers.h"
#include "reports/RequisitionReports.h"
#include "reports/StockQueries.h"
#include "stockin/StockInModification.h"
#include "stockin/StockInSummary.h"
#include "stockout/StockOutCorrection.h"

#include <QSqlQuery>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kStore = 101;

class StatementPlanTest : public DbTest
{
};

struct Case
{
    const char *name;
    std::function<DocumentListQuery()> statement;
};

// Each statement as its window builds it with "everything" chosen, run seven times in
// one session: seven plans for the values, none generic.
TEST_F(StatementPlanTest, ValueDependentStatementsArePlannedEveryRun)
{
    const QDate start(2024, 1, 1);
    const QDate end(2024, 12, 31);
    const DocumentListDates dates = ListQueryDates(start, end);
    RequisitionReportFilter everyDepartment;
    everyDepartment.start = u"20240101"_s;
    everyDepartment.end = u"20241231"_s;
    everyDepartment.storeId = kStore;
    StockOutQueryFilter outLines;
    outLines.storeroom = kStore;
    outLines.start = start;
    outLines.end = end;
    StockOutReversalFilter reversals;
    reversals.deptId = kStore;
    reversals.dates = dates;
    reversals.cutOff = u"20240101"_s;
    reversals.confirmedToo = u"Y"_s;
    const Case cases[] = {
        {"科室领用明细报表",
         [&] {
             return RequisitionReportStatement(everyDepartment, false);
         }},
        {"科室领用明细报表 with totals",
         [&] {
             return RequisitionReportStatement(everyDepartment, true);
         }},
        {"journal",
         [&] {
             return JournalRows(kStore, {u"20240101"_s, u"20241231"_s}, {});
         }},
        {"quantity ledger materials",
         [&] {
             return QuantityLedgerMaterials(kStore, u"%"_s, u"Y"_s);
         }},
        {"quantity ledger batches",
         [&] {
             return QuantityLedgerBatches(kStore, u"%"_s);
         }},
        {"continuous print",
         [&] {
             return ContinuousPrintItems(kStore, u"20240101 00:00:00"_s, u"20241231 23:59:59"_s,
                                         u"%"_s);
         }},
        {"shortage",
         [&] {
             return ShortageRows(kStore, {}, {});
         }},
        {"expiry",
         [&] {
             return ExpiryRows(kStore, {}, ExpiryBound::Both, start, end);
         }},
        {"cross-tab stock-outs",
         [&] {
             return CrossTabDetailRows(CrossTabDetailKind::StockOut, kStore, start, end, u"%"_s,
                                       {});
         }},
        {"cross-tab stock-ins",
         [&] {
             return CrossTabDetailRows(CrossTabDetailKind::StockIn, kStore, start, end, u"%"_s, {});
         }},
        {"stock-out lines",
         [&] {
             return StockOutQueryLines(outLines);
         }},
        {"stock-out reversals",
         [&] {
             return StockOutReversalList(reversals);
         }},
        {"stock-in modification",
         [&] {
             return ModificationListQuery(kStore, dates);
         }},
        {"stock-in summary",
         [&] {
             return SummaryDocumentQuery(SummaryList::Paid, kStore, dates, {});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentListQuery q = c.statement();
        EXPECT_TRUE(SqlSession::hasCustomPlans(q.sql));
        for (int run = 0; run < 7; ++run)
            ASSERT_NO_THROW(his().select(q.sql, q.params));
        EXPECT_EQ(PreparedStatementPlans(his(), q.sql), u"0|7"_s);
    }
}

// The report routines that the windows call with a range of dates, a code pattern or an
// optional filter plan their own statements for each call's values (their static
// statements would otherwise go over to generic plans from a session's sixth call on).
// A routine restated without the setting is caught here.
TEST_F(StatementPlanTest, ReportRoutinesPlanForTheirValues)
{
    const QStringList routines {
        u"sp_wz_kslymx"_s,   u"sp_wz_lyfbb"_s,    u"sp_wz_ksfbz0"_s,  u"sp_wz_dhksfb"_s,
        u"sp_wz_dhpmfb"_s,   u"sp_wz_jsmxb0"_s,   u"sp_wz_jsejmx"_s,  u"sp_wz_zjhzb0"_s,
        u"sp_wz_gwkccx1"_s,  u"sp_wz_wzzz00"_s,   u"sp_wz_ksslhzb"_s, u"sp_wz_yjfltj"_s,
        u"sp_wz_ksfllytj"_s, u"sp_wz_ckejfltj"_s, u"sp_wz_ksrkhzb"_s, u"sp_wz_ksthhzb"_s,
    };
    for (const QString &routine : routines) {
        SCOPED_TRACE(routine.toStdString());
        EXPECT_EQ(checkValue(u"select string_agg(c, ',') from pg_proc p, unnest(p.proconfig) c"
                             " where p.proname = ? and c like 'plan_cache_mode=%'"_s,
                             {routine}),
                  u"plan_cache_mode=force_custom_plan"_s);
    }
}

} // namespace
