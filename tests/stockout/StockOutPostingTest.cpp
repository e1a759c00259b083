// The posting of out-documents in the database and the confirmation steps around it:
// what a confirmed line takes from its batch, what is refused, which status changes
// post, the department ledger, the receipt by another storeroom, the requisition
// re-link, and confirmations racing each other.
#include "StockOutData.h"

#include "common/db/UnitDB.h"

#include <QSqlQuery>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class StockOutPostingTest : public StockOutTest
{
protected:
    // Confirms each document on a workstation of its own, all at once; per document the
    // error's message ("" when confirmed). hold runs on the main session first and
    // keeps its locks until every workstation waits.
    std::vector<std::string> confirmAtOnce(const std::vector<qlonglong> &docs, const QString &hold,
                                           const QVariantList &params = {})
    {
        his().exec(hold, params);
        std::vector<std::string> errors(docs.size(), "not run");
        const ConnectionParams where = m_db->mainParams();
        const QString name = m_db->name();
        auto workstation = [&](size_t i) {
            TfrmDB dm(u"_ws%1_"_s.arg(i) + name);
            QString error;
            if (!dm.dbHis().open(where, &error)) {
                errors[i] = error.toStdString();
                return;
            }
            try {
                StockOutWorkflow(dm).confirm(confirmation(docs[i]));
                errors[i].clear();
            } catch (const DbError &e) {
                errors[i] = e.message().toStdString();
            }
        };
        std::vector<std::thread> threads;
        for (size_t i = 0; i < docs.size(); ++i)
            threads.emplace_back(workstation, i);
        waitForLockWaiters(int(docs.size()));
        his().commit();
        for (std::thread &t : threads)
            t.join();
        return errors;
    }
};

// Two lines from batches of 10 and 15: each batch loses exactly its line's quantity and
// the amount at its cost; the line keeps its issue-price amount, records the amount
// moved and the balance after it. The batch emptied takes its whole amount and goes.
TEST_F(StockOutPostingTest, ConfirmedLinesLeaveTheirBatchesAtCost)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong gauze = batch(3, u"15"_s, u"18.01"_s);
    // The issue price differs from the cost: the stock moves at cost.
    his().exec(u"update WZ_KC0000 set CKPFJ0 = 0.6 where KCID00 = ?"_s, {syringes});
    his().commit();
    const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"4"_s}, {gauze, u"15"_s}});

    EXPECT_EQ(confirm(doc), QString());
    EXPECT_EQ(status(doc), u"2"_s);
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
    EXPECT_EQ(stock(gauze), u"<none>"_s);
    EXPECT_EQ(checkRows(u"select CRKSL0, ZJE000, JZJE00, JCS000, JCJE00 from WZ_RCKMX0"
                        " where RCKID0 = ? order by RCKMXH"_s,
                        {doc}),
              (QStringList {u"4|2.40|2.00|6|3.00"_s, u"15|18.00|18.01|0|0"_s}));
    EXPECT_EQ(checkValue(u"select QRJSR0 || ' ' || length(QRRQ00) || ' ' || length(QRSJ00)"
                         " from WZ_RCK000 where RCKID0 = ?"_s,
                         {doc}),
              u"8801 8 8"_s);
}

// The confirmation date: the server's, or at site "3" the date chosen on the document
// (the confirmation list) or in the input window (right after saving).
TEST_F(StockOutPostingTest, ConfirmationDate)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const QString today = serverDate();
    struct Case
    {
        const char *what;
        QString chosenOnDocument;
        bool useChosen;
        QString given;
        QString expected;
    };
    const Case cases[] = {
        {"server date", u"20240105"_s, false, {}, today},
        {"chosen on the document", u"20240105"_s, true, {}, u"20240105"_s},
        {"none chosen", {}, true, {}, today},
        {"given by the input window", u"20240105"_s, false, u"20240210"_s, u"20240210"_s},
    };
    for (const Case &c : cases) {
        const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"1"_s}});
        his().exec(u"update WZ_RCK000 set QRRQBC = ? where RCKID0 = ?"_s, {c.chosenOnDocument, doc});
        his().commit();
        EXPECT_EQ(confirm(doc, [&](StockOutConfirmation &s) {
                      s.useChosenDate = c.useChosen;
                      s.confirmDate = c.given;
                  }),
                  QString())
            << c.what;
        const QString written = checkValue(u"select QRRQ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc});
        if (c.expected == today) {
            EXPECT_TRUE(isServerDateSince(written, today)) << c.what << ": " << written.toStdString();
        } else {
            EXPECT_EQ(written, c.expected) << c.what;
        }
    }
    EXPECT_EQ(confirm(outDoc(u"21"_s, kWard, {{syringes, u"1"_s}}),
                      [](StockOutConfirmation &s) { s.confirmDate = u"20240230"_s; }),
              u"出库日期[20240230]无效！"_s);
}

