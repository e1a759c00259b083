#include "documents/StockInDocs.h"

#include "documents/StockInWorkflow.h"
#include "support/LedgerCheck.h"
#include "support/TestText.h"

using namespace Qt::StringLiterals;

namespace {

class StockInPostingTest : public StockInDocTest
{
protected:
    void confirm(qlonglong doc)
    {
        StockInWorkflow(*m_dm).confirmStockIn(doc, kStore, kUser);
    }

    // Per line of the document in line order: the position of its batch among the
    // storeroom's batches (by id, 0 when the batch is gone), JCS000 and JCJE00.
    QStringList postedLines(qlonglong doc)
    {
        return checkRows(u"select case when m.KCID00 is null then 'unposted'"
                         "            when not exists (select 1 from WZ_KC0000 g"
                         "                              where g.KCID00 = m.KCID00) then 'gone'"
                         "            else (select count(*) from WZ_KC0000 k"
                         "                   where k.KCBMBH = h.KFBMBH"
                         "                     and k.KCID00 <= m.KCID00)::text end,"
                         "       m.JCS000, m.JCJE00"
                         "  from WZ_RCKMX0 m join WZ_RCK000 h on h.RCKID0 = m.RCKID0"
                         " where m.RCKID0 = ? order by m.RCKMXH"_s,
                         {doc});
    }

