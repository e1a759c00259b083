// Documents entered before a price adjustment of their batch, processed or confirmed
// after it: they take the batch's new prices, so that nothing is left looking for the
// batch at its old price and what is printed is what moved.
#include "PriceAdjustData.h"

#include "stockout/ProcessingData.h"
#include "transfers/TransferWorkflow.h"

using namespace Qt::StringLiterals;

namespace {

using Outcome = PriceAdjustConfirmResult::Outcome;

class PriceAdjustOpenDocumentsTest : public PriceAdjustTest
{
protected:
    // An entered supplier return of units of the batch, as its window stores it: the
    // batch's prices per unit, the package price and amount as typed, no batch id.
    qlonglong supplierReturn(qlonglong kcid, const QString &units, const QString &amount)
    {
        const qlonglong id = his().scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
        his().exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC,"
                   " SHBMBH, SHBMMC, RCKDH0, RKYGBH)"
                   " values (?, '1', '02', ?, 1, '测试医药有限公司', ?, '物资总库',"
                   " '1' || lpad(?::text, 11, '0'), ?)"_s,
                   {id, kStore, kStore, id, kClerk});
        his().exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, GG0000, PH0000,"
                   " WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000,"
                   " ZJE000)"
                   " select ?, k.WZID00, k.WZDMID, k.WZMC00, k.GG0000, k.PH0000, x.JLDW00,"
                   " x.BZDW00, k.ZHL000, -?::numeric, k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0, 0,"
                   " -?::numeric from WZ_KC0000 k join WZ_WZXX00 x on x.WZID00 = k.WZID00"
                   " where k.KCID00 = ?"_s,
                   {id, units, amount, kcid});
        his().commit();
        return id;
    }

    // Confirms a supplier return as the stock-in confirmation does; "" or the error.
    QString confirmReturn(qlonglong id)
    {
        try {
            his().exec(u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = ?,"
                       " QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                       " QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS') where RCKID0 = ?"_s,
                       {kClerk, id});
            his().exec(u"select * from SP_WZ_RKDTJ0(?, 0, ?, ?, '0')"_s, {id, kClerk, kStore});
            his().commit();
            return {};
        } catch (const DbError &e) {
            his().rollback();
            return e.databaseText().isEmpty() ? e.message() : e.databaseText();
        }
    }

    QString transfer(qlonglong doc)
    {
        TransferConfirmation c;
        c.docId = doc;
        c.storeId = kStore;
        c.userCode = u"MKF01"_s;
        c.applicant = QString::number(kWardStaff);
        try {
            return TransferWorkflow(*m_dm).confirm(c).message;
        } catch (const DbError &e) {
            return e.message();
        }
    }

    // CGJ000|CKPFJ0|CKLSJ0|ZJE000|LSJE00|JZJE00 of a document's lines, in line order.
    QStringList lines(qlonglong doc)
    {
        return checkRows(u"select trim_scale(CGJ000), trim_scale(CKPFJ0), trim_scale(CKLSJ0),"
                         " ZJE000, LSJE00, JZJE00 from WZ_RCKMX0 where RCKID0 = ?"
                         " order by RCKMXH"_s,
                         {doc});
    }
};

