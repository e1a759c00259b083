// Count sheets of the storeroom: the snapshot they start from, count entry, saving in
// package units, confirmation without stock movement, the guards against another
// workstation, the stocktake state and the summary routine.

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/text/AmountRounding.h"
#include "printing/BandedLayout.h"
#include "printing/PdfText.h"
#include "stocktake/CountSheets.h"
#include "stocktake/StocktakePrints.h"
#include "support/LedgerCheck.h"
#include "support/TestDatabase.h"
#include "support/TestText.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Storeroom 101 owns the sheets here; the tests use 102 as a foreign storeroom and 8802 as a
// second confirming clerk, so these two values must stay different from those.
constexpr qlonglong kStore = 101;
constexpr qlonglong kClerk = 8801;

// Gauze (item row 3, measuring unit 片) packed 12 to a package: 7 units in stock at 1.20
// a unit (14.40 a package).
class CountSheetTest : public DbTest
{
protected:
    // The figures fit together: 14.40 a package divided by 12 is 1.20 a unit, and 7 units at 1.20
    // make the 8.40 received. Change one and the expected amounts further down change too. The
    // commit makes the stock visible to the other sessions.
    void SetUp() override
    {
        DbTest::SetUp();
        his().exec(u"update WZ_WZXX00 set BZBHSL = 12, RKDJ00 = 14.40 where WZID00 = 3"_s);
        receiveStock(his(), {kStore, 3, u"7"_s, u"8.40"_s});
        his().commit();
    }

    // The ledger is checked after each test, whatever the test did to sheets or stock, and before
    // the base class takes its fixture down.
    void TearDown() override
    {
        EXPECT_TRUE(LedgerHolds(check()));
        DbTest::TearDown();
    }

    // Rows of a committed read, each row's values joined by '|' ("" for NULL).
    QStringList checkRows(const QString &sql, const QVariantList &params = {})
    {
        // The read goes through the check session, so a row that the session under test has not
        // committed does not appear here.
        QSqlQuery q = check().select(sql, params);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QString() : q.value(i).toString());
            rows << values.join(u'|');
        }
        // Without a matching row the list is empty; callers take value(0), which then gives an
        // empty string and a failed comparison instead of an index out of range.
        return rows;
    }

    // The prefix "1" and the false flag narrow the snapshot to materials in stock whose code
    // starts so, which is the gauze here. The rollback ends the read's transaction, so that a
    // later step on the same session starts afresh.
    QList<CountLine> gauze()
    {
        QList<CountLine> lines = ReadStockSnapshot(his(), kStore, u"1"_s, false);
        his().rollback();
        return lines;
    }

    // SWS000|YKS000|SWJE00|YKJE00|SWSBZ0|YKSBZ0 of the sheet's lines.
    QStringList stored(qint64 sheet)
    {
        // trim_scale drops trailing zeros so that quantities compare as "30" whatever scale the
        // column has; the amounts keep theirs. Ordering by PDMXID makes value(0) the first line
        // saved.
        return checkRows(u"select trim_scale(SWS000), trim_scale(YKS000), SWJE00, YKJE00, SWSBZ0, YKSBZ0"
                         "  from VW_WZ_PDMX00 where PDID00 = ? order by PDMXID"_s,
                         {sheet});
    }

    // Quantity and amount are summed over the whole stock table, so a movement in another
    // storeroom would show up as well.
    QString stock() { return checkValue(u"select sum(KCZSL0) || '/' || sum(KCZJE0) from WZ_KC0000"_s); }
};

