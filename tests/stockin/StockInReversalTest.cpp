#include "documents/StockInDocs.h"

#include "common/db/DbError.h"
#include "documents/StockInWorkflow.h"
#include "support/LedgerCheck.h"

using namespace Qt::StringLiterals;

namespace {

// The reversal procedure on the database: what it writes and what it refuses.
class StockInReversalTest : public StockInDocTest
{
protected:
    // A posted and audited stock-in of the given lines; the line ids in *lines.
    qlonglong auditedDoc(const QList<Line> &given, QList<qlonglong> *lines,
                         const QString &type = u"01"_s)
    {
        const qlonglong doc = addDoc(type);
        for (const Line &l : given)
            lines->append(addLine(doc, l));
        his().commit();
        StockInWorkflow flow(*m_dm);
        flow.confirmStockIn(doc, kStore, kUser);
        flow.auditStockIn(doc, kStore, kUser);
        return doc;
    }

    // Runs the reversal and commits; returns the reversal document's id and the number
    // its commit gave it (the procedure itself returns none: the number comes with the
    // commit).
    QStringList reverse(qlonglong doc, const QString &lines, const QVariant &store = kStore)
    {
        Transaction tx(his());
        QSqlQuery q = his().exec(u"select * from SP_WZ_WZCWGZ(?, ?, 0, ?, ?::bigint)"_s,
                                 {QString::number(doc), lines, kUser, store});
        q.next();
        const QString id = q.value(0).toString();
        EXPECT_TRUE(q.value(1).isNull());
        tx.commit();
        return {id, checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s,
                               {id.toLongLong()})};
    }

    QString refusal(qlonglong doc, const QString &lines, const QVariant &store = kStore)
    {
        try {
            reverse(doc, lines, store);
        } catch (const DbError &e) {
            return e.databaseText().section(u'\n', 0, 0);
        }
        return u"<none>"_s;
    }
};