// Two lines on one batch take from it one after the other; more than it holds is
// refused and nothing of the confirmation stays.
TEST_F(StockOutPostingTest, NoBatchGoesBelowZero)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"6"_s}, {syringes, u"6"_s}});
    EXPECT_EQ(confirm(doc), u"物资【一次性使用无菌注射器 5ml】库存不足，不能出库！"_s);
    EXPECT_EQ(status(doc), u"1"_s);
    EXPECT_EQ(stock(syringes), u"10|5.00"_s);
    EXPECT_EQ(checkValue(u"select count(JZJE00) from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}), u"0"_s);

    const qlonglong fits = outDoc(u"21"_s, kWard, {{syringes, u"6"_s}, {syringes, u"4"_s}});
    EXPECT_EQ(confirm(fits), QString());
    EXPECT_EQ(stock(syringes), u"<none>"_s);
    EXPECT_EQ(checkRows(u"select JZJE00, JCS000 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                        {fits}),
              (QStringList {u"3.00|4"_s, u"2.00|0"_s}));
}

// What a posting refuses, each time with nothing written.
TEST_F(StockOutPostingTest, RefusesLinesItCannotPost)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong elsewhere = batch(3, u"10"_s, u"12.00"_s, u"P001"_s, kOtherStore);
    struct Case
    {
        const char *what;
        QString change; // on the document's lines (bound: the document)
        QString expected;
    };
    const Case cases[] = {
        {"quantity 0", u"update WZ_RCKMX0 set CRKSL0 = 0 where RCKID0 = ?"_s,
         u"数量为零，不能出库"_s},
        {"no batch", u"update WZ_RCKMX0 set KCID00 = null where RCKID0 = ?"_s,
         u"没有选择库存批次"_s},
        {"batch of another storeroom",
         u"update WZ_RCKMX0 set KCID00 = "_s + QString::number(elsewhere) + u" where RCKID0 = ?"_s,
         u"不属于本库房"_s},
        {"no lines", u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, u"没有明细"_s},
        {"gone batch", u"update WZ_RCKMX0 set KCID00 = 987654 where RCKID0 = ?"_s,
         u"库存不足，不能出库"_s},
    };
    for (const Case &c : cases) {
        const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"2"_s}});
        his().exec(c.change, {doc});
        his().commit();
        EXPECT_TRUE(confirm(doc).contains(c.expected)) << c.what << ": " << confirm(doc).toStdString();
        EXPECT_EQ(status(doc), u"1"_s) << c.what;
    }
    EXPECT_EQ(stock(syringes), u"10|5.00"_s);
}