// The snapshot must give the books in packages without losing units, and start the count at the
// book quantity, so that a line nobody touches shows no difference.
TEST_F(CountSheetTest, SnapshotStartsAtTheBook)
{
    const QList<CountLine> lines = gauze();
    ASSERT_EQ(lines.size(), 1);
    const CountLine &l = lines[0];
    EXPECT_EQ(l.wzid, 3);
    EXPECT_EQ(l.ZMS000, u"7"_s);
    // 7 units of 12 are 0.58333... packages. A book quantity cut to 0.58 would come back as 6.96
    // units, so the field has to carry the long fraction.
    EXPECT_EQ(DecimalOrZero(l.bookPackages) * 12, 7);
    EXPECT_EQ(DecimalOrZero(l.packagePrice), DecimalOrZero(u"14.4"_s));
    EXPECT_EQ(DecimalOrZero(l.counted), DecimalOrZero(l.bookPackages));
    EXPECT_EQ(DecimalOrZero(l.YKJE00), 0);
    // A prefix is matched literally; the dictionary view adds valid materials without
    // stock that the storeroom keeps.
    EXPECT_TRUE(ReadStockSnapshot(his(), kStore, u"%"_s, false).isEmpty());
    // Dictionary row 3 belongs to item row 4, which has no stock; giving it this storeroom lets
    // the dictionary view offer it. The update stays uncommitted: the same session sees it, and
    // the rollback below takes it back.
    his().exec(u"update BM_WZDM00 set KFBMBH = ? where WZDMID = 3"_s, {kStore});
    const QList<CountLine> dictionary = ReadStockSnapshot(his(), kStore, {}, true);
    his().rollback();
    QList<qint64> ids;
    for (const CountLine &d : dictionary)
        ids << d.wzid;
    // Item 3 comes from the stock and item 4 from the dictionary, so the wider view has to add to
    // the stock lines, not replace them.
    EXPECT_TRUE(ids.contains(3));
    EXPECT_TRUE(ids.contains(4));
}

// EnterCount is exercised on a line built by hand, without the database, so that the amounts fall
// exactly on rounding ties. 2 packages at 0.37 give the book amount 0.74.
TEST_F(CountSheetTest, CountEntryRoundsAndRefusesText)
{
    CountLine l;
    l.bookPackages = u"2"_s;
    l.packagePrice = u"0.37"_s;
    l.packageRetail = u"0.37"_s;
    l.ZMJE00 = u"0.74"_s;
    l.ZMJE01 = u"0.74"_s;
    QString message;
    ASSERT_TRUE(EnterCount(l, u"2.5"_s, 2, &message));
    // Counted 2.5 against 2 leaves 0.5 packages, and 0.5 x 0.37 is 0.185, a tie that goes up to
    // 0.19. The counted amount agrees with book plus difference: 0.74 + 0.19 = 0.93.
    EXPECT_EQ(l.YKJE00, u"0.19"_s); // 0.185
    EXPECT_EQ(l.SWJE00, u"0.93"_s);
    EXPECT_EQ(l.differencePackages, u"0.5"_s);
    ASSERT_TRUE(EnterCount(l, u"1.5"_s, 2, &message));
    // The negative tie goes towards positive infinity, to -0.18 and not -0.19. Rounding away from
    // zero would break this line and the counted amount, 0.74 - 0.18 = 0.56.
    EXPECT_EQ(l.YKJE00, u"-0.18"_s); // -0.185
    EXPECT_EQ(l.SWJE00, u"0.56"_s);
    // Quantities follow another rule than amounts: the difference of 0.125 becomes 0.12, where the
    // rule for amounts would give 0.13. The two must not share one rounding routine.
    ASSERT_TRUE(EnterCount(l, u"2.125"_s, 2, &message));
    EXPECT_EQ(l.differencePackages, u"0.12"_s); // ties to even
    // "1e3" is a number to the usual string conversions, yet it is refused like plain text. A
    // refusal has to leave the line as the last accepted count made it, here 2.125.
    for (const QString &bad : {u"abc"_s, u"1e3"_s}) {
        const CountLine before = l;
        EXPECT_FALSE(EnterCount(l, bad, 2, &message));
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(l.counted, before.counted);
        EXPECT_EQ(l.YKJE00, before.YKJE00);
    }
    // Emptying the cell counts as 0.
    ASSERT_TRUE(EnterCount(l, {}, 2, &message));
    // The whole book quantity is missing: (0 - 2) x 0.37 = -0.74. The counted amount is written
    // with its two decimals, "0.00", not as an empty text.
    EXPECT_EQ(l.YKJE00, u"-0.74"_s);
    EXPECT_EQ(l.SWJE00, u"0.00"_s);
}

