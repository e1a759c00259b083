// The modification of confirmed stock-outs (SP_WZ_CKDXG0 under SaveStockOutModification)
// and the reversal list of "出库单更正": what reaches the batches, the lines and the
// requisitions, what is refused, and two workstations at one line.
#include "StockOutData.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "documents/DocumentReversal.h"
#include "documents/DocumentStatus.h"
#include "stockout/StockOutCorrection.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Item row 5 (F16 catheters): 8.00 a unit, one unit a package.
constexpr qlonglong kCatheter = 5;

class StockOutModificationTest : public StockOutTest
{
protected:
    // A confirmed out-document of the lines (batch, quantity).
    qlonglong posted(const QList<QPair<qlonglong, QString>> &lines, const QString &type = u"21"_s,
                     const QString &requisitions = {})
    {
        const qlonglong doc = outDoc(type, kWard, lines, kStore, requisitions);
        EXPECT_EQ(confirm(doc), QString());
        return doc;
    }

    QList<qlonglong> lineIds(qlonglong doc)
    {
        QList<qlonglong> ids;
        for (const QString &id :
             checkRows(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {doc}))
            ids << id.toLongLong();
        return ids;
    }

    // The change of a line to a quantity, the rest as the window read it; the remark
    // changed too when one is given.
    ModifiedStockOutLine change(qlonglong line, const QString &to, const QString &remark = {})
    {
        const QStringList now
            = checkRows(
                  u"select CRKSL0, CKPFJ0, coalesce(BZ0000, '') from WZ_RCKMX0 where RCKMXH = ?"_s,
                  {line})
                  .value(0)
                  .split(u'|');
        return {
            line,        now.value(0), to, now.value(1), remark.isNull() ? now.value(2) : remark,
            now.value(2)};
    }

    StockOutModificationResult modify(qlonglong doc, const QList<ModifiedStockOutLine> &lines,
                                      TfrmDB *dm = nullptr)
    {
        return SaveStockOutModification(dm ? *dm : *m_dm, doc, kStore, lines, 2);
    }

    // A line: CRKSL0|ZJE000|JCS000|JCJE00|JZJE00.
    QString line(qlonglong id)
    {
        return checkValue(u"select concat_ws('|', CRKSL0, ZJE000, JCS000, JCJE00, JZJE00)"
                          " from WZ_RCKMX0 where RCKMXH = ?"_s,
                          {id});
    }

