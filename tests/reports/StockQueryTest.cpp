// The report runner, the posted-movement view and the stock on hand and past-stock
// queries over one material's history, in the database and in their windows.
#include "ReportData.h"

#include "common/db/SqlHelpers.h"
#include "common/session/SessionLoader.h"
#include "components/InputEditBDE.h"
#include "components/LookupSql.h"
#include "documents/ReportRunner.h"
#include "reports/StockQueries.h"
#include "reports/TfrmWZ_WZKCCX.h"
#include "reports/TfrmWZ_gwKCCX.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {

// Builds a fixed history of one material and checks it at three levels: the movement view, the
// report routines and the windows that show them. A routine writes its rows to a report table
// under a new run id and returns that id with a message for the user, and the tests then read the
// rows back by id. After SetUp the third entry of m_batches holds 20 units worth 10.00 and the
// first two are used up, and most expected numbers follow from that. The runner refuses a session
// with open work, so changes a test makes through his() are committed before the next routine
// runs.
class StockQueryTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        makeHistory();
    }

    // Runs a routine that is expected to succeed and puts both of its messages into the failure
    // text. The expectation does not stop the test, so the caller still gets the run. Tests of a
    // refusal call RunReportRoutine directly instead.
    ReportRun run(const QString &routine, const QVariantList &args)
    {
        const ReportRun r = RunReportRoutine(his(), routine, args);
        EXPECT_TRUE(r.succeeded()) << r.userMessage.toStdString() << r.systemMessage.toStdString();
        return r;
    }
};

// Checks the view against the stock table: what the movements of a batch sum to must be what its
// stock row holds, or the past-stock figures could not agree with the current ones.
TEST_F(StockQueryTest, MovementsAddUpToTheStock)
{
    // Per batch, the movements sum to what the batch holds; the reversal nets out.
    EXPECT_EQ(checkRows(u"select y.KCID00, sum(y.YDSL00), sum(y.YDJE00), count(*)"
                        " from VW_WZ_YDMX00 y where y.KCBMBH = 101 group by y.KCID00 order by 1"_s),
              (QStringList {QString::number(m_batches[0]) + u"|0|0.00|2"_s,
                            QString::number(m_batches[1]) + u"|0|0.00|2"_s,
                            QString::number(m_batches[2]) + u"|20|10.00|3"_s}));
    EXPECT_EQ(checkValue(u"select KCZSL0 || '|' || KCZJE0 from WZ_KC0000 where KCID00 = ?"_s,
                         {m_batches[2]}),
              u"20|10.00"_s);
    // Only two kinds of source appear, although the history also holds a reversal: it is listed
    // under one of these kinds, not as a third.
    EXPECT_EQ(checkRows(u"select distinct RCKBMC, WZDMBM, YDLY00 from VW_WZ_YDMX00 order by 3"_s),
              (QStringList {u"领用|1010100001|CK"_s, u"采购入库|1010100001|RK"_s}));
}