// One sheet goes through its whole life: created, read back, corrected, saved again untouched,
// confirmed and then refused further changes. The steps build on each other, so their order
// matters.
TEST_F(CountSheetTest, SavedInMeasuringUnitsConfirmedWithoutMovingStock)
{
    // Taken before the sheet exists, so the later comparison covers creating and saving as well as
    // confirming.
    const QString before = stock();
    QList<CountLine> lines = gauze();
    QString message;
    // 2.5 packages of 12: 30 units.
    ASSERT_TRUE(EnterCount(lines[0], u"2.5"_s, 2, &message));
    // Both kinds of quote in the remark would break a statement put together from text; the remark
    // must come back character for character.
    lines[0].BZ0000 = u"破损\"O'Neil\""_s;
    const qint64 sheet = CreateCountSheet(his(), kStore, kClerk, u"卫生材料"_s, lines);
    // The first two fields are the counted units and the difference: 2.5 x 12 = 30, and 30 - 7 =
    // 23. No commit is issued here, so the check relies on CreateCountSheet having committed.
    EXPECT_EQ(stored(sheet).value(0).section(u'|', 0, 1), u"30|23"_s);
    EXPECT_EQ(checkValue(u"select BZ0000 from WZ_PDMX00 where PDID00 = ?"_s, {sheet}),
              u"破损\"O'Neil\""_s);
    // PDBZ00 is "0" while the sheet is open and turns to "1" on confirmation. The category text
    // given at creation is joined to it.
    EXPECT_EQ(checkValue(u"select PDBZ00 || WZSXMC from VW_WZ_PD0000 where PDID00 = ?"_s, {sheet}),
              u"0卫生材料"_s);

    // Book 7 units, counted 1 package: the difference is 5 units, not 0.42 x 12 rounded.
    QList<CountLine> again = ReadSheetLines(his(), sheet);
    his().rollback();
    // The count is typed in packages again and stored in units: 1 x 12 = 12 counted, 12 - 7 = 5
    // over. Going through the displayed 0.42 would give 5.04.
    ASSERT_TRUE(EnterCount(again[0], u"1"_s, 2, &message));
    ASSERT_TRUE(SaveCountSheet(his(), sheet, kStore, again));
    // These stored texts are the baseline for the save without typing that follows; repeated
    // conversion between packages and units must not let them drift.
    const QStringList once = stored(sheet);
    EXPECT_EQ(once.value(0).section(u'|', 0, 1), u"12|5"_s);
    // A save of what was read, nothing typed, changes nothing.
    QList<CountLine> untouched = ReadSheetLines(his(), sheet);
    his().rollback();
    ASSERT_TRUE(SaveCountSheet(his(), sheet, kStore, untouched));
    EXPECT_EQ(stored(sheet), once);

    ASSERT_TRUE(ConfirmCountSheet(his(), sheet, kStore, kClerk, u"月末盘点"_s));
    // The header's total is compared with the sum over the stored lines, not with a fixed number.
    // The gauze alone makes it 5 x 1.20 = 6.00.
    EXPECT_EQ(checkValue(u"select PDBZ00 || '|' || YKJE00 || '|' || BZ0000 || '|' || QRRBH0"
                         "  from WZ_PD0000 where PDID00 = ?"_s,
                         {sheet}),
              u"1|"_s + checkValue(u"select sum(YKJE00) from WZ_PDMX00 where PDID00 = ?"_s, {sheet})
                  + u"|月末盘点|8801"_s);
    // Confirming records the result of the count but books nothing: quantity and amount in stock
    // equal those from before the sheet.
    EXPECT_EQ(stock(), before);
    // Confirmed is final, for the windows and in the database.
    EXPECT_FALSE(SaveCountSheet(his(), sheet, kStore, again));
    EXPECT_FALSE(DeleteCountSheet(his(), sheet, kStore));
    // This bypasses the sheet routines and deletes by plain SQL, so the refusal has to come from
    // the database itself, as an exception and not as a false return.
    EXPECT_THROW(his().exec(u"delete from WZ_PDMX00 where PDID00 = ?"_s, {sheet}), DbError);
    // PostgreSQL accepts no further statements in a transaction after an error until it is rolled
    // back.
    his().rollback();
}