    // Every value of the document's lines and of the storeroom's batches, to see that a
    // refused run changed nothing.
    QString snapshot(qlonglong doc)
    {
        return checkRows(u"select concat_ws('|', RCKMXH, CRKSL0, ZJE000, JCS000, JCJE00, JZJE00,"
                         " BZ0000) from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                         {doc})
                   .join(u';')
            + u'/' + batches().join(u';');
    }
};

// The cases of the modification, each checked in the batches and the lines; the ledger
// check follows every one (TearDown).
TEST_F(StockOutModificationTest, QuantityChangesReachBatchAndLines)
{
    // 10 -> 6 with 4 left: the batch gets 4 back and holds 8; a later line of the batch
    // sees 4 more in its balance.
    {
        const qlonglong b = batch(kCatheter, u"16"_s, u"128.00"_s, u"A1"_s);
        const qlonglong doc = posted({{b, u"10"_s}});
        const qlonglong later = posted({{b, u"2"_s}});
        const qlonglong l = lineIds(doc)[0];
        const qlonglong k = lineIds(later)[0];
        ASSERT_EQ(stock(b), u"4|32.00"_s);
        ASSERT_EQ(line(k), u"2|16.00|4|32.00|16.00"_s);
        const StockOutModificationResult r = modify(doc, {change(l, u"6"_s)});
        ASSERT_TRUE(r.saved) << r.message.toStdString() << r.detail.toStdString();
        EXPECT_EQ(stock(b), u"8|64.00"_s);
        EXPECT_EQ(line(l), u"6|48.00|8|64.00|48.00"_s);
        EXPECT_EQ(line(k), u"2|16.00|8|64.00|16.00"_s);
        EXPECT_EQ(status(doc), u"2"_s);
    }
    // 6 -> 10 with exactly 4 left: the batch is used up and goes; the line took all it
    // held (JZJE00), its amount is the price times 10.
    {
        const qlonglong b = batch(kCatheter, u"10"_s, u"80.03"_s, u"A2"_s);
        const qlonglong doc = posted({{b, u"6"_s}});
        const qlonglong l = lineIds(doc)[0];
        ASSERT_EQ(stock(b), u"4|32.03"_s);
        const StockOutModificationResult r = modify(doc, {change(l, u"10"_s)});
        ASSERT_TRUE(r.saved) << r.message.toStdString();
        EXPECT_EQ(stock(b), u"<none>"_s);
        EXPECT_EQ(line(l), u"10|80.00|0|0|80.03"_s);
    }
    // 6 -> 10 with 3 left: refused, nothing changed.
    {
        const qlonglong b = batch(kCatheter, u"9"_s, u"72.00"_s, u"A3"_s);
        const qlonglong doc = posted({{b, u"6"_s}});
        const qlonglong l = lineIds(doc)[0];
        const QString before = snapshot(doc);
        const StockOutModificationResult r = modify(doc, {change(l, u"10"_s)});
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.message, u"数据出错,修改减少数量大于库存数.*"_s);
        EXPECT_TRUE(r.detail.contains(u"库存3"_s)) << r.detail.toStdString();
        EXPECT_EQ(snapshot(doc), before);
        EXPECT_FALSE(his().inTransaction());
    }
    // Lowering a line whose batch was emptied: the batch comes back under its id.
    {
        const qlonglong b = batch(kCatheter, u"10"_s, u"80.00"_s, u"A4"_s);
        const qlonglong doc = posted({{b, u"10"_s}});
        const qlonglong l = lineIds(doc)[0];
        ASSERT_EQ(stock(b), u"<none>"_s);
        const StockOutModificationResult r = modify(doc, {change(l, u"7"_s)});
        ASSERT_TRUE(r.saved) << r.message.toStdString();
        EXPECT_EQ(stock(b), u"3|24.00"_s);
        EXPECT_EQ(checkValue(u"select concat_ws('|', KCBMBH, WZID00, trim(PH0000), CGJ000)"
                             " from WZ_KC0000 where KCID00 = ?"_s,
                             {b}),
                  u"101|5|A4|8.0000"_s);
        EXPECT_EQ(line(l), u"7|56.00|3|24.00|56.00"_s);
    }
    // A return stored negative: -3 -> -2 takes the unit back out of the batch.
    {
        const qlonglong b = batch(kCatheter, u"10"_s, u"80.00"_s, u"A5"_s);
        const qlonglong doc = posted({{b, u"-3"_s}}, u"32"_s);
        const qlonglong l = lineIds(doc)[0];
        ASSERT_EQ(stock(b), u"13|104.00"_s);
        const StockOutModificationResult r = modify(doc, {change(l, u"-2"_s)});
        ASSERT_TRUE(r.saved) << r.message.toStdString();
        EXPECT_EQ(stock(b), u"12|96.00"_s);
        EXPECT_EQ(line(l), u"-2|-16.00|12|96.00|-16.00"_s);
    }
    // A batch number with a quote in it (gauze, 1.20 each).
    {
        const qlonglong b = batch(3, u"10"_s, u"12.00"_s, u"O'1"_s);
        const qlonglong doc = posted({{b, u"5"_s}});
        const qlonglong later = posted({{b, u"1"_s}});
        const qlonglong l = lineIds(doc)[0];
        ASSERT_EQ(line(lineIds(later)[0]), u"1|1.20|4|4.80|1.20"_s);
        const StockOutModificationResult r = modify(doc, {change(l, u"3"_s)});
        ASSERT_TRUE(r.saved) << r.message.toStdString();
        EXPECT_EQ(stock(b), u"6|7.20"_s);
        EXPECT_EQ(line(l), u"3|3.60|6|7.20|3.60"_s);
        EXPECT_EQ(line(lineIds(later)[0]), u"1|1.20|6|7.20|1.20"_s);
    }
}

// Quantities that are no number, or of the wrong sign, and documents that are no longer
// what the window read, change nothing.
TEST_F(StockOutModificationTest, RefusalsChangeNothing)
{
    const qlonglong b = batch(kCatheter, u"20"_s, u"160.00"_s);
    const qlonglong doc = posted({{b, u"5"_s}});
    const qlonglong l = lineIds(doc)[0];
    const QString before = snapshot(doc);
    struct Case
    {
        const char *what;
        ModifiedStockOutLine change;
        QString message;
    };
    ModifiedStockOutLine stale = change(l, u"4"_s);
    stale.oldQuantity = u"6"_s;
    const Case cases[] = {
        {"no number", change(l, u"abc"_s), u"修改数量无效！"_s},
        {"an issue turned negative", change(l, u"-1"_s), u"修改数量无效！"_s},
        {"a line changed meanwhile", stale, DocumentChangedMessage()},
    };
    for (const Case &c : cases) {
        const StockOutModificationResult r = modify(doc, {c.change});
        EXPECT_FALSE(r.saved) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what << ": " << r.detail.toStdString();
    }
    EXPECT_EQ(snapshot(doc), before);

    // Audited meanwhile: no longer offered, nothing changed.
    StockOutWorkflow(*m_dm).audit(doc, kStore, kClerk);
    const StockOutModificationResult r = modify(doc, {change(l, u"4"_s)});
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, DocumentChangedMessage());
    EXPECT_EQ(snapshot(doc), before);
    EXPECT_FALSE(his().inTransaction());
}