// The counts in the name include the three values the routine hands back: four, five or six
// arguments go in, and 4 + 3, 5 + 3 and 6 + 3 make seven, eight and nine.
TEST_F(StockQueryTest, StockOnHandWithSevenEightAndNineArguments)
{
    // By batch: one batch of 20 left; merged: one row of 20; both at the batch's amount.
    const ReportRun split = run(u"SP_WZ_KCCX00"_s, {kStore, u"%"_s, u"%"_s, u"%"_s, u"1"_s});
    // The fifth argument "1" asks for a row per batch, so the batch number P3 is filled. The
    // used-up batches give no row.
    EXPECT_EQ(runRows(split.runId, u"WZDMBM, PH0000, JSSL00, ZJJE00, JSJE00"_s, u"VW_WZ_WZKCCX"_s),
              QStringList {u"1010100001|P3|20|10.00|0.5"_s});
    // Without the fifth argument the routine merges batches, as it does when given "0".
    const ReportRun merged = run(u"SP_WZ_KCCX00"_s, {kStore, u"1%"_s, u"%"_s, u"%"_s});
    EXPECT_EQ(runRows(merged.runId, u"WZMC00, GGXH00, JSSL00, ZJJE00"_s, u"VW_WZ_WZKCCX"_s),
              QStringList {u"一次性使用无菌注射器|5ml带针|20|10.00"_s});
    // The sixth argument selects by validity: the item is valid, so "N" finds nothing and "Y"
    // finds it.
    const ReportRun voided = run(u"SP_WZ_KCCX00"_s, {kStore, u"%"_s, u"%"_s, u"%"_s, u"0"_s, u"N"_s});
    EXPECT_EQ(runRows(voided.runId, u"WZID00"_s), QStringList {});
    const ReportRun valid = run(u"SP_WZ_KCCX00"_s, {kStore, u"%"_s, u"%"_s, u"%"_s, u"0"_s, u"Y"_s});
    EXPECT_EQ(runRows(valid.runId, u"WZID00"_s), QStringList {u"1"_s});
    EXPECT_NE(split.runId, merged.runId);

    // The manufacturer and supplier filters compare whole ids: the batch's maker is 1,
    // its supplier the sender of its stock-in (1).
    for (const auto &[maker, supplier, rows] :
         {std::tuple {u"1"_s, u"%"_s, 1}, std::tuple {u"2"_s, u"%"_s, 0},
          std::tuple {u"%"_s, u"1"_s, 1}, std::tuple {u"%"_s, u"11"_s, 0},
          std::tuple {u"%"_s, u"1%"_s, 0}, std::tuple {u"'_"_s, u"%"_s, 0}}) {
        // A lone "%" means no filter, but inside a longer value it is an ordinary character.
        // Supplier "1" matches while "11" and "1%" do not, and the maker "'_" must neither break
        // the statement nor act as a wildcard.
        const ReportRun r = run(u"SP_WZ_KCCX00"_s, {kStore, u"%"_s, maker, supplier, u"1"_s});
        EXPECT_EQ(runRows(r.runId, u"WZID00"_s).size(), rows) << maker.toStdString() << supplier.toStdString();
    }
}

TEST_F(StockQueryTest, TotalStockCountsWhatIsLentOut)
{
    // Lend 4 of the 20, take 1 back: 15 on hand, 18 in all.
    const qlonglong loan = outDoc(u"23"_s, kWard, {{m_batches[2], u"4"_s}});
    ASSERT_EQ(confirm(loan), QString());
    // A return is entered as a negative quantity on an outgoing document, so confirming it adds 1
    // to the batch.
    const qlonglong back = outDoc(u"29"_s, kWard, {{m_batches[2], u"-1"_s}});
    ASSERT_EQ(confirm(back), QString());
    // The routine gives what is on hand beside the total that includes loans: 20 - 4 + 1 = 17 on
    // hand, 3 still lent, 20 in all.
    const ReportRun r = run(u"SP_WZ_KCCXJY"_s, {kStore, u"%"_s, u"%"_s, u"%"_s});
    EXPECT_EQ(runRows(r.runId, u"JSSL00, ZKC000"_s, u"VW_WZ_WZKCCX"_s), QStringList {u"17|20"_s});
}