// A sum over no rows is NULL in SQL. The confirmation must still store 0 as the total, or the
// header would have no amount.
TEST_F(CountSheetTest, EmptySheetConfirmsWithZero)
{
    const qint64 sheet = CreateCountSheet(his(), kStore, kClerk, u"<全部>"_s, {});
    // The sheet number alone is not enough: the storeroom has to match too. The refusal must leave
    // the sheet open, since the next line confirms it.
    EXPECT_FALSE(ConfirmCountSheet(his(), sheet, 102, kClerk, {})); // another storeroom's
    ASSERT_TRUE(ConfirmCountSheet(his(), sheet, kStore, kClerk, {}));
    EXPECT_EQ(checkValue(u"select YKJE00 from WZ_PD0000 where PDID00 = ?"_s, {sheet}), u"0"_s);
}

// The lines are read while the sheet is still open and used after someone else has confirmed it,
// the way a window left standing would do it.
TEST_F(CountSheetTest, AnotherWorkstationConfirmedFirst)
{
    const qint64 sheet = CreateCountSheet(his(), kStore, kClerk, u"<全部>"_s, gauze());
    QList<CountLine> lines = ReadSheetLines(his(), sheet);
    his().rollback();
    // The second session has its own connection name and plays the other workstation with its own
    // transaction.
    SqlSession other(u"other_"_s + m_db->name());
    QString error;
    ASSERT_TRUE(other.open(m_db->mainParams(), &error)) << utf8(error);
    ASSERT_TRUE(ConfirmCountSheet(other, sheet, kStore, 8802, {}));
    QString message;
    // Typing a count works on the lines in memory and knows nothing of the confirmation; the
    // conflict shows up at the save.
    ASSERT_TRUE(EnterCount(lines[0], u"0"_s, 2, &message));
    // Save, delete and a second confirmation report the conflict by returning false. None of them
    // may overwrite the first confirmer, 8802, or remove the stored line, as the two checks below
    // show.
    EXPECT_FALSE(SaveCountSheet(his(), sheet, kStore, lines));
    EXPECT_FALSE(DeleteCountSheet(his(), sheet, kStore));
    EXPECT_FALSE(ConfirmCountSheet(his(), sheet, kStore, kClerk, {}));
    EXPECT_EQ(checkValue(u"select QRRBH0 from WZ_PD0000 where PDID00 = ?"_s, {sheet}), u"8802"_s);
    EXPECT_EQ(checkCount(u"WZ_PDMX00"_s, u"PDID00 = ?"_s, {sheet}), 1);
    // An open sheet deletes with its lines.
    const qint64 open = CreateCountSheet(his(), kStore, kClerk, u"<全部>"_s, gauze());
    // The storeroom's open sheet can be deleted although a confirmed one exists beside it; the
    // guard looks at the sheet concerned.
    ASSERT_TRUE(DeleteCountSheet(his(), open, kStore));
    EXPECT_EQ(checkCount(u"WZ_PDMX00"_s, u"PDID00 = ?"_s, {open}), 0);
}