// A remark alone changes only the remark; the requisition line keeps what it issued.
// A requisition line served by two batches issues the sum of both after one changed.
TEST_F(StockOutModificationTest, RemarksAndRequisitions)
{
    const qlonglong b1 = batch(kCatheter, u"8"_s, u"64.00"_s, u"R1"_s);
    const qlonglong b2 = batch(kCatheter, u"10"_s, u"80.00"_s, u"R2"_s);
    const qlonglong req = his()
                              .scalar(u"insert into WZ_QLD000 (KSQLBZ, CKBMBH, QLBMBH, QLZT00)"
                                      " values ('1', ?, ?, '2') returning KSQLDH"_s,
                                      {kStore, kWard})
                              .toLongLong();
    const qlonglong reqLine = his()
                                  .scalar(u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZSL00, SFSL00)"
                                          " values (?, ?, 12, 12) returning QLMXID"_s,
                                          {req, kCatheter})
                                  .toLongLong();
    his().commit();
    const qlonglong doc = posted({{b1, u"8"_s}, {b2, u"4"_s}}, u"21"_s, QString::number(req));
    const QList<qlonglong> ids = lineIds(doc);
    his().exec(u"update WZ_QLDMX0 set RCKMXH = ? where QLMXID = ?"_s, {ids[1], reqLine});
    his().exec(u"update WZ_QLD000 set WZRCID = ? where KSQLDH = ?"_s, {doc, req});
    his().commit();

    const QString stockBefore = batches().join(u';');
    StockOutModificationResult r
        = modify(doc, {change(ids[0], u"8"_s, u"补发"_s), change(ids[1], u"4"_s)});
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    EXPECT_EQ(checkRows(u"select coalesce(BZ0000, '-') from WZ_RCKMX0 where RCKID0 = ?"
                        " order by RCKMXH"_s,
                        {doc}),
              (QStringList {u"补发"_s, u"-"_s}));
    EXPECT_EQ(batches().join(u';'), stockBefore);
    EXPECT_EQ(checkValue(u"select SFSL00 from WZ_QLDMX0 where QLMXID = ?"_s, {reqLine}), u"12"_s);

    r = modify(doc, {change(ids[0], u"5"_s), change(ids[1], u"4"_s)});
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    EXPECT_EQ(checkValue(u"select SFSL00 from WZ_QLDMX0 where QLMXID = ?"_s, {reqLine}), u"9"_s);
    EXPECT_EQ(stock(b1), u"3|24.00"_s);
    EXPECT_EQ(stock(b2), u"6|48.00"_s);
}

// The type of a confirmed stock-out changes in a transaction of its own, but never into
// or out of a loss, a loan's return, a return or a transfer out.
TEST_F(StockOutModificationTest, TypeChanges)
{
    const qlonglong b = batch(kCatheter, u"20"_s, u"160.00"_s);
    const qlonglong doc = posted({{b, u"5"_s}});
    EXPECT_NO_THROW(SaveStockOutType(*m_dm, doc, kStore, u"25"_s));
    EXPECT_EQ(checkValue(u"select RCKLX0 from WZ_RCK000 where RCKID0 = ?"_s, {doc}), u"25"_s);
    for (const QString &type : {u"27"_s, u"29"_s, u"32"_s, u"36"_s}) {
        try {
            SaveStockOutType(*m_dm, doc, kStore, type);
            ADD_FAILURE() << type.toStdString();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(u"不能在报损、还回出库、退库、调拨出库"_s))
                << e.message().toStdString();
        }
    }
    const qlonglong back = posted({{b, u"-1"_s}}, u"32"_s);
    EXPECT_THROW(SaveStockOutType(*m_dm, back, kStore, u"21"_s), DbError);
    EXPECT_EQ(checkValue(u"select RCKLX0 from WZ_RCK000 where RCKID0 = ?"_s, {doc}), u"25"_s);
    EXPECT_EQ(checkValue(u"select RCKLX0 from WZ_RCK000 where RCKID0 = ?"_s, {back}), u"32"_s);
    // Another storeroom's document, or one audited since, is not changed.
    StockOutWorkflow(*m_dm).audit(doc, kStore, kClerk);
    EXPECT_THROW(SaveStockOutType(*m_dm, doc, kStore, u"21"_s), DbError);
    EXPECT_FALSE(his().inTransaction());
}