    // Stock to start from, brought in by a posted stock-in: the syringe row at 0.50
    // a unit (50.00 a box of 100), batch P001.
    void addBatch(qlonglong store, qlonglong wzid, const QString &units, const QString &amount)
    {
        receiveStock(his(), {store, wzid, units, amount});
    }
};

// Every line goes to the batch of its storeroom, item row, batch number, price
// and free attributes: an existing one takes the quantity and amount, a new key creates
// one, and an empty batch number matches an empty one whether NULL, '' or blanks.
TEST_F(StockInPostingTest, PostsEveryLineToItsBatch)
{
    addBatch(kStore, 1, u"100"_s, u"50.00"_s);
    addBatch(102, 1, u"100"_s, u"50.00"_s); // the same key in another storeroom
    const qlonglong doc = addDoc();
    addLine(doc, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
    addLine(doc, {3, u"25"_s, u"10"_s, u"12.00"_s, u"30.00"_s, u"null"_s});
    addLine(doc, {1, u"200"_s, u"100"_s, u"52.00"_s, u"104.00"_s}); // another price
    addLine(doc, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s, u"''"_s});
    addLine(doc, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s, u"'  '"_s});
    addLine(doc, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s, u"null"_s, u"'A'"_s});
    addLine(doc, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    his().commit();

    confirm(doc);

    EXPECT_EQ(status(doc), u"2"_s);
    EXPECT_EQ(batches(), (QStringList{u"1|P001|0.5000|500|5|250.00|"_s,
                                      u"3||1.2000|45|4.5|54.00|"_s,
                                      u"1|P001|0.5200|200|2|104.00|"_s,
                                      u"3||1.2000|10|1|12.00|A"_s}));
    EXPECT_EQ(batches(102), QStringList{u"1|P001|0.5000|100|1|50.00|"_s});
    // The balance is that of the item row over all its batches of the
    // storeroom, after the line.
    EXPECT_EQ(postedLines(doc), (QStringList{u"1|400|200.00"_s, u"2|25|30.00"_s,
                                             u"3|600|304.00"_s, u"2|35|42.00"_s,
                                             u"2|45|54.00"_s, u"4|55|66.00"_s,
                                             u"1|700|354.00"_s}));
    // A new batch carries the line's descriptive columns.
    EXPECT_EQ(checkRows(u"select k.WZDMID, k.WZMC00, k.GG0000, k.CJID00, k.GJMC00, k.YXQ000,"
                        " k.SXRQ00, k.CKPFJ0, k.CKLSJ0, k.ZHL000, k.BZDJ00"
                        " from WZ_KC0000 k where k.KCBMBH = ? and k.CGJ000 = 0.52"_s,
                        {kStore}),
              QStringList{u"1|一次性使用无菌注射器|5ml|1|中国|24|20260101|0.5200|0.55|100|52.00"_s});
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(StockInPostingTest, PostingTheSameDocumentAgainIsRefused)
{
    const qlonglong doc = addDoc();
    addLine(doc, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
    his().commit();
    confirm(doc);
    const QStringList posted = batches();

    // Called again on the confirmed document.
    try {
        m_dm->postStockIn(doc, 0, kUser, kStore);
        ADD_FAILURE() << "posted twice";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u"已经记账，不能重复记账"_s)) << e.message().toStdString();
    }
    his().rollback();

    // Put back to entered by hand and confirmed again: the lines keep their batch, so
    // the posting still refuses, and the confirmation rolls back with it.
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '1' where RCKID0 = ?"_s, {doc});
    his().commit();
    EXPECT_THROW(confirm(doc), DbError);
    EXPECT_EQ(status(doc), u"1"_s);
    EXPECT_EQ(batches(), posted);
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(StockInPostingTest, RefusesWhatItMayNotPost)
{
    struct Case
    {
        const char *what;
        QString setup;         // run on the document (bound: its id)
        qlonglong store;
        QString flag;
        bool otherLine;        // post a line id of another document
        bool noLines;
        QString expected;
    };
    const Case cases[] = {
        {"entered", {}, kStore, u"0"_s, false, false, u"只有已确认的入库单才能记账"_s},
        {"audited", u"update WZ_RCK000 set ZTBZ00 = '3' where RCKID0 = ?"_s, kStore, u"0"_s,
         false, false, u"“已审核”"_s},
        {"voided", u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ?"_s, kStore, u"0"_s,
         false, false, u"“已作废”"_s},
        {"stock-out document",
         // Still entered: confirming an out-document would post it out of its batches.
         u"update WZ_RCK000 set RCKLB0 = '2', RCKLX0 = '21' where RCKID0 = ?"_s,
         kStore, u"0"_s, false, false, u"不是入库单"_s},
        {"other storeroom", u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, 102,
         u"0"_s, false, false, u"不属于本库房"_s},
        {"unknown flag", u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, kStore,
         u"1"_s, false, false, u"记账方式[1]无效"_s},
        {"line of another document", u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s,
         kStore, u"0"_s, true, false, u"没有明细"_s},
        {"no lines", u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, kStore, u"0"_s,
         false, true, u"没有明细，不能记账"_s},
    };
    for (const Case &c : cases) {
        const qlonglong doc = addDoc();
        const qlonglong other = addDoc();
        const qlonglong foreign = addLine(other, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
        if (!c.noLines)
            addLine(doc, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
        if (!c.setup.isEmpty())
            his().exec(c.setup, {doc});
        try {
            m_dm->postStockIn(doc, c.otherLine ? foreign : 0, kUser, c.store, c.flag);
            ADD_FAILURE() << c.what << ": posted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(c.expected))
                << c.what << ": " << e.message().toStdString();
            // The user sees the procedure's text alone; the server's report is the detail.
            EXPECT_FALSE(e.message().contains(u"ERROR"_s)) << c.what;
            EXPECT_FALSE(e.message().contains(u'\n')) << c.what;
            EXPECT_TRUE(e.databaseText().contains(c.expected)) << c.what;
        }
        his().rollback();
    }
    try {
        m_dm->postStockIn(987654321, 0, kUser, kStore);
        ADD_FAILURE() << "unknown document posted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), u"入库单[987654321]不存在，不能记账！"_s);
    }
    his().rollback();
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_TRUE(LedgerHolds(check()));
}

// One line at a time (AD_RCKMXH), each only once.
TEST_F(StockInPostingTest, PostsTheNamedLineOnly)
{
    const qlonglong doc = confirmedDoc({});
    const qlonglong first = addLine(doc, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
    const qlonglong second = addLine(doc, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    EXPECT_EQ(m_dm->postStockIn(doc, second, kUser, kStore), 1);
    his().commit();
    EXPECT_EQ(postedLines(doc), (QStringList{u"unposted||"_s, u"1|100|50.00"_s}));
    EXPECT_THROW(m_dm->postStockIn(doc, second, kUser, kStore), DbError);
    EXPECT_EQ(m_dm->postStockIn(doc, first, kUser, kStore), 1);
    his().commit();
    EXPECT_EQ(postedLines(doc), (QStringList{u"1|400|200.00"_s, u"1|100|50.00"_s}));
    EXPECT_EQ(batches(), QStringList{u"1|P001|0.5000|400|4|200.00|"_s});
    // Every line of the document is posted now.
    EXPECT_THROW(m_dm->postStockIn(doc, 0, kUser, kStore), DbError);
    his().rollback();
    EXPECT_TRUE(LedgerHolds(check()));
}

// A supplier return takes stock out of the batch it came in to; more than the batch
// holds is refused with the material named, and nothing of the document stays.
TEST_F(StockInPostingTest, SupplierReturnBeyondTheStockIsRefused)
{
    const qlonglong in = addDoc();
    addLine(in, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
    his().commit();
    confirm(in);
    const QStringList stock = batches();

    struct Case
    {
        const char *what;
        QList<Line> lines;
        QString message;
    };
    const QString syringe = u"物资【一次性使用无菌注射器 5ml】库存不足，不能退货！"_s;
    const Case cases[] = {
        {"more than the batch", {{1, u"-400"_s, u"100"_s, u"50.00"_s, u"-200.00"_s}}, syringe},
        {"two lines together more than the batch",
         {{1, u"-100"_s, u"100"_s, u"50.00"_s, u"-50.00"_s},
          {1, u"-300"_s, u"100"_s, u"50.00"_s, u"-150.00"_s}},
         syringe},
        {"a batch number not in stock",
         {{1, u"-100"_s, u"100"_s, u"50.00"_s, u"-50.00"_s, u"'P999'"_s}},
         syringe},
        {"another price", {{1, u"-100"_s, u"100"_s, u"52.00"_s, u"-52.00"_s}}, syringe},
        {"a material without stock",
         {{3, u"-10"_s, u"10"_s, u"12.00"_s, u"-12.00"_s}},
         u"物资【医用脱脂纱布块 8cm×10cm-8P】库存不足，不能退货！"_s},
    };
    for (const Case &c : cases) {
        const qlonglong back = addDoc(u"02"_s);
        for (const Line &l : c.lines)
            addLine(back, l);
        his().commit();
        try {
            confirm(back);
            ADD_FAILURE() << c.what << ": returned";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
        EXPECT_EQ(status(back), u"1"_s) << c.what;
        EXPECT_EQ(batches(), stock) << c.what;
        EXPECT_EQ(checkValue(u"select count(*) from WZ_RCKMX0 where RCKID0 = ?"
                             " and KCID00 is not null"_s,
                             {back}),
                  u"0"_s)
            << c.what;
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(StockInPostingTest, SupplierReturnWithinTheStockTakesItOut)
{
    const qlonglong in = addDoc();
    addLine(in, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
    addLine(in, {3, u"20"_s, u"10"_s, u"12.00"_s, u"24.00"_s});
    his().commit();
    confirm(in);

    const qlonglong part = addDoc(u"02"_s);
    addLine(part, {1, u"-100"_s, u"100"_s, u"50.00"_s, u"-50.00"_s});
    his().commit();
    confirm(part);
    EXPECT_EQ(batches(), (QStringList{u"1|P001|0.5000|200|2|100.00|"_s,
                                      u"3|P001|1.2000|20|2|24.00|"_s}));
    EXPECT_EQ(postedLines(part), QStringList{u"1|200|100.00"_s});

    // The rest of the batch: the emptied batch goes, the line keeps its id.
    const qlonglong rest = addDoc(u"02"_s);
    addLine(rest, {1, u"-200"_s, u"100"_s, u"50.00"_s, u"-100.00"_s});
    his().commit();
    confirm(rest);
    EXPECT_EQ(batches(), QStringList{u"3|P001|1.2000|20|2|24.00|"_s});
    EXPECT_EQ(postedLines(rest), QStringList{u"gone|0|0"_s});

    // Goods of the same key coming in again make a new batch.
    const qlonglong again = addDoc();
    addLine(again, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    his().commit();
    confirm(again);
    EXPECT_EQ(batches(), (QStringList{u"3|P001|1.2000|20|2|24.00|"_s,
                                      u"1|P001|0.5000|100|1|50.00|"_s}));
    EXPECT_TRUE(LedgerHolds(check()));
}

// The stock-in date the user chose is the confirmation date; the time is the server's.
TEST_F(StockInPostingTest, ConfirmationStampsUserDateAndTime)
{
    const qlonglong chosen = addDoc();
    addLine(chosen, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    const qlonglong today = addDoc();
    addLine(today, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    his().commit();
    StockInWorkflow flow(*m_dm);
    flow.confirmStockIn(chosen, kStore, 9002, u"20240530"_s);
    flow.confirmStockIn(today, kStore, 9003);
    EXPECT_EQ(checkRows(u"select QRJSR0, QRRQ00, QRSJ00 ~ '^[0-9]{2}:[0-9]{2}:[0-9]{2}$'"
                        " from WZ_RCK000 where RCKID0 = ?"_s,
                        {chosen}),
              QStringList{u"9002|20240530|true"_s});
    EXPECT_EQ(checkRows(u"select QRJSR0, QRRQ00 in (?, to_char(clock_timestamp(), 'YYYYMMDD'))"
                        " from WZ_RCK000 where RCKID0 = ?"_s,
                        {startDate(), today}),
              QStringList{u"9003|true"_s});

    // A date that is no date is refused before anything is written.
    const qlonglong bad = addDoc();
    addLine(bad, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    his().commit();
    for (const QString &date : {u"20240230"_s, u"2024053"_s, u"2024.05.30"_s})
        EXPECT_THROW(flow.confirmStockIn(bad, kStore, kUser, date), DbError) << date.toStdString();
    EXPECT_EQ(status(bad), u"1"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// Quantity and amount leave a batch together. Three catheters bought at 0.335 make
// 1.01; returned one at a time, each return line says 0.34 (what the user entered and
// the prints show) but the last one can only take the 0.33 that is left, so the batch
// is not left with a quantity of 0 and a value of -0.01.
TEST_F(StockInPostingTest, EmptyingABatchTakesItsWholeAmount)
{
    const qlonglong in = addDoc();
    addLine(in, {5, u"3"_s, u"1"_s, u"0.335"_s, u"1.01"_s});
    // Two units worth 0.01 together: a return of one at 0.34 cannot take more than
    // the batch holds, and the unit left keeps no value below zero.
    addLine(in, {3, u"2"_s, u"10"_s, u"0.05"_s, u"0.01"_s});
    his().commit();
    confirm(in);

    QList<qlonglong> backs;
    for (int i = 0; i < 3; ++i) {
        const qlonglong back = addDoc(u"02"_s);
        addLine(back, {5, u"-1"_s, u"1"_s, u"0.335"_s, u"-0.34"_s});
        his().commit();
        confirm(back);
        backs << back;
    }
    const qlonglong gauze = addDoc(u"02"_s);
    addLine(gauze, {3, u"-1"_s, u"10"_s, u"0.05"_s, u"-0.34"_s});
    his().commit();
    confirm(gauze);

    EXPECT_EQ(batches(), QStringList{u"3|P001|0.0050|1|0.1|0.00|"_s});
    const QString moved = u"select m.ZJE000, m.JZJE00 from WZ_RCKMX0 m where m.RCKID0 = ?"_s;
    EXPECT_EQ(checkRows(moved, {backs[0]}), QStringList{u"-0.34|-0.34"_s});
    EXPECT_EQ(checkRows(moved, {backs[1]}), QStringList{u"-0.34|-0.34"_s});
    EXPECT_EQ(checkRows(moved, {backs[2]}), QStringList{u"-0.34|-0.33"_s});
    EXPECT_EQ(checkRows(moved, {gauze}), QStringList{u"-0.34|-0.01"_s});
    EXPECT_EQ(checkValue(u"select sum(JZJE00) from WZ_RCKMX0 where WZID00 = 5"_s), u"0.00"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// A line of quantity 0, or whose sign contradicts the document's type, is refused with
// the material named and nothing of the document is posted.
TEST_F(StockInPostingTest, RefusesZeroLinesAndLinesAgainstTheType)
{
    addBatch(kStore, 1, u"300"_s, u"150.00"_s);
    const QStringList stock = batches();
    struct Case
    {
        const char *what;
        QString type;
        Line line;
        QString message;
    };
    const QString syringe = u"物资【一次性使用无菌注射器 5ml】"_s;
    const Case cases[] = {
        {"zero quantity", u"01"_s, {1, u"0"_s, u"100"_s, u"50.00"_s, u"0"_s},
         syringe + u"数量为零，不能记账！"_s},
        {"zero on a return", u"02"_s, {1, u"0"_s, u"100"_s, u"50.00"_s, u"0"_s},
         syringe + u"数量为零，不能记账！"_s},
        {"negative stock-in", u"01"_s, {1, u"-100"_s, u"100"_s, u"50.00"_s, u"-50.00"_s},
         syringe + u"数量与入库类型不符，不能记账！"_s},
        {"negative donation", u"05"_s, {1, u"-100"_s, u"100"_s, u"50.00"_s, u"-50.00"_s},
         syringe + u"数量与入库类型不符，不能记账！"_s},
        {"positive return", u"02"_s, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s},
         syringe + u"数量与入库类型不符，不能记账！"_s},
        {"negative amount coming in", u"01"_s, {1, u"100"_s, u"100"_s, u"50.00"_s, u"-50.00"_s},
         syringe + u"金额与入库类型不符，不能记账！"_s},
        {"positive amount going back", u"02"_s,
         {1, u"-100"_s, u"100"_s, u"50.00"_s, u"50.00"_s},
         syringe + u"金额与入库类型不符，不能记账！"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qlonglong doc = addDoc(c.type);
        // A right line first: the refusal names the wrong one.
        const bool back = c.type == u"02"_s;
        addLine(doc, {1, back ? u"-100"_s : u"100"_s, u"100"_s, u"50.00"_s,
                      back ? u"-50.00"_s : u"50.00"_s});
        addLine(doc, c.line);
        his().commit();
        try {
            confirm(doc);
            ADD_FAILURE() << "posted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(status(doc), u"1"_s);
        EXPECT_EQ(batches(), stock);
    }
    // A donation at no cost is no contradiction.
    const qlonglong gift = addDoc(u"05"_s);
    addLine(gift, {3, u"10"_s, u"10"_s, u"0"_s, u"0"_s});
    his().commit();
    confirm(gift);
    EXPECT_EQ(status(gift), u"2"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// NaN and the infinities are no quantity, price or amount of a line or a batch.
TEST_F(StockInPostingTest, NonFiniteNumbersAreRefused)
{
    const qlonglong doc = addDoc();
    const qlonglong line = addLine(doc, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    his().commit();
    const qlonglong batch = receiveStock(his(), {kStore, 1, u"100"_s, u"50.00"_s});
    struct Case
    {
        QString table, column, key;
        qlonglong id;
    };
    const Case cases[] = {
        {u"WZ_RCKMX0"_s, u"CRKSL0"_s, u"RCKMXH"_s, line},
        {u"WZ_RCKMX0"_s, u"ZJE000"_s, u"RCKMXH"_s, line},
        {u"WZ_RCKMX0"_s, u"CGJ000"_s, u"RCKMXH"_s, line},
        {u"WZ_RCKMX0"_s, u"BZDJ00"_s, u"RCKMXH"_s, line},
        {u"WZ_RCKMX0"_s, u"JZJE00"_s, u"RCKMXH"_s, line},
        {u"WZ_KC0000"_s, u"KCZSL0"_s, u"KCID00"_s, batch},
        {u"WZ_KC0000"_s, u"KCZJE0"_s, u"KCID00"_s, batch},
        {u"WZ_KC0000"_s, u"CGJ000"_s, u"KCID00"_s, batch},
        {u"WZ_KC0000"_s, u"BZKCSL"_s, u"KCID00"_s, batch},
    };
    for (const Case &c : cases) {
        for (const QString &value : {u"NaN"_s, u"Infinity"_s, u"-Infinity"_s}) {
            SCOPED_TRACE(utf8(c.table + u'.' + c.column + u' ' + value));
            EXPECT_THROW(his().exec(u"update %1 set %2 = ?::numeric where %3 = ?"_s.arg(
                                        c.table, c.column, c.key),
                                    {value, c.id}),
                         DbError);
        }
    }
    his().rollback();
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