// The state lives in the database, not in the session, so two sessions switching it get different
// answers: the first performs the change, the second learns that it was already made.
TEST_F(CountSheetTest, StocktakeStateSwitchedOnceFromTwoWorkstations)
{
    SqlSession other(u"other_"_s + m_db->name());
    QString error;
    ASSERT_TRUE(other.open(m_db->mainParams(), &error)) << utf8(error);
    EXPECT_EQ(SwitchStocktake(his(), kStore, true), StocktakeSwitch::Started);
    // The second session sees the state at once, which requires the first switch to have been
    // committed inside the routine.
    EXPECT_EQ(SwitchStocktake(other, kStore, true), StocktakeSwitch::AlreadyStarted);
    EXPECT_TRUE(IsStocktaking(his(), kStore));
    his().rollback();
    // No requisition reaches a storeroom being counted.
    EXPECT_THROW(his().exec(u"insert into WZ_QLD000 (KSQLBZ, CKBMBH, QLBMBH) values ('1', ?, 201)"_s,
                            {kStore}),
                 DbError);
    // The refused insert has left the transaction in its failed state; without this rollback the
    // next statement would fail for that reason alone.
    his().rollback();
    // An open total stocktake keeps the state on.
    his().exec(u"insert into WZ_PD0000 (PDID00, PDBMBH, PDLX00) values (nextval('SQ_WZ_PD0000_PDID00'), ?, '1')"_s,
               {kStore});
    // The other session can see the open total stocktake only once it is committed.
    his().commit();
    EXPECT_EQ(SwitchStocktake(other, kStore, false), StocktakeSwitch::OpenTotalStocktake);
    EXPECT_FALSE(StocktakeSwitchMessage(StocktakeSwitch::OpenTotalStocktake).isEmpty());
    // With the blocking sheet gone the same call succeeds, which shows that the refusal above came
    // from that sheet and had not changed the state.
    his().exec(u"delete from WZ_PD0000 where PDLX00 = '1'"_s);
    his().commit();
    EXPECT_EQ(SwitchStocktake(other, kStore, false), StocktakeSwitch::Ended);
    EXPECT_EQ(SwitchStocktake(his(), kStore, false), StocktakeSwitch::AlreadyEnded);
    EXPECT_FALSE(IsStocktaking(his(), kStore));
    his().rollback();
}

// The summary routine writes its rows to a table and returns the key to them, so the test reads
// its result in two steps: first the returned row, then the rows stored under that key.
TEST_F(CountSheetTest, SummaryByCategoryAddsUp)
{
    receiveStock(his(), {kStore, 5, u"10"_s, u"80.00"_s});
    his().commit();
    QList<CountLine> lines = ReadStockSnapshot(his(), kStore, {}, false);
    his().rollback();
    ASSERT_EQ(lines.size(), 2);
    QString message;
    // The gauze gains 5 units, 6.00. The second material has 10 units at 8.00 on the books and 8
    // counted, a loss of 16.00. One line each way fills both amount columns.
    ASSERT_TRUE(EnterCount(lines[0], u"1"_s, 2, &message));
    ASSERT_TRUE(EnterCount(lines[1], u"8"_s, 2, &message));
    // The categories are set by hand and differ, so that the two lines fall into two groups.
    lines[0].WZSXMC = u"卫生材料"_s;
    lines[1].WZSXMC = u"医疗器械"_s;
    const qint64 sheet = CreateCountSheet(his(), kStore, kClerk, u"<全部>"_s, lines);
    QSqlQuery run = his().exec(u"select * from SP_WZ_PDHZDY(?)"_s, {sheet});
    ASSERT_TRUE(run.next());
    // A NULL message means success; the key in AD_ID0000 is read after that check. The commit then
    // lets the check session see the rows.
    EXPECT_TRUE(run.value(u"AS_YHMSG0"_s).isNull());
    const qint64 id = run.value(u"AD_ID0000"_s).toLongLong();
    his().commit();
    // The database itself tests that the book amount plus gains less losses gives the closing
    // amount, so differing scales cannot disturb the comparison. The outcome arrives as the text
    // "true" in the second field.
    const QStringList rows = checkRows(u"select WZMC00, DJ0000 + ZJJE00 - JSJE00 = JCS000, ZJJE00,"
                                       " JSJE00 from WZ_TEMP00 where TJID00 = ? order by TJPX00"_s,
                                       {id});
    // Two categories and the total row last.
    ASSERT_EQ(rows.size(), 3) << utf8(rows.join(u' '));
    EXPECT_EQ(rows[2].section(u'|', 0, 1), u"合计|true"_s);
    // Field 3 is JSJE00, the losses: 16.00 from the second material and nothing from the gauze.
    EXPECT_EQ(rows[2].section(u'|', 3, 3), u"16.00"_s);
    for (const QString &r : rows)
        EXPECT_EQ(r.section(u'|', 1, 1), u"true"_s) << utf8(r);
    // A sheet that does not exist yields a message in the returned row, not an exception, so
    // callers have to look at AS_YHMSG0.
    QSqlQuery missing = his().exec(u"select * from SP_WZ_PDHZDY(-1)"_s);
    ASSERT_TRUE(missing.next());
    EXPECT_FALSE(missing.value(u"AS_YHMSG0"_s).toString().isEmpty());
    his().rollback();
}