TEST_F(StockQueryTest, StockAtPastInstants)
{
    // Each call makes a run of its own for one date and time. The category stays at "1%", and the
    // batches are merged into one row.
    const auto past = [&](const QString &date, const QString &time) {
        const ReportRun r = run(u"SP_WZ_GWKCCX1"_s, {kStore, u"1%"_s, date, time});
        return runRows(r.runId, u"WZMC00, JSSL00, ZJJE00, JSJE00"_s);
    };
    // Before the first movement there is no row at all, rather than a row of zero.
    EXPECT_EQ(past(u"20240229"_s, u"23:59:59"_s), QStringList {});
    EXPECT_EQ(past(u"20240301"_s, u"08:00:00"_s),
              QStringList {u"一次性使用无菌注射器|45|22.50|0.5000"_s});
    EXPECT_EQ(past(u"20240302"_s, u"08:59:59"_s),
              QStringList {u"一次性使用无菌注射器|45|22.50|0.5000"_s});
    // Between 08:59:59 and noon on 2 March the stock falls by 30, from 45 to 15. The price is the
    // amount over the quantity, 7.50 / 15 = 0.5000.
    EXPECT_EQ(past(u"20240302"_s, u"12:00:00"_s),
              QStringList {u"一次性使用无菌注射器|15|7.50|0.5000"_s});
    // By this instant 5 units have been added again, which gives the 20 that the batch holds now.
    EXPECT_EQ(past(u"20240303"_s, u"10:00:00"_s),
              QStringList {u"一次性使用无菌注射器|20|10.00|0.5000"_s});
    // An instant after the last movement gives the current stock, so the past and present queries
    // meet.
    EXPECT_EQ(past(u"20991231"_s, u"00:00:00"_s),
              QStringList {u"一次性使用无菌注射器|20|10.00|0.5000"_s});
    // Another category holds nothing.
    const ReportRun other = run(u"SP_WZ_GWKCCX1"_s, {kStore, u"2%"_s, u"20240303"_s, u"12:00:00"_s});
    EXPECT_EQ(runRows(other.runId, u"WZID00"_s), QStringList {});
    // A date that is none is the user's message, nothing written.
    const ReportRun bad = RunReportRoutine(his(), u"SP_WZ_GWKCCX1"_s,
                                           {kStore, u"%"_s, u"20240230"_s, u"12:00:00"_s});
    // 30 February has the right form but is no calendar date. The refusal comes back as a message
    // in the run, not as an exception.
    EXPECT_EQ(bad.userMessage, u"库存日期无效！"_s);
}

TEST_F(StockQueryTest, RunnerReadsRunsInOrderAndTreatsBlanksAsSuccess)
{
    // A routine of the test: rows written out of order, and the message it is given.
    his().exec(u"create function SP_WZ_TEST00(p_msg text, out AD_ID0000 bigint,"
               " out AS_YHMSG0 text, out AS_SYSMSG text) language plpgsql as $$"
               " begin AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');"
               " insert into WZ_TEMP00 (TJID00, TJPX00, WZMC00) values"
               " (AD_ID0000, 3, 'c'), (AD_ID0000, 1, 'a'), (AD_ID0000, 2, 'b');"
               " AS_YHMSG0 := p_msg; AS_SYSMSG := 'detail'; end $$"_s);
    his().commit();
    // A message of blanks alone counts as no message, so this run succeeds.
    const ReportRun blank = RunReportRoutine(his(), u"SP_WZ_TEST00"_s, {u"   "_s});
    EXPECT_TRUE(blank.succeeded());
    // The runner ends its own transaction. Otherwise the next run in this session would be refused
    // as having open work.
    EXPECT_FALSE(his().inTransaction());
    // The rows went in with the order numbers 3, 1, 2, so reading a, b, c shows that the statement
    // sorts by them and not by insertion.
    QSqlQuery q = check().select(ReportRowsStatement(u"WZ_TEMP00"_s, u"WZMC00"_s), {blank.runId});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    EXPECT_EQ(names, (QStringList {u"a"_s, u"b"_s, u"c"_s}));

    // A failed run still carries its run id, so an id other than 0 is no sign of success;
    // succeeded() goes by the message.
    const ReportRun failed = RunReportRoutine(his(), u"SP_WZ_TEST00"_s, {u" 没有数据 "_s});
    EXPECT_FALSE(failed.succeeded());
    EXPECT_NE(failed.runId, 0);
    // ReportRunShown tells the user about a failed run and returns false, so a window can stop
    // there. The text appears without its surrounding blanks.
    EXPECT_FALSE(ReportRunShown(failed));
    EXPECT_EQ(scripted().last().caption, u"操作失败"_s);
    EXPECT_EQ(scripted().last().text, u"没有数据"_s);
    EXPECT_TRUE(ReportRunShown(blank));

    // Names outside the rules and open work of the session are refused.
    EXPECT_THROW(RunReportRoutine(his(), u"SP_WZ_TEST00(1);drop"_s, {}), DbError);
    EXPECT_THROW(ReportRowsStatement(u"WZ_TEMP00 t, XT_DBMS00"_s), DbError);
    // Even a plain select opens a transaction, which is enough for the runner to refuse the
    // session. The rollback below closes it again.
    his().exec(u"select 1"_s);
    EXPECT_THROW(RunReportRoutine(his(), u"SP_WZ_TEST00"_s, {u""_s}), DbError);
    his().rollback();
}