TEST_F(StockInReversalTest, ReversesChosenLinesIntoAReversalDocument)
{
    QList<qlonglong> lines;
    const qlonglong doc = auditedDoc({{1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s},
                                      {3, u"20"_s, u"10"_s, u"12.00"_s, u"24.00"_s},
                                      {5, u"4"_s, u"1"_s, u"8.00"_s, u"32.00"_s}},
                                     &lines);
    const QStringList before = batches();
    const QStringList out = reverse(doc, u"%1*%2*"_s.arg(lines[0]).arg(lines[1]));
    const qlonglong reversal = out[0].toLongLong();
    ASSERT_GT(reversal, 0);
    EXPECT_EQ(out[1].size(), 12);
    EXPECT_TRUE(out[1].startsWith(u'1'));

    EXPECT_EQ(checkRows(u"select ZTBZ00, GZKID0, CXBZ00, RCKLB0, RCKLX0, KFBMBH, trim(FHBMMC),"
                        " QRJSR0, SHJSR0, trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s,
                        {reversal}),
              QStringList {u"3|%1|F|1|01|101|测试医药有限公司|9001|9001|%2"_s.arg(doc).arg(out[1])});
    EXPECT_EQ(status(doc), u"5"_s);
    EXPECT_EQ(checkRows(u"select m.CRKSL0, m.ZJE000, m.CXBZ00, m.CXMXID = o.RCKMXH,"
                        " m.KCID00 = o.KCID00 from WZ_RCKMX0 m join WZ_RCKMX0 o on o.RCKMXH = m.CXMXID"
                        " where m.RCKID0 = ? order by m.RCKMXH"_s,
                        {reversal}),
              (QStringList {u"-300|-150.00|F|true|true"_s, u"-20|-24.00|F|true|true"_s}));
    EXPECT_EQ(checkRows(u"select CXBZ00 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {doc}),
              (QStringList {u"F"_s, u"F"_s, u"Z"_s}));
    // The two batches are gone (they held exactly these lines); the third stays.
    EXPECT_EQ(before.size(), 3);
    EXPECT_EQ(batches(), QStringList {before[2]});

    // The same lines again, or the document again, are refused.
    EXPECT_TRUE(refusal(doc, u"%1*"_s.arg(lines[0])).contains(u"已更正"_s));
    EXPECT_TRUE(LedgerHolds(check()));
}

TEST_F(StockInReversalTest, RefusesAndChangesNothing)
{
    QList<qlonglong> lines;
    const qlonglong doc = auditedDoc({{1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s},
                                      {3, u"20"_s, u"10"_s, u"12.00"_s, u"24.00"_s}},
                                     &lines);
    QList<qlonglong> otherLines;
    const qlonglong other = auditedDoc({{5, u"4"_s, u"1"_s, u"8.00"_s, u"32.00"_s}}, &otherLines);
    const qlonglong entered = addDoc();
    const qlonglong enteredLine = addLine(entered, {5, u"1"_s, u"1"_s, u"8.00"_s, u"8.00"_s});
    his().commit();
    // A document with a line marked reversed already.
    QList<qlonglong> thirdLines;
    const qlonglong third = auditedDoc({{5, u"2"_s, u"1"_s, u"8.00"_s, u"16.00"_s},
                                        {5, u"3"_s, u"1"_s, u"8.00"_s, u"24.00"_s}},
                                       &thirdLines);
    his().exec(u"update WZ_RCKMX0 set CXBZ00 = 'F' where RCKMXH = ?"_s, {thirdLines[0]});
    his().commit();
    const int docs = checkCount(u"WZ_RCK000"_s);
    const QStringList stock = batches();

    struct Case
    {
        const char *what;
        qlonglong doc;
        QString lines;
        QVariant store;
        QString message;
    };
    const Case cases[] = {
        {"a line of another document", doc, u"%1*"_s.arg(otherLines[0]), kStore, u"不属于单据"_s},
        {"a document not confirmed", entered, u"%1*"_s.arg(enteredLine), kStore, u"已开单"_s},
        {"a document of another storeroom", doc, u"%1*"_s.arg(lines[0]), 102, u"不属于本库房"_s},
        {"an entry that is no integer", doc, u"%1*1a*"_s.arg(lines[0]), kStore, u"冲销明细[1a]无效"_s},
        {"no line", doc, u"*"_s, kStore, u"请先选择"_s},
        {"a line reversed already", third, u"%1*"_s.arg(thirdLines[0]), kStore,
         u"已经冲销，不能重复冲销"_s},
        {"a line that does not exist", doc, u"99999999*"_s, kStore, u"没有所选的明细"_s},
        {"no storeroom", doc, u"%1*"_s.arg(lines[0]), QVariant(QMetaType(QMetaType::LongLong)),
         u"没有指定库房"_s},
    };
    for (const Case &c : cases) {
        const QString message = refusal(c.doc, c.lines, c.store);
        EXPECT_TRUE(message.contains(c.message)) << c.what << ": " << message.toStdString();
    }
    EXPECT_FALSE(his().inTransaction());
    EXPECT_EQ(checkCount(u"WZ_RCK000"_s), docs);
    EXPECT_EQ(batches(), stock);
    EXPECT_EQ(status(doc), u"3"_s);
    EXPECT_EQ(status(other), u"3"_s);
    EXPECT_EQ(checkCount(u"WZ_RCKMX0"_s, u"CXBZ00 <> 'Z'"_s), 1);
    EXPECT_TRUE(LedgerHolds(check()));
}

// A batch that another line has drawn from can no longer give back a whole stock-in
// line: the reversal is refused naming the material. Reversing the supplier return
// brings its stock back, and then the stock-in can go back whole.
TEST_F(StockInReversalTest, BatchBelowZeroIsRefusedAndReturnsComeBack)
{
    QList<qlonglong> lines;
    const qlonglong doc = auditedDoc({{3, u"30"_s, u"10"_s, u"12.00"_s, u"36.00"_s}}, &lines);
    QList<qlonglong> returned;
    const qlonglong vendorReturn
        = auditedDoc({{3, u"-10"_s, u"10"_s, u"12.00"_s, u"-12.00"_s}}, &returned, u"02"_s);
    EXPECT_TRUE(refusal(doc, u"%1*"_s.arg(lines[0])).contains(u"库存不足，不能冲销"_s));
    EXPECT_EQ(batches().size(), 1);

    // The return reversed: the batch holds the 30 again.
    reverse(vendorReturn, u"%1*"_s.arg(returned[0]));
    EXPECT_EQ(checkRows(u"select KCZSL0, KCZJE0 from WZ_KC0000"_s), QStringList {u"30|36.00"_s});
    // Now the stock-in can go back whole; the emptied batch takes its amount along.
    reverse(doc, u"%1*"_s.arg(lines[0]));
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_TRUE(LedgerHolds(check()));
}

// The line list is read in one pass however long it is: 100,000 ids, each given twice
// and with blank and empty entries among them, come out once each in the order they
// first appear; a reversal naming that many lines is refused for the lines it does not
// have, not held up by reading them.
TEST_F(StockInReversalTest, LongLineListsAreReadInOnePass)
{
    QString text;
    text.reserve(2 * 100000 * 8);
    // Ids no line has, so that the reversal below finds only its own line.
    constexpr qlonglong base = 1000000000;
    for (qlonglong i = 1; i <= 100000; ++i)
        text += QString::number(base + i) + u'*';
    for (qlonglong i = 100000; i >= 1; --i)
        text += u" "_s + QString::number(base + i) + u" **"_s;
    EXPECT_EQ(his().scalar(u"select cardinality(a) || ' ' || a[1] || ' ' || a[2] || ' ' || a[100000]"
                           " from wz_id_list(?, '*', '[%s]') a"_s,
                           {text})
                  .toString(),
              u"100000 1000000001 1000000002 1000100000"_s);
    EXPECT_EQ(his().scalar(u"select cardinality(wz_id_list(?, '*', '[%s]'))"_s, {u" * *"_s}).toInt(), 0);

    QList<qlonglong> lines;
    const qlonglong doc = auditedDoc({{1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s}}, &lines);
    EXPECT_TRUE(refusal(doc, QString::number(lines[0]) + u'*' + text).contains(u"没有所选的明细"_s));
    EXPECT_EQ(status(doc), u"3"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