// Zero and empty input are the cases that differ between the routines: blank as a quantity, but a
// full "0.00" or "0.0000" as an amount.
TEST(StocktakePrintTextTest, NumberTexts)
{
    struct Case
    {
        QString value, quantity, plain, amount2, amount4;
    };
    for (const Case &c : {Case {u"0.5"_s, u"0.5"_s, u".5"_s, u"    0.50"_s, u"    0.5000"_s},
                          Case {u"-0.5"_s, u"-0.5"_s, u"-.5"_s, u"   -0.50"_s, u"   -0.5000"_s},
                          Case {u"0"_s, u""_s, u""_s, u"    0.00"_s, u"    0.0000"_s},
                          Case {u""_s, u""_s, u""_s, u"    0.00"_s, u"    0.0000"_s},
                          Case {u"12.500"_s, u"12.5"_s, u"12.5"_s, u"   12.50"_s, u"   12.5000"_s}}) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(QuantityText(c.value), c.quantity);
        EXPECT_EQ(PlainNumberText(c.value, true), c.plain);
        // Amounts are padded on the left to five characters before the point, so that the points
        // line up in a column: "    0.50" and "   12.50" are both 8 characters long.
        EXPECT_EQ(PrintAmountText(c.value, u"2"_s), c.amount2);
        EXPECT_EQ(PrintAmountText(c.value, u"4"_s), c.amount4);
    }
    EXPECT_EQ(PrintAmountText(u"1.5"_s, u"3"_s), u"    1.500"_s);
    // Without the flag a zero stays "0"; with it, as in the loop, a zero is blank and 0.5 loses
    // its leading zero.
    EXPECT_EQ(PlainNumberText(u"0"_s), u"0"_s);
    EXPECT_EQ(SummaryAmountText(u"0.5"_s), u"0.500"_s);
    EXPECT_EQ(SummaryAmountText({}), u"0.000"_s);
}