// Only the change '1' -> '2' posts; a posted document cannot fall back to a status in
// which its stock would count as not moved, nor be posted a second time.
TEST_F(StockOutPostingTest, OnlyTheConfirmationPosts)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const auto setStatus = [&](qlonglong doc, const QString &to) -> QString {
        try {
            his().exec(u"update WZ_RCK000 set ZTBZ00 = ? where RCKID0 = ?"_s, {to, doc});
            his().commit();
            return {};
        } catch (const DbError &e) {
            his().rollback();
            return RaisedMessage(e.databaseText());
        }
    };
    const qlonglong held = outDoc(u"21"_s, kWard, {{syringes, u"5"_s}});
    EXPECT_EQ(setStatus(held, u"6"_s), QString());
    EXPECT_EQ(setStatus(held, u"1"_s), QString());
    EXPECT_EQ(setStatus(held, u"4"_s), QString());
    EXPECT_EQ(stock(syringes), u"100|50.00"_s);

    const qlonglong posted = outDoc(u"21"_s, kWard, {{syringes, u"5"_s}});
    EXPECT_EQ(setStatus(posted, u"2"_s), QString());
    EXPECT_EQ(stock(syringes), u"95|47.50"_s);
    EXPECT_EQ(setStatus(posted, u"3"_s), QString());
    EXPECT_EQ(stock(syringes), u"95|47.50"_s);
    for (const QString &back : {u"1"_s, u"4"_s, u"6"_s})
        EXPECT_TRUE(setStatus(posted, back).contains(u"已经出库"_s)) << back.toStdString();
    EXPECT_TRUE(setStatus(posted, u"2"_s).contains(u"不能再次确认"_s));
    // Called by hand on a posted document, the posting refuses.
    try {
        his().exec(u"select SP_WZ_CKJZ00(?)"_s, {posted});
        ADD_FAILURE() << "posted twice";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.databaseText().contains(u"没有确认"_s)) << e.databaseText().toStdString();
    }
    his().rollback();
    EXPECT_EQ(status(posted), u"3"_s);
    EXPECT_EQ(stock(syringes), u"95|47.50"_s);
}

// Lines stored negative (a return to stock) bring their quantity back at cost; a batch
// emptied meanwhile comes back under its old id.
TEST_F(StockOutPostingTest, ReturnLinesBringStockBack)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong issued = outDoc(u"21"_s, kWard, {{syringes, u"10"_s}});
    EXPECT_EQ(confirm(issued), QString());
    EXPECT_EQ(stock(syringes), u"<none>"_s);

    const qlonglong back = outDoc(u"32"_s, kWard, {});
    his().exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, GG0000, PH0000,"
               " ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, ZJE000)"
               " select ?, WZID00, WZDMID, KCID00, WZMC00, GG0000, PH0000, ZHL000, -3, BZDJ00,"
               " CGJ000, CKPFJ0, -1.50 from WZ_RCKMX0 where RCKID0 = ?"_s,
               {back, issued});
    his().commit();
    EXPECT_EQ(confirm(back), QString());
    EXPECT_EQ(stock(syringes), u"3|1.50"_s);
    EXPECT_EQ(checkValue(u"select JZJE00 || '|' || JCS000 from WZ_RCKMX0 where RCKID0 = ?"_s, {back}),
              u"-1.50|3"_s);

    const qlonglong again = outDoc(u"32"_s, kWard, {});
    his().exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, GG0000, PH0000,"
               " ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, ZJE000)"
               " select ?, WZID00, WZDMID, KCID00, WZMC00, GG0000, PH0000, ZHL000, -2, BZDJ00,"
               " CGJ000, CKPFJ0, -1.00 from WZ_RCKMX0 where RCKID0 = ?"_s,
               {again, issued});
    his().commit();
    EXPECT_EQ(confirm(again), QString());
    EXPECT_EQ(stock(syringes), u"5|2.50"_s);
}

// Six workstations issue from the same two batches at once: the postings queue, those
// the stock still covers go through, the others are refused whole; no batch goes below
// zero and the ledger holds.
TEST_F(StockOutPostingTest, SixWorkstationsIssueFromTheSameBatches)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong gauze = batch(3, u"15"_s, u"18.00"_s);
    std::vector<qlonglong> docs;
    for (int i = 0; i < 6; ++i)
        docs.push_back(outDoc(u"21"_s, kWard, {{syringes, u"3"_s}, {gauze, u"4"_s}}));
    const std::vector<std::string> errors
        = confirmAtOnce(docs, u"lock table WZ_KC0000 in exclusive mode"_s);
    int confirmed = 0;
    for (size_t i = 0; i < docs.size(); ++i) {
        if (errors[i].empty()) {
            ++confirmed;
            EXPECT_EQ(status(docs[i]), u"2"_s);
        } else {
            EXPECT_NE(errors[i].find("库存不足，不能出库"), std::string::npos) << errors[i];
            EXPECT_EQ(status(docs[i]), u"1"_s);
        }
    }
    EXPECT_EQ(confirmed, 3);
    EXPECT_EQ(stock(syringes), u"1|0.50"_s);
    EXPECT_EQ(stock(gauze), u"3|3.60"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_KC0000 where KCZSL0 < 0 or KCZJE0 < 0"_s), u"0"_s);
}