// Two sessions write to the report table at overlapping times, and neither may read or remove the
// other's rows.
TEST_F(StockQueryTest, RunsOfTwoWorkstationsStayApart)
{
    // The other storeroom gets a different item and quantity, 3 of item 5, so that rows from the
    // wrong run would show at once.
    batch(5, u"3"_s, u"24.00"_s, u"Q1"_s, kOtherStore);
    SqlSession other(u"report-other"_s);
    ASSERT_TRUE(other.open(m_db->mainParams()));
    // The second workstation's call waits with its run uncommitted while the first runs.
    other.begin();
    // The routine is called directly rather than through the runner, which would end the
    // transaction. This way the run stays uncommitted while the other session takes its own id.
    QSqlQuery pending = other.exec(u"select * from SP_WZ_KCCX00(?, '%', '%', '%', '1')"_s, {kOtherStore});
    ASSERT_TRUE(pending.next());
    const qlonglong otherRun = pending.value(0).toLongLong();
    const ReportRun mine = RunReportRoutine(his(), u"SP_WZ_KCCX00"_s,
                                            {kStore, u"%"_s, u"%"_s, u"%"_s, u"1"_s});
    // Only after this commit can another session see the second run's rows, so it has to come
    // before they are read.
    other.commit();
    EXPECT_NE(mine.runId, otherRun);
    EXPECT_EQ(runRows(mine.runId, u"WZID00, JSSL00"_s), QStringList {u"1|20"_s});
    EXPECT_EQ(runRows(otherRun, u"WZID00, JSSL00"_s), QStringList {u"5|3"_s});

    // Another workstation starting the program purges only runs older than a day.
    PurgeReportTable();
    EXPECT_EQ(runRows(mine.runId, u"WZID00, JSSL00"_s), QStringList {u"1|20"_s});
}

TEST_F(StockQueryTest, StockOnHandWindow)
{
    auto *w = open<TfrmWZ_WZKCCX>(u"frmWZ_WZKCCX"_s);
    ASSERT_NE(w, nullptr);
    WzDataGrid *grid = w->grid();
    ASSERT_EQ(grid->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(grid, 0, u"PH0000"_s), u"P3"_s);
    EXPECT_EQ(shown(grid, 0, u"JSSL00"_s), u"20"_s);
    EXPECT_EQ(shown(grid, 0, u"ZJJE00"_s), u"10.00"_s);
    EXPECT_EQ(shown(grid, 0, u"WZDMBM"_s), u"1010100001"_s);
    // The column for the total with loans exists in this grid but stays hidden.
    EXPECT_FALSE(grid->isGridColumnVisible(FindGridColumn(*grid, u"ZKC000"_s)));

    // Unticked: the batches of the item merged, the batch number empty.
    const qint64 first = w->runId();
    child<QCheckBox>(w, u"ChkPH"_s)->click();
    QApplication::processEvents();
    // A new run id shows that the tick box made the window run the routine again, not just regroup
    // the rows it had.
    EXPECT_NE(w->runId(), first);
    ASSERT_EQ(grid->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(grid, 0, u"PH0000"_s), QString());
    EXPECT_EQ(shown(grid, 0, u"JSSL00"_s), u"20"_s);

    // A category without stock shows nothing; "<全部>" of the maker sends "%".
    auto *category = child<TExpandComboBox>(w, u"ECmb_WZSX"_s);
    category->setCurrentIndex(category->Values().indexOf(u"2"_s));
    QApplication::processEvents();
    EXPECT_EQ(grid->gridModel()->rowCount(), 0);
    // The window turns the chosen category into a code prefix: the value "2" becomes "2%".
    EXPECT_EQ(w->currentChoice().prefix, u"2%"_s);
    EXPECT_EQ(w->currentChoice().manufacturer, u"%"_s);
    // The last entry lifts the category filter: the stock row returns, and the second box is left
    // with a single entry.
    category->setCurrentIndex(category->count() - 1);
    auto *second = child<TExpandComboBox>(w, u"ECmb_EJLB"_s);
    EXPECT_EQ(second->count(), 1);
    EXPECT_EQ(grid->gridModel()->rowCount(), 1);
}