// A requisition, an issue, a transfer and a supplier return of the gauze batch (30
// units at 1.00) are entered; the batch goes to 1.20 a unit (package 12, retail 1.5);
// then each is processed or confirmed. Every one goes through at the new price, the
// transfer books into the receiving storeroom what left the sender, and the batch keeps
// its 5 units at 6.00.
TEST_F(PriceAdjustOpenDocumentsTest, AreProcessedAndConfirmedAtTheNewPrices)
{
    const qlonglong b = gauzeBatch(u"O1"_s);
    const qlonglong requisition = ApprovedRequisition(his(), {{kGauze, u"5"_s, u"1"_s, u"O1"_s}});
    const qlonglong issue = outDoc(u"21"_s, kWard, {{b, u"4"_s}});
    const qlonglong out = outDoc(u"36"_s, kOtherStore, {{b, u"6"_s}});
    const qlonglong back = supplierReturn(b, u"10"_s, u"10.00"_s);

    ASSERT_EQ(confirmAll({adjustment({line(b, u"12"_s, u"1.5"_s)})}).outcome, Outcome::Confirmed);
    EXPECT_EQ(stock(b), u"30|36.00"_s);

    const ProcessingResult processed = RequisitionProcessor(*m_dm, StoreSettings())
                                           .process(ProcessingInputOf(his(), requisition,
                                                                      StoreSettings()),
                                                    [](const QString &) { return true; });
    ASSERT_EQ(processed.outcome, ProcessingResult::Outcome::Processed)
        << processed.message.toStdString();
    EXPECT_EQ(lines(processed.docId), QStringList {u"1.2|1.2|1.5|6.00|7.50|"_s});
    EXPECT_EQ(confirm(processed.docId), QString());

    EXPECT_EQ(lines(issue), QStringList {u"1.2|1.2|1.5|4.80|6.00|"_s});
    EXPECT_EQ(confirm(issue), QString());
    EXPECT_EQ(lines(issue), QStringList {u"1.2|1.2|1.5|4.80|6.00|4.80"_s});

    EXPECT_EQ(transfer(out), QString());
    EXPECT_EQ(lines(out), QStringList {u"1.2|1.2|1.5|7.20|9.00|7.20"_s});
    const QString received = checkValue(u"select RKRCID from WZ_CKRKGL where CKRCID = ?"_s, {out});
    EXPECT_EQ(lines(received.toLongLong()), QStringList {u"1.2|1.2|1.5|7.20|9.00|7.20"_s});
    EXPECT_EQ(checkRows(u"select trim_scale(BZDJ00), trim_scale(CGJ000), KCZSL0, KCZJE0"
                        " from WZ_KC0000 where KCBMBH = ? and WZID00 = ?"_s,
                        {kOtherStore, kGauze}),
              QStringList {u"12|1.2|6|7.20"_s});

    // The supplier refunds what was entered; the goods leave at the batch's cost.
    EXPECT_EQ(confirmReturn(back), QString());
    EXPECT_EQ(checkValue(u"select trim_scale(BZDJ00) || '|' || trim_scale(CGJ000) || '|'"
                         " || ZJE000 || '|' || JZJE00 from WZ_RCKMX0 where RCKID0 = ?"_s,
                         {back}),
              u"10|1.2|-10.00|-12.00"_s);

    EXPECT_EQ(stock(b), u"5|6.00"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// Which lines follow the batch, case by case: the batch P1 of 30 units at 1.00 goes to
// 1.20; a second batch P2 at 1.00 stays where it is.
TEST_F(PriceAdjustOpenDocumentsTest, OnlyOpenLinesLeftWithoutTheirBatchFollow)
{
    const qlonglong b = gauzeBatch(u"P1"_s);
    const qlonglong other = gauzeBatch(u"P2"_s);

    struct Requisition
    {
        const char *what;
        ReqLine line;
        QString expected; // WZDJ00 after the adjustment
    };
    const std::vector<Requisition> requisitions {
        {"asks for the batch at its old price", {kGauze, u"1"_s, u"1"_s, u"P1"_s}, u"1.2"_s},
        {"asks for the other batch", {kGauze, u"1"_s, u"1"_s, u"P2"_s}, u"1"_s},
        {"asks at any price", {kGauze, u"1"_s, u"0"_s, u"P1"_s}, u"0"_s},
        {"asks for the batch at another price", {kGauze, u"1"_s, u"0.9"_s, u"P1"_s}, u"0.9"_s},
    };
    std::vector<qlonglong> numbers;
    for (const Requisition &r : requisitions)
        numbers.push_back(ApprovedRequisition(his(), {r.line}));
    // Processed and confirmed before the adjustment: its line is history.
    const qlonglong done = ApprovedRequisition(his(), {{kGauze, u"1"_s, u"1"_s, u"P1"_s}});
    const ProcessingResult processed = RequisitionProcessor(*m_dm, StoreSettings())
                                           .process(ProcessingInputOf(his(), done, StoreSettings()),
                                                    [](const QString &) { return true; });
    ASSERT_EQ(processed.outcome, ProcessingResult::Outcome::Processed);
    ASSERT_EQ(confirm(processed.docId), QString());

    struct Document
    {
        const char *what;
        QString type;
        qlonglong batch;
        QString status;   // set after entering
        bool retail;      // a patient's charge order was made for it
        QString expected; // CKPFJ0|ZJE000 after the adjustment
    };
    const std::vector<Document> documents {
        {"an entered issue", u"21"_s, b, u"1"_s, false, u"1.2|2.40"_s},
        {"an issue held for the special audit", u"21"_s, b, u"6"_s, false, u"1.2|2.40"_s},
        {"an entered loss, its amount unrounded", u"27"_s, b, u"1"_s, false, u"1.2|2.4"_s},
        {"an entered issue of the other batch", u"21"_s, other, u"1"_s, false, u"1|2.00"_s},
        {"a patient's retail sale", u"21"_s, b, u"1"_s, true, u"1|2.00"_s},
    };
    std::vector<qlonglong> docs;
    for (const Document &d : documents) {
        const qlonglong id = outDoc(d.type, kWard, {{d.batch, u"2"_s}});
        his().exec(u"update WZ_RCK000 set ZTBZ00 = ? where RCKID0 = ?"_s, {d.status, id});
        if (d.retail)
            his().exec(u"insert into YJ_YW0000 (YJDJH0, YZCFID) values (nextval('SQ_YJ_YW0000_YJDJH0'), ?)"_s,
                       {QString::number(id)});
        his().commit();
        docs.push_back(id);
    }
    const qlonglong posted = outDoc(u"21"_s, kWard, {{b, u"2"_s}});
    ASSERT_EQ(confirm(posted), QString());

    ASSERT_EQ(confirmAll({adjustment({line(b, u"12"_s, u"1.5"_s)})}).outcome, Outcome::Confirmed);

    for (size_t i = 0; i < requisitions.size(); ++i) {
        SCOPED_TRACE(requisitions[i].what);
        EXPECT_EQ(checkValue(u"select trim_scale(WZDJ00) from WZ_QLDMX0 where KSQLDH = ?"_s,
                             {numbers[i]}),
                  requisitions[i].expected);
    }
    EXPECT_EQ(checkValue(u"select trim_scale(WZDJ00) from WZ_QLDMX0 where KSQLDH = ?"_s, {done}),
              u"1"_s);
    for (size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(documents[i].what);
        EXPECT_EQ(checkValue(u"select trim_scale(CKPFJ0) || '|' || ZJE000 from WZ_RCKMX0"
                             " where RCKID0 = ?"_s,
                             {docs[i]}),
                  documents[i].expected);
    }
    EXPECT_EQ(lines(posted), QStringList {u"1|1|2.5|2.00|5.00|2.00"_s});
    EXPECT_EQ(lines(processed.docId), QStringList {u"1|1|2.5|1.00|2.50|1.00"_s});
    EXPECT_TRUE(LedgerHolds(check()));
}

// The batch number is not kept to when WZ_WZQLDCLSFGLPH says so: a requisition line
// of another batch number at the old price follows once no batch is left at it.
TEST_F(PriceAdjustOpenDocumentsTest, RequisitionsOfAnyBatchNumberFollowWhenProcessingTakesAny)
{
    setParam(u"WZ_WZQLDCLSFGLPH"_s, u"Y"_s);
    const qlonglong b = gauzeBatch(u"P1"_s);
    const qlonglong number = ApprovedRequisition(his(), {{kGauze, u"3"_s, u"1"_s, u"P9"_s}});
    ASSERT_EQ(confirmAll({adjustment({line(b, u"12"_s, u"1.5"_s)})}).outcome, Outcome::Confirmed);
    EXPECT_EQ(checkValue(u"select trim_scale(WZDJ00) from WZ_QLDMX0 where KSQLDH = ?"_s, {number}),
              u"1.2"_s);
    ProcessingSettings s = StoreSettings();
    s.anyBatch = true;
    const ProcessingResult processed = RequisitionProcessor(*m_dm, s).process(
        ProcessingInputOf(his(), number, s), [](const QString &) { return true; });
    EXPECT_EQ(processed.outcome, ProcessingResult::Outcome::Processed)
        << processed.message.toStdString();
}

} // namespace