// Two workstations confirm the same document at once: it posts once, the other is told
// the document changed.
TEST_F(StockOutPostingTest, SameDocumentConfirmedTwiceAtOncePostsOnce)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"4"_s}});
    const std::vector<std::string> errors = confirmAtOnce(
        {doc, doc}, u"select 1 from WZ_RCK000 where RCKID0 = ? for update"_s, {doc});
    const std::string changed = u"单据已被其他用户修改，请刷新后重试！"_s.toStdString();
    EXPECT_TRUE((errors[0].empty() && errors[1] == changed)
                || (errors[1].empty() && errors[0] == changed))
        << errors[0] << " / " << errors[1];
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
}

// The department ledger gets the lines of an issue to a department, except materials
// the department charges itself, of class '9' and excluded ones; other types get none.
TEST_F(StockOutPostingTest, DepartmentLedgerCopy)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong syringes10 = batch(2, u"100"_s, u"65.00"_s);
    const qlonglong gauze = batch(3, u"100"_s, u"120.00"_s);
    const qlonglong needles = batch(4, u"100"_s, u"40.00"_s);
    his().exec(u"insert into WZ_KSSFWZ (KSBMBH, WZID00) values (201, 3)"_s);
    his().exec(u"update WZ_WZXX00 set SXDM00 = '9' where WZID00 = 2"_s);
    his().exec(u"update WZ_WZXX00 set GZHC00 = 'Y' where WZID00 = 4"_s);
    his().commit();
    const auto ledger = [](StockOutConfirmation &c) { c.deptLedger = true; };
    const QList<QPair<qlonglong, QString>> lines {
        {syringes, u"5"_s}, {syringes10, u"5"_s}, {gauze, u"5"_s}, {needles, u"5"_s}};

    const qlonglong issue = outDoc(u"21"_s, kWard, lines);
    EXPECT_EQ(confirm(issue, ledger), QString());
    EXPECT_EQ(checkRows(u"select k.KSBMBH, k.WZID00, k.CRKSL0, k.ZJE000, k.RCKLB0, k.RCKLX0,"
                        " k.KFBMBH, k.QRJSR0, k.KFRCMX = m.RCKMXH from WZ_KSRCMX k"
                        " join WZ_RCKMX0 m on m.RCKMXH = k.KFRCMX where m.RCKID0 = ?"_s,
                        {issue}),
              QStringList {u"201|1|5|2.50|1|1|101|8801|true"_s});

    // To 外科, which charges nothing itself: the gauze goes into its ledger too.
    const qlonglong surgery = outDoc(u"21"_s, 202, lines);
    EXPECT_EQ(confirm(surgery, ledger), QString());
    EXPECT_EQ(checkValue(u"select string_agg(k.WZID00::text, ',' order by k.WZID00) from WZ_KSRCMX k"
                         " where k.KSBMBH = 202"_s),
              u"1,3"_s);

    const qlonglong sale = outDoc(u"22"_s, kWard, lines);
    EXPECT_EQ(confirm(sale, ledger), QString());
    const qlonglong unkept = outDoc(u"21"_s, kWard, lines);
    EXPECT_EQ(confirm(unkept), QString());
    EXPECT_EQ(checkCount(u"WZ_KSRCMX"_s), 3);
}