// Two workstations modify one line at once, and two reverse one line at once: one wins,
// the other is told, the batch changes once.
TEST_F(StockOutModificationTest, TwoWorkstationsAtOneLine)
{
    const ConnectionParams params = m_db->mainParams();
    const QString base = m_db->name();
    // Runs the two works together; they meet at the document, which this session holds
    // until both wait for it.
    auto race = [&](qlonglong doc, const std::function<QString(TfrmDB &, int)> &work) {
        std::latch start(2);
        his().exec(u"select 1 from WZ_RCK000 where RCKID0 = ? for update"_s, {doc});
        std::vector<QString> results(2);
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&, i] {
                TfrmDB dm(u"_"_s + base + u"_ws"_s + QString::number(i));
                dm.dbHis().open(params);
                start.arrive_and_wait();
                results[size_t(i)] = work(dm, i);
            });
        }
        waitForLockWaiters(2);
        his().commit();
        for (std::thread &t : threads)
            t.join();
        return results;
    };

    const qlonglong b = batch(kCatheter, u"20"_s, u"160.00"_s);
    const qlonglong doc = posted({{b, u"10"_s}});
    const qlonglong l = lineIds(doc)[0];
    const ModifiedStockOutLine toSix = change(l, u"6"_s);
    std::vector<QString> results = race(doc, [&](TfrmDB &dm, int) {
        const StockOutModificationResult r = modify(doc, {toSix}, &dm);
        return r.saved ? QString() : r.message;
    });
    EXPECT_EQ(std::count(results.begin(), results.end(), QString()), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), DocumentChangedMessage()), 1);
    EXPECT_EQ(stock(b), u"14|112.00"_s);

    StockOutWorkflow(*m_dm).audit(doc, kStore, kClerk);
    results = race(doc, [&](TfrmDB &dm, int) {
        try {
            ReverseDocumentLines(dm, ReversalProcedure::Stock, doc, u"%1*"_s.arg(l), kClerk,
                                 kStore);
            return QString();
        } catch (const DbError &e) {
            return e.message();
        }
    });
    EXPECT_EQ(std::count(results.begin(), results.end(), QString()), 1);
    const QString refusal = results[0].isEmpty() ? results[1] : results[0];
    EXPECT_TRUE(refusal.contains(u"已更正"_s)) << refusal.toStdString();
    EXPECT_EQ(stock(b), u"20|160.00"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where GZKID0 = ?"_s, {doc}), u"1"_s);
}