// A refused refresh must leave the window as it was, with the old rows still matching the run id
// it keeps.
TEST_F(StockQueryTest, StockOnHandWindowKeepsRowsWhenTheRoutineRefuses)
{
    auto *w = open<TfrmWZ_WZKCCX>(u"frmWZ_WZKCCX"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->grid()->gridModel()->rowCount(), 1);
    const qint64 shownRun = w->runId();
    // The replacement needs the same argument types, or PostgreSQL would add a second function
    // beside the first, and it must keep the defaults, which create or replace may not remove. It
    // returns run id 0 with a message, so a window that took over the id regardless would lose its
    // rows.
    his().exec(u"create or replace function SP_WZ_KCCX00(AS_KSBH00 bigint, AS_WZLX00 text,"
               " AS_CJID00 text, AS_GHDWID text, AS_QFPH00 text default '0',"
               " AS_SFYX00 text default null, out AD_ID0000 bigint, out AS_YHMSG0 text,"
               " out AS_SYSMSG text) language sql as $$ select 0::bigint, '统计失败', 'why' $$"_s);
    his().commit();
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(scripted().last().caption, u"操作失败"_s);
    EXPECT_EQ(scripted().last().text, u"统计失败"_s);
    EXPECT_EQ(w->runId(), shownRun);
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 1);
}