// An issue to another storeroom is received there: a confirmed receipt document of its
// own with the issued quantities at the amounts that left, posted into that
// storeroom's batches; booked once.
TEST_F(StockOutPostingTest, IssueToAStoreroomIsReceivedThere)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong gauze = batch(3, u"15"_s, u"18.00"_s);
    const qlonglong doc = outDoc(u"25"_s, kOtherStore, {{syringes, u"4"_s}, {gauze, u"5"_s}});
    const auto receipt = [](StockOutConfirmation &c) { c.storeReceipt = true; };
    EXPECT_EQ(confirm(doc, receipt), QString());
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
    const QString in = checkValue(u"select RKRCID from WZ_CKRKGL where CKRCID = ?"_s, {doc});
    EXPECT_EQ(checkValue(u"select RCKLB0 || RCKLX0 || ZTBZ00 || ' ' || KFBMBH || ' ' || FHBMBH"
                         " || ' ' || QRJSR0 || ' ' || RKYGBH from WZ_RCK000 where RCKID0 = ?"_s,
                         {in.toLongLong()}),
              u"1032 102 101 8801 8801"_s);
    EXPECT_EQ(batches(kOtherStore),
              (QStringList {u"1|P001|0.5000|4|0.04|2.00|"_s, u"3|P001|1.2000|5|0.5|6.00|"_s}));
    // Numbered by the commit, in the series of the receiving storeroom's documents.
    EXPECT_EQ(checkValue(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {in.toLongLong()}),
              checkValue(u"select '1' || substr(RQ0000, 3, 6) || lpad(XH0000::text, 5, '0')"
                         "  from WZ_DJHKZ0 where DJHLX0 = 'WZ_RCK000'"_s));

    // Booked once; a receiver that is not a storeroom, or a document still entered, is
    // refused with the procedure's message.
    const auto call = [&](qlonglong id) {
        QSqlQuery r = his().exec(u"select AS_YHMSG0, AS_SYSMSG from SP_WZ_DBCKQR(?, 'MKF01', '8801',"
                                 " 101, '03')"_s,
                                 {id});
        r.next();
        const QString text = r.value(0).toString() + u":"_s + r.value(1).toString();
        his().rollback();
        return text;
    };
    EXPECT_TRUE(call(doc).contains(u"已经记入领用库房"_s)) << call(doc).toStdString();
    const qlonglong ward = outDoc(u"25"_s, kWard, {{syringes, u"1"_s}});
    EXPECT_EQ(confirm(ward), QString());
    EXPECT_TRUE(call(ward).contains(u"不是其他库房"_s));
    const qlonglong open = outDoc(u"25"_s, kOtherStore, {{syringes, u"1"_s}});
    EXPECT_TRUE(call(open).startsWith(u"库房领入:"_s));
    EXPECT_TRUE(call(open).contains(u"没有确认"_s));
    // With the receipt switched on, a refusal rolls the confirmation back.
    const qlonglong self = outDoc(u"25"_s, kStore, {{syringes, u"1"_s}});
    EXPECT_TRUE(confirm(self, receipt).contains(u"不是其他库房"_s));
    EXPECT_EQ(status(self), u"1"_s);
    EXPECT_EQ(stock(syringes), u"5|2.50"_s);
}

// A confirmed stock-out reversed: its lines go back into their batches with what they
// took (an emptied batch comes back under its old id), the document is corrected
// ('5'), and the reversal document, confirmed and audited, holds the negated lines and
// is numbered by its commit.
TEST_F(StockOutPostingTest, ReversalOfAConfirmedStockOut)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong gauze = batch(3, u"15"_s, u"18.01"_s);
    const qlonglong doc = outDoc(u"21"_s, kWard, {{syringes, u"4"_s}, {gauze, u"15"_s}});
    ASSERT_EQ(confirm(doc), QString());
    ASSERT_EQ(stock(gauze), u"<none>"_s);
    const QStringList lines
        = checkRows(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {doc});

    Transaction tx(his());
    QSqlQuery q = his().exec(u"select P_OUT_CXDH from SP_WZ_WZCWGZ(?, ?, 0, ?, ?)"_s,
                             {QString::number(doc), QString(lines.join(u'*') + u'*'), kClerk, kStore});
    ASSERT_TRUE(q.next());
    const qlonglong reversal = q.value(0).toLongLong();
    tx.commitReleasingLocks();

    EXPECT_EQ(stock(syringes), u"10|5.00"_s);
    EXPECT_EQ(stock(gauze), u"15|18.01"_s);
    EXPECT_EQ(status(doc), u"5"_s);
    EXPECT_EQ(checkRows(u"select ZTBZ00, RCKLB0, RCKLX0, GZKID0 = ?, CXBZ00, QRJSR0, SHJSR0,"
                        " length(trim(RCKDH0)), substr(RCKDH0, 1, 1) from WZ_RCK000 where RCKID0 = ?"_s,
                        {doc, reversal}),
              QStringList {u"3|2|21|true|F|8801|8801|12|2"_s});
    EXPECT_EQ(checkRows(u"select CRKSL0, JZJE00, CXBZ00, JCS000 from WZ_RCKMX0 where RCKID0 = ?"
                        " order by RCKMXH"_s,
                        {reversal}),
              (QStringList {u"-4|-2.00|F|10"_s, u"-15|-18.01|F|15"_s}));
    EXPECT_EQ(checkRows(u"select CXBZ00 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {doc}),
              (QStringList {u"F"_s, u"F"_s}));
}