// The documents "出库单更正" lists, as a table of cases.
TEST_F(StockOutModificationTest, ReversalList)
{
    const qlonglong b = batch(kCatheter, u"50"_s, u"400.00"_s);
    StockOutWorkflow flow(*m_dm);
    const qlonglong audited = posted({{b, u"1"_s}});
    flow.audit(audited, kStore, kClerk);
    const qlonglong confirmed = posted({{b, u"1"_s}});
    // A transfer out, posted and audited as its own windows do it.
    const qlonglong transfer = outDoc(u"36"_s, kOtherStore, {{b, u"1"_s}});
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD')"
               " where RCKID0 = ?"_s,
               {transfer});
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '3', SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD')"
               " where RCKID0 = ?"_s,
               {transfer});
    his().commit();
    const qlonglong loss = outDoc(u"27"_s, kWard, {});
    his().exec(
        u"update WZ_RCK000 set ZTBZ00 = '3', QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
        " SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD') where RCKID0 = ?"_s,
        {loss});
    const qlonglong fromRequisition = posted({{b, u"1"_s}});
    flow.audit(fromRequisition, kStore, kClerk);
    his().exec(u"insert into WZ_QLD000 (KSQLBZ, CKBMBH, QLBMBH, QLZT00, WZRCID)"
               " values ('1', ?, ?, '2', ?)"_s,
               {kStore, kWard, fromRequisition});
    his().exec(u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZSL00, SFSL00)"
               " select KSQLDH, ?, 1, 1 from WZ_QLD000 where WZRCID = ?"_s,
               {kCatheter, fromRequisition});
    his().commit();
    const QString today = serverDate();
    const QDate day = QDate::fromString(today, u"yyyyMMdd"_s);
    const QString yesterday = day.addDays(-1).toString(u"yyyyMMdd"_s);
    const QString number
        = checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {audited});

    auto listed = [&](const StockOutReversalFilter &f) {
        QList<qlonglong> ids;
        const DocumentListQuery q = StockOutReversalList(f);
        QSqlQuery rows = his().select(q.sql, q.params);
        while (rows.next())
            ids << rows.value(rows.record().indexOf(u"RCKID0"_s)).toLongLong();
        his().rollback();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    auto filter = [&](const QString &cutOff, const QString &confirmedToo) {
        StockOutReversalFilter f;
        f.deptId = kStore;
        f.dates = ListQueryDates(day, day);
        f.cutOff = cutOff;
        f.confirmedToo = confirmedToo;
        return f;
    };
    struct Case
    {
        const char *what;
        StockOutReversalFilter filter;
        QList<qlonglong> ids;
    };
    StockOutReversalFilter onCutOff = filter(today, u"N"_s);
    StockOutReversalFilter dayBefore = filter(yesterday, u"N"_s);
    StockOutReversalFilter confirmedToo = filter(yesterday, u"Y"_s);
    StockOutReversalFilter typed = filter(yesterday, u"N"_s);
    typed.number = u" "_s + number + u" "_s;
    StockOutReversalFilter reversed = filter(yesterday, u"N"_s);
    reversed.dates = ListQueryDates(day, day.addDays(-3));
    StockOutReversalFilter undo = filter(yesterday, u"Y"_s);
    undo.requisitionUndo = true;
    StockOutReversalFilter otherDays = filter(yesterday, u"Y"_s);
    otherDays.dates = ListQueryDates(day.addDays(1), day.addDays(5));
    const Case cases[] = {
        {"audited on the cut-off day", onCutOff, {}},
        {"audited the day after the cut-off", dayBefore, {audited, fromRequisition}},
        {"confirmed ones too", confirmedToo, {audited, confirmed, fromRequisition}},
        {"a typed number", typed, {audited}},
        {"dates in reverse order", reversed, {audited, fromRequisition}},
        {"made from a requisition", undo, {fromRequisition}},
        {"confirmed on other days", otherDays, {}},
    };
    for (const Case &c : cases) {
        QList<qlonglong> want = c.ids;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(listed(c.filter), want) << c.what;
    }

    // The cut-off: the latest formal close, "20021201" without one or with WZ_JZRCK_GZCZ.
    WzParameters params;
    EXPECT_EQ(ReversalCutOffDate(his(), params), u"20021201"_s);
    his().exec(u"insert into WZ_ZJYB00 (JZRQ00, ZTBZ00, YKBMBH) values ('20240131', '1', ?),"
               " ('20240229', '0', ?)"_s,
               {kStore, kStore});
    his().commit();
    EXPECT_EQ(ReversalCutOffDate(his(), params), u"20240131"_s);
    params.WZ_JZRCK_GZCZ = u"Y"_s;
    EXPECT_EQ(ReversalCutOffDate(his(), params), u"20021201"_s);
    his().rollback();
}

// Lines of the reversal list with "显示申领单撤销": those still open on an approved
// requisition and those reversed already.
TEST_F(StockOutModificationTest, ReversalLinesOfRequisitions)
{
    const qlonglong b = batch(kCatheter, u"50"_s, u"400.00"_s);
    const qlonglong doc = posted({{b, u"1"_s}, {b, u"2"_s}, {b, u"3"_s}});
    const QList<qlonglong> ids = lineIds(doc);
    his().exec(
        u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLZT00) values (990001, '1', ?, ?, '1')"_s,
        {kStore, kWard});
    his().exec(
        u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZSL00, SFSL00, RCKMXH) values (990001, ?, 1, 1, ?)"_s,
        {kCatheter, ids[0]});
    his().exec(u"update WZ_RCKMX0 set CXBZ00 = 'F' where RCKMXH = ?"_s, {ids[2]});
    his().commit();
    auto lines = [&](bool undo) {
        const DocumentListQuery q = StockOutReversalLines(doc, undo);
        QSqlQuery rows = his().select(q.sql, q.params);
        QList<qlonglong> found;
        while (rows.next())
            found << rows.value(rows.record().indexOf(u"RCKMXH"_s)).toLongLong();
        his().rollback();
        return found;
    };
    EXPECT_EQ(lines(false), ids);
    EXPECT_EQ(lines(true), (QList<qlonglong> {ids[0], ids[2]}));
    // Marked by hand only to list it: back as it was for the ledger check.
    his().exec(u"update WZ_RCKMX0 set CXBZ00 = 'Z' where RCKMXH = ?"_s, {ids[2]});
    his().commit();
}

} // namespace