TEST_F(StockQueryTest, RunIdsPastDoublePrecision)
{
    // 2^53 + 1 is no double: a window keeping its run as one would read run 2^53.
    his().exec(u"select setval('SQ_WZ_TEMP00_TJID00', 9007199254740992)"_s);
    his().commit();
    auto *w = open<TfrmWZ_WZKCCX>(u"frmWZ_WZKCCX"_s);
    ASSERT_NE(w, nullptr);
    // The sequence stands at 2^53, so the next value is 2^53 + 1, and opening the window has used
    // exactly one. The refresh below takes one more.
    EXPECT_EQ(w->runId(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 1);
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(w->runId(), Q_INT64_C(9007199254740994));
    // The id alone could be right while the rows are looked up by a rounded one, so the row count
    // is checked as well.
    EXPECT_EQ(w->grid()->gridModel()->rowCount(), 1);
}

// Typed text must match literally. "%" or "_" taken as a wildcard would list every entry, and a
// bare quote would break the statement. No name in the data contains these characters, so no row
// may come back.
TEST_F(StockQueryTest, LookupTextIsNoPattern)
{
    auto *w = open<TfrmWZ_WZKCCX>(u"frmWZ_WZKCCX"_s);
    ASSERT_NE(w, nullptr);
    for (const QString &name : {u"IedtGHDW"_s, u"IedtSCCJ"_s}) {
        auto *lookup = child<TInputEditBDE>(w, name);
        for (const QString &typed : {u"'"_s, u"%"_s, u"_"_s, u"测试'%_"_s}) {
            // Covers the statement the box builds itself and the shared builder with its last
            // argument both ways, since each could treat the text differently.
            for (const LookupStatement &st :
                 {lookup->BuildLookupSQL(typed),
                  buildLookupStatement(lookup->lookupRequest(), typed, true),
                  buildLookupStatement(lookup->lookupRequest(), typed, false)}) {
                ASSERT_TRUE(st.isValid()) << st.error.toStdString();
                QSqlQuery q = his().select(st.sql, st.params);
                EXPECT_FALSE(q.next()) << name.toStdString() << typed.toStdString();
            }
        }
    }
}

TEST_F(StockQueryTest, PastStockWindow)
{
    auto *w = open<TfrmWZ_gwKCCX>(u"frmWZ_GWKCCX"_s);
    ASSERT_NE(w, nullptr);
    WzDataGrid *grid = w->grid();
    ASSERT_EQ(grid->gridModel()->rowCount(), 1);
    EXPECT_EQ(shown(grid, 0, u"JSSL00"_s), u"20"_s);

    // A new date waits for 刷新(&R).
    w->dateEdit()->setDate(QDate(2024, 3, 2));
    w->timeEdit()->setTime(QTime(12, 0, 0));
    // Gives a queued refresh the chance to run, so the unchanged 20 below shows that editing the
    // date and time starts none.
    QApplication::processEvents();
    EXPECT_EQ(shown(grid, 0, u"JSSL00"_s), u"20"_s);
    click(w, u"TBtnRefresh"_s);
    EXPECT_EQ(shown(grid, 0, u"JSSL00"_s), u"15"_s);
    EXPECT_EQ(shown(grid, 0, u"ZJJE00"_s), u"7.50"_s);
    // The footer under the name column shows 1, in line with the single row listed.
    EXPECT_EQ(grid->gridModel()->footerText(grid->logicalColumn(FindGridColumn(*grid, u"WZMC00"_s))), u"1"_s);
}

TEST_F(StockQueryTest, PriceAdjustmentsMoveTheAmountAtTheirInstant)
{
    // The batch of 20 at 0.50 each adjusted to 0.60 on 4 March: 2.00 more, no quantity.
    his().exec(u"insert into WZ_PCTJ00 (TJLSH0, TJDH00, KCBMBH, ZT0000) values (5001, 'TJ5001', ?, '0')"_s,
               {kStore});
    // The figures agree with each other: 50 for a package of 100 is the old 0.5 a unit and 60 is
    // the new 0.6, so 20 units gain 20 x 0.1 = 2.00.
    his().exec(u"insert into WZ_PCTJMX (TJLSH0, KCID00, WZID00, WZMC00, KCSL00, ZHL000, BZDJ00,"
               " CGJ000, XBZDJ0, XCGJ00, XCKPFJ, XCKLSJ)"
               " values (5001, ?, 1, '一次性使用无菌注射器', 20, 100, 50, 0.5, 60, 0.6, 0.6, 0.66)"_s,
               {m_batches[2]});
    // The routine reports failure through its first column, so an empty text means the adjustment
    // was confirmed. The second column goes into the failure output.
    QSqlQuery q = his().exec(u"select P_YHMSG0, P_SYSMSG from SP_WZ_PCTJQR(5001, ?, ?)"_s, {kClerk, kStore});
    ASSERT_TRUE(q.next());
    ASSERT_EQ(q.value(0).toString(), QString()) << q.value(1).toString().toStdString();
    // Sets the time of confirmation to a fixed instant, so that the queries below can ask just
    // before it and exactly at it.
    his().exec(u"update WZ_PCTJ00 set QRRQ00 = '20240304', QRSJ00 = '09:00:00' where TJLSH0 = 5001"_s);
    his().commit();
    EXPECT_EQ(stock(m_batches[2]), u"20|12.00"_s);

    // In the movement view an adjustment is a row with quantity 0 and only an amount. The sum over
    // the batch then still equals its stock row: 20 units, 10.00 + 2.00 = 12.00.
    EXPECT_EQ(checkRows(u"select YDLY00, YDSL00, YDJE00, RCKDH0 from VW_WZ_YDMX00 where RCKID0 = 5001"_s),
              QStringList {u"TJ|0|2.00|TJ5001"_s});
    EXPECT_EQ(checkValue(u"select sum(YDSL00) || '|' || sum(YDJE00) from VW_WZ_YDMX00 where KCID00 = ?"_s,
                         {m_batches[2]}),
              u"20|12.00"_s);
    const auto past = [&](const QString &date, const QString &time) {
        const ReportRun r = run(u"SP_WZ_GWKCCX1"_s, {kStore, u"%"_s, date, time});
        return runRows(r.runId, u"JSSL00, ZJJE00, JSJE00"_s);
    };
    // The instant itself is included: one second earlier the old amount holds, and at 09:00:00 the
    // new one does, with 12.00 / 20 = 0.6000.
    EXPECT_EQ(past(u"20240304"_s, u"08:59:59"_s), QStringList {u"20|10.00|0.5000"_s});
    EXPECT_EQ(past(u"20240304"_s, u"09:00:00"_s), QStringList {u"20|12.00|0.6000"_s});
    // A price with more places than it was typed with shows at most 4.
    const ReportRun now = run(u"SP_WZ_KCCX00"_s, {kStore, u"%"_s, u"%"_s, u"%"_s, u"1"_s});
    EXPECT_EQ(runRows(now.runId, u"JSSL00, ZJJE00, JSJE00"_s), QStringList {u"20|12.00|0.6"_s});
}

// Two batches of one item row at different prices: by batch each row keeps its batch's
// price, merged the row sums both and takes the price its amount makes. The supplier is
// compared as the whole id it is written as.
TEST_F(StockQueryTest, StockOnHandBatchesApartAndMerged)
{
    StockReceipt dearer;
    dearer.units = u"10"_s;
    dearer.amount = u"8.00"_s;
    dearer.batch = u"Q1"_s;
    // The receipt takes a price per package, so the 0.8 a unit is multiplied by the item's package
    // size. That agrees with 8.00 for 10 units, and trim_scale drops trailing zeros.
    dearer.packagePrice = checkValue(u"select trim_scale(0.8 * BZBHSL) from WZ_WZXX00 where WZID00 = 1"_s);
    receiveStock(his(), dearer);
    his().commit();

    const ReportRun split = run(u"SP_WZ_KCCX00"_s, {kStore, u"%"_s, u"%"_s, u"%"_s, u"1"_s});
    EXPECT_EQ(runRows(split.runId, u"PH0000, JSSL00, ZJJE00, JSJE00"_s),
              (QStringList {u"P3|20|10.00|0.5"_s, u"Q1|10|8.00|0.8"_s}));
    const ReportRun merged = run(u"SP_WZ_KCCX00"_s, {kStore, u"%"_s, u"%"_s, u"%"_s, u"0"_s});
    // Merged, the price is worked out anew: (10.00 + 8.00) / (20 + 10) = 0.6000, which is neither
    // batch's own. The merged row has no batch number, hence the coalesce.
    EXPECT_EQ(runRows(merged.runId, u"coalesce(PH0000, '-'), JSSL00, ZJJE00, JSJE00"_s),
              QStringList {u"-|30|18.00|0.6000"_s});

    for (const auto &[supplier, rows] :
         {std::pair {u"1"_s, 2}, std::pair {u"01"_s, 0}, std::pair {u"+1"_s, 0},
          std::pair {u"99999999999999999999999"_s, 0}, std::pair {u"x'1"_s, 0}}) {
        // "01" and "+1" equal 1 as numbers but not as text, so they find nothing. The long run of
        // nines is beyond a bigint and "x'1" is no number; both must give an empty list rather
        // than a database error.
        const ReportRun r = run(u"SP_WZ_KCCX00"_s, {kStore, u"%"_s, u"%"_s, supplier, u"1"_s});
        EXPECT_EQ(runRows(r.runId, u"WZID00"_s).size(), rows) << supplier.toStdString();
    }
}

} // namespace