// An issue another storeroom received is not reversed on one side only: the issuing
// storeroom would get the stock back while the receiving one keeps it, or the
// receiving one would lose it while the issue stands.
TEST_F(StockOutPostingTest, AReceivedIssueIsNotReversedOnOneSide)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = outDoc(u"25"_s, kOtherStore, {{syringes, u"4"_s}});
    ASSERT_EQ(confirm(doc, [](StockOutConfirmation &c) { c.storeReceipt = true; }), QString());
    const qlonglong in = checkValue(u"select RKRCID from WZ_CKRKGL where CKRCID = ?"_s, {doc}).toLongLong();
    const auto refusal = [&](qlonglong id, qlonglong store) {
        try {
            his().exec(u"select * from SP_WZ_WZCWGZ(?, ?, 0, ?, ?)"_s,
                       {QString::number(id),
                        QString(checkRows(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s, {id})
                                    .join(u'*')
                                + u'*'),
                        kClerk, store});
            his().commit();
            return QString();
        } catch (const DbError &e) {
            his().rollback();
            return RaisedMessage(e.databaseText());
        }
    };
    EXPECT_TRUE(refusal(doc, kStore).contains(u"已记入领用库房，不能冲销"_s));
    EXPECT_TRUE(refusal(in, kOtherStore).contains(u"库房领入，不能冲销"_s));
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
    EXPECT_EQ(checkValue(u"select sum(KCZSL0) from WZ_KC0000 where KCBMBH = ?"_s, {kOtherStore}),
              u"4"_s);
}

// The requisition numbers a document names, read alike by the program and the database.
TEST_F(StockOutPostingTest, RequisitionNumbers)
{
    struct Case
    {
        QString text;
        QString numbers; // comma-separated, "!" for invalid
    };
    const Case cases[] = {
        {u""_s, u""_s},        {u"0"_s, u""_s},         {u" 12 "_s, u"12"_s},
        {u"12,13"_s, u"12,13"_s}, {u"(12, 13)"_s, u"12,13"_s}, {u"( 7 )"_s, u"7"_s},
        {u"12;13"_s, u"!"_s},  {u"1) or (1=1"_s, u"!"_s}, {u"()"_s, u"!"_s},
        {u"12,"_s, u"!"_s},    {u"-3"_s, u"!"_s},        {u"(12"_s, u"!"_s},
    };
    for (const Case &c : cases) {
        const std::optional<QList<qint64>> parsed = ParseRequisitionNumbers(c.text);
        QString program = u"!"_s;
        if (parsed) {
            QStringList texts;
            for (qint64 n : *parsed)
                texts << QString::number(n);
            program = texts.join(u',');
        }
        EXPECT_EQ(program, c.numbers) << c.text.toStdString();
        QString database;
        try {
            database = his().scalar(u"select array_to_string(wz_qldh_list(?), ',')"_s, {c.text})
                           .toString();
        } catch (const DbError &e) {
            database = u"!"_s;
            EXPECT_TRUE(e.databaseText().contains(u"单据的请领单号["_s)) << c.text.toStdString();
        }
        EXPECT_EQ(database, c.numbers) << c.text.toStdString();
    }
}