// One sheet with an unchanged line, a loss and an empty line feeds the different prints, since
// they disagree on which lines to list and where the total stands.
TEST_F(CountSheetTest, PrintsFillTheirPagesAndSumEveryLine)
{
    receiveStock(his(), {kStore, 5, u"10"_s, u"80.00"_s});
    his().commit();
    QList<CountLine> lines = ReadStockSnapshot(his(), kStore, {}, false);
    his().rollback();
    ASSERT_EQ(lines.size(), 2);
    QString message;
    ASSERT_TRUE(EnterCount(lines[1], u"8"_s, 2, &message)); // a loss of 2, 16.00
    // A line of nothing on the books and nothing counted.
    CountLine empty = lines[0];
    // The fields are set directly instead of through EnterCount, and have to agree with each
    // other: no book quantity, no count and no amounts.
    empty.ZMS000 = u"0"_s;
    empty.bookPackages = u"0"_s;
    empty.ZMJE00 = u"0"_s;
    empty.SWJE00 = u"0"_s;
    empty.counted = u"0"_s;
    empty.countEdited = true;
    lines << empty;
    const qint64 sheet = CreateCountSheet(his(), kStore, kClerk, u"<全部>"_s, lines);

    const ReportDataset all = ProfitLossRows(his(), sheet, ProfitLossForm::Default, true, u"2"_s);
    ASSERT_EQ(all.rowCount(), 3); // the total and two lines: the empty one left out
    EXPECT_EQ(all.value(0, u"WZMC00"_s).toString(), u"合计："_s);
    // The gauze was not recounted and adds 0, so the total is the loss alone, (8 - 10) x 8.00. The
    // amounts come padded, hence trimmed().
    EXPECT_EQ(all.value(0, u"YKJE00"_s).toString().trimmed(), u"-16.00"_s);
    EXPECT_EQ(all.value(2, u"YKSBZ0"_s).toString(), u"-2"_s);
    const ReportDataset site4 = ProfitLossRows(his(), sheet, ProfitLossForm::Site4, false, u"2"_s);
    // This combination lists three lines, the empty one among them, and puts the total last at row
    // 3, where the call above had it first.
    ASSERT_EQ(site4.rowCount(), 4);
    EXPECT_EQ(site4.value(3, u"WZMC00"_s).toString(), u"合计："_s);
    EXPECT_EQ(site4.value(3, u"DJBZ00"_s).toString(), u"0.00"_s);
    const ReportDataset site3 = ProfitLossRows(his(), sheet, ProfitLossForm::Site3, false, u"2"_s);
    EXPECT_EQ(site3.value(1, u"XH0000"_s).toString(), u"1"_s);
    // No gains: the total row alone, zeros.
    const ReportDataset gains = ProfitLossRows(his(), sheet, ProfitLossForm::Gains, false, u"2"_s);
    ASSERT_EQ(gains.rowCount(), 1);
    EXPECT_EQ(gains.value(0, u"YKJE00"_s).toString().trimmed(), u"0.00"_s);
    // The sheet does have book amounts, yet the total shows 0.00: it sums the lines that the gains
    // table lists, and not the whole sheet.
    EXPECT_EQ(gains.value(0, u"ZMJE00"_s).toString().trimmed(), u"0.00"_s);
    his().rollback();

    // The layouts come from the source tree named by the environment variable. If it is unset, the
    // path starts at "/layouts/" and the load below fails with its message.
    const QString folder = qEnvironmentVariable("WZ_SOURCE_DIR") + u"/layouts/"_s;
    for (const ProfitLossForm form : {ProfitLossForm::Default, ProfitLossForm::Gains,
                                      ProfitLossForm::Losses, ProfitLossForm::Site3,
                                      ProfitLossForm::Site4}) {
        BandedReport report;
        QString error;
        ASSERT_TRUE(report.load(folder + ProfitLossLayout(form) + u".wzlayout"_s, &error))
            << utf8(error);
        report.setDataset(u"Query1"_s, ProfitLossRows(his(), sheet, form, false, u"2"_s));
        his().rollback();
        const RecordedDocument doc = report.render();
        // The few rows must fit one page, and a page must have room for more than 20, so a layout
        // whose row band grew too tall is caught.
        EXPECT_EQ(doc.pageCount(), 1);
        EXPECT_GT(report.rowsPerPage(), 20);
    }

    // The count sheet: three lines on one page; the empty count sheet one page of rows.
    BandedReport count;
    QString error;
    ASSERT_TRUE(count.load(folder + u"TfrmWZ_PDDDY.wzlayout"_s, &error)) << utf8(error);
    ReportDataset rows = CountSheetRows(his(), sheet, false);
    his().rollback();
    ASSERT_EQ(rows.rowCount(), 3);
    rows.rows[0][0] = u"一次性使用无菌注射器带针头一次性"_s;
    // Wrapping needs the loaded layout to know the cell, and changes the rows in place, so it
    // comes before the rows are handed to the report.
    WrapCountSheetNames(rows, count.layout());
    EXPECT_TRUE(rows.value(0, u"WZMC00"_s).toString().contains(u'\n'));
    count.setDataset(u"Query1"_s, rows);
    EXPECT_EQ(count.render().pageCount(), 1);
    // No sheet has the number 0; the rows for it make up the blank form to be filled in by hand.
    count.setDataset(u"Query1"_s, CountSheetRows(his(), 0, false));
    his().rollback();
    const RecordedDocument blank = count.render();
    ASSERT_EQ(blank.pageCount(), 1);
    EXPECT_TRUE(blank.pages[0].texts().contains(u"院长："_s));
    // This alters the loaded report itself. The blank document was rendered before and is checked
    // first; the next render shows the shorter row without the director's caption.
    ApplySignatureRow(count, false);
    const QStringList short_ = count.render().pages[0].texts();
    EXPECT_FALSE(short_.contains(u"院长："_s));
    EXPECT_TRUE(short_.contains(u"科主任："_s));
    EXPECT_TRUE(short_.contains(u"盘点人："_s));
}