// After a document made from requisitions was saved again, each requisition line points
// at the out-lines of its material (and batch) once more, in line order.
TEST_F(StockOutPostingTest, RequisitionLinesPointAtTheNewLines)
{
    const qlonglong a = batch(1, u"100"_s, u"50.00"_s, u"P001"_s);
    const qlonglong b = batch(1, u"100"_s, u"50.00"_s, u"P002"_s);
    const qlonglong g = batch(3, u"100"_s, u"120.00"_s);
    const auto requisition = [&](const QList<QPair<qlonglong, QString>> &lines) {
        const qlonglong number
            = his().scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
        his().exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH) values (?, '1', 101, 201)"_s,
                   {number});
        for (const auto &[wzid, batchNo] : lines)
            his().exec(u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZSL00, PH0000, SFSL00, RCKMXH)"
                       " values (?, ?, 10, ?, 99, 1)"_s,
                       {number, wzid, batchNo});
        return number;
    };
    const qlonglong first = requisition({{1, u"P002"_s}, {1, QString()}});
    const qlonglong second = requisition({{3, QString()}, {2, QString()}});
    his().commit();
    const qlonglong doc = outDoc(u"21"_s, kWard, {{a, u"4"_s}, {b, u"6"_s}, {g, u"3"_s}, {a, u"2"_s}},
                                 kStore, u"("_s + QString::number(first) + u","_s
                                     + QString::number(second) + u")"_s);
    his().exec(u"select SP_WZ_QLDXG0(?)"_s, {doc});
    his().commit();
    const QStringList lines = checkRows(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                                        {doc});
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(checkRows(u"select SFSL00, RCKMXH from WZ_QLDMX0 order by QLMXID"_s),
              (QStringList {u"6|"_s + lines[1], u"6|"_s + lines[3], u"3|"_s + lines[2], u"|"_s}));

    // A document without requisitions changes none; one naming a bad number is refused.
    const qlonglong plain = outDoc(u"21"_s, kWard, {{a, u"1"_s}});
    his().exec(u"select SP_WZ_QLDXG0(?)"_s, {plain});
    his().commit();
    const qlonglong bad = outDoc(u"21"_s, kWard, {{a, u"1"_s}}, kStore, u"12;13"_s);
    EXPECT_THROW(his().exec(u"select SP_WZ_QLDXG0(?)"_s, {bad}), DbError);
    his().rollback();
    EXPECT_EQ(checkRows(u"select SFSL00 from WZ_QLDMX0 order by QLMXID"_s),
              (QStringList {u"6"_s, u"6"_s, u"3"_s, u""_s}));
}

// A re-save of a document made from a requisition keeps the issued quantity of its
// lines under both values of WZ_WZQLDCLSFGLPH: with "N" the processing took batches of
// the line's number, with any other value batches of any number, which the out-lines
// then carry.
TEST_F(StockOutPostingTest, RelinkKeepsTheIssuedQuantityUnderBothBatchSettings)
{
    for (const QString &setting : {u"N"_s, u"Y"_s}) {
        SCOPED_TRACE(setting.toStdString());
        setParam(u"WZ_WZQLDCLSFGLPH"_s, setting);
        const qlonglong own = batch(1, u"100"_s, u"50.00"_s, u"P001"_s);
        const qlonglong other = batch(1, u"100"_s, u"50.00"_s, u"P002"_s);
        const qlonglong third = batch(1, u"100"_s, u"50.00"_s, u"P003"_s);
        const qlonglong number
            = his().scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
        his().exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH) values (?, '1', 101, 201)"_s,
                   {number});
        const qlonglong line = his().scalar(
            u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZSL00, PH0000, SFSL00)"
            " values (?, 1, 10, 'P001', 8) returning QLMXID"_s,
            {number}).toLongLong();
        his().commit();
        const QList<QPair<qlonglong, QString>> lines = setting == u"N"_s
            ? QList<QPair<qlonglong, QString>> {{own, u"8"_s}}
            : QList<QPair<qlonglong, QString>> {{other, u"5"_s}, {third, u"3"_s}};
        const qlonglong doc = outDoc(u"21"_s, kWard, lines, kStore, QString::number(number));
        his().exec(u"select SP_WZ_QLDXG0(?)"_s, {doc});
        his().commit();
        const QString last = checkValue(u"select max(RCKMXH) from WZ_RCKMX0 where RCKID0 = ?"_s, {doc});
        EXPECT_EQ(checkValue(u"select SFSL00 || '|' || RCKMXH from WZ_QLDMX0 where QLMXID = ?"_s,
                             {line}),
                  u"8|"_s + last);
    }
}

} // namespace