// The sheets as they go onto paper, read back from their PDFs: a name too long for its
// cell keeps its end (two lines on the count sheet, one on the P&L table), the short
// signature row puts no caption on another, and the paper is the layouts' 217 x 279.9
// mm (615 x 793 points), not Letter.
TEST_F(CountSheetTest, PrintedSheetsKeepEveryNameEndAndNoWordOnAnother)
{
    const QString name = u"一次性使用无菌注射器带针头加长型高分子材料制成0.6×25mm TWL"_s;
    // Dictionary rows 2 and 3 carry the names of item rows 3 and 4. Both are renamed before the
    // sheet is created, so both long names are on the sheet.
    his().exec(u"update BM_WZDM00 set WZMC00 = ? where WZDMID = 2"_s, {name});
    his().exec(u"update BM_WZDM00 set WZMC00 = '一次性使用吸痰管-20' where WZDMID = 3"_s);
    receiveStock(his(), {kStore, 4, u"50"_s, u"20.00"_s});
    his().commit();
    const qint64 sheet = CreateCountSheet(his(), kStore, kClerk, u"<全部>"_s,
                                          ReadStockSnapshot(his(), kStore, {}, false));
    his().commit();

    const QString folder = qEnvironmentVariable("WZ_SOURCE_DIR") + u"/layouts/"_s;
    struct Print
    {
        QString layout;
        bool countSheet;
    };
    const QList<Print> prints {{u"TfrmWZ_PDDDY"_s, true},
                               {ProfitLossLayout(ProfitLossForm::Default), false},
                               {ProfitLossLayout(ProfitLossForm::Site3), false},
                               {ProfitLossLayout(ProfitLossForm::Site4), false}};
    for (const Print &p : prints) {
        SCOPED_TRACE(utf8(p.layout));
        BandedReport report;
        QString error;
        ASSERT_TRUE(report.load(folder + p.layout + u".wzlayout"_s, &error)) << utf8(error);
        if (p.countSheet) {
            ReportDataset rows = CountSheetRows(his(), sheet, false);
            WrapCountSheetNames(rows, report.layout());
            report.setDataset(u"Query1"_s, rows);
            ApplySignatureRow(report, false);
        } else {
            // The form is found again from the layout's name, which works because these forms use
            // different layouts. A form added to the list needs its own branch here, or it is
            // printed as Default.
            report.setDataset(u"Query1"_s,
                              ProfitLossRows(his(), sheet,
                                             p.layout == ProfitLossLayout(ProfitLossForm::Site3)
                                                 ? ProfitLossForm::Site3
                                                 : p.layout == ProfitLossLayout(ProfitLossForm::Site4)
                                                 ? ProfitLossForm::Site4
                                                 : ProfitLossForm::Default,
                                             false, u"2"_s));
        }
        his().rollback();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"sheet.pdf"_s);
        ASSERT_TRUE(report.writePdf(pdf, &error)) << utf8(error);
        QList<QSizeF> sizes;
        const QList<pdftest::PdfWord> words = pdftest::pdfWords(pdf, &sizes);
        // Checked with ASSERT because the next lines read sizes[0], which must exist.
        ASSERT_EQ(sizes.size(), 1);
        // 217 mm / 25.4 x 72 is 615.1 points and 279.9 mm is 793.4. Letter is 612 x 792, so a
        // tolerance of 0.6 still tells the two papers apart.
        EXPECT_NEAR(sizes[0].width(), 615, 0.6);
        EXPECT_NEAR(sizes[0].height(), 793, 0.6);
        // Comparing with an empty list, and not just testing for emptiness, prints the overlapping
        // words when the check fails.
        EXPECT_EQ(pdftest::overlappingWords(words), QStringList());
        // The words are joined without blanks, so a name that the PDF splits into several words or
        // lines can still be searched.
        QString text;
        for (const pdftest::PdfWord &w : words)
            text += w.text;
        // Both names' starts and ends.
        EXPECT_TRUE(text.contains(u"TWL"_s)) << utf8(text);
        EXPECT_TRUE(text.contains(u"管-20"_s)) << utf8(text);
        // Both names begin with the same three characters, so two occurrences are the two
        // beginnings.
        EXPECT_GE(text.count(u"一次性"_s), 2);
    }
}

} // namespace
