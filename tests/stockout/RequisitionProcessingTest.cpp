// Requisitions processed into stock-outs: the split over the storeroom's batches, what
// is refused, the stock-out's header and lines, the special requisition audit, the
// return and the batch edits of a line, and two workstations at one requisition.
#include "ProcessingData.h"

#include "common/db/DbError.h"
#include "stockout/RequisitionRules.h"

#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Outcome = ProcessingResult::Outcome;

class RequisitionProcessingTest : public ProcessingTest
{
protected:
    // Waits until n sessions of this database wait for a lock.
    void waitForLockWaiters(int n)
    {
        for (int i = 0; i < 1000; ++i) {
            if (checkValue(u"select count(*) from pg_stat_activity where wait_event_type = 'Lock'"
                           " and datname = current_database()"_s)
                    .toInt()
                >= n)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the sessions did not meet at the lock";
    }

    // Runs work on a workstation of its own per entry, all at once, while hold (run on
    // the main session first) keeps its locks until every workstation waits.
    std::vector<std::string> atOnce(int workstations, const QString &hold, const QVariantList &params,
                                    const std::function<QString(TfrmDB &, int)> &work)
    {
        his().exec(hold, params);
        std::vector<std::string> results(size_t(workstations), "not run");
        const ConnectionParams where = m_db->mainParams();
        const QString name = m_db->name();
        auto run = [&](int i) {
            TfrmDB dm(u"_ws%1_"_s.arg(i) + name);
            QString error;
            if (!dm.dbHis().open(where, &error)) {
                results[size_t(i)] = error.toStdString();
                return;
            }
            results[size_t(i)] = work(dm, i).toStdString();
        };
        std::vector<std::thread> threads;
        for (int i = 0; i < workstations; ++i)
            threads.emplace_back(run, i);
        waitForLockWaiters(workstations);
        his().commit();
        for (std::thread &t : threads)
            t.join();
        return results;
    }
};

// 30 against batches of 10, 15 and 20: lines of 10, 15 and 5 in batch order; with
// WZ_CBJSFF 2 the newest batch first: 20 and 10.
TEST_F(RequisitionProcessingTest, SplitsOverTheBatchesInOrder)
{
    const qlonglong a = syringeBatch(10, u"a"_s);
    const qlonglong b = syringeBatch(15, u"b"_s);
    const qlonglong c = syringeBatch(20, u"c"_s);
    struct Case
    {
        bool newestFirst;
        QStringList lines;
    };
    const QList<Case> cases {
        {false, {u"%1|10"_s.arg(a), u"%1|15"_s.arg(b), u"%1|5"_s.arg(c)}},
        {true, {u"%1|20"_s.arg(c), u"%1|10"_s.arg(b)}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.newestFirst);
        const qlonglong number = approvedRequisition({{1, u"30"_s}});
        ProcessingSettings s = settings();
        s.newestFirst = k.newestFirst;
        const ProcessingResult r = process(number, s);
        ASSERT_EQ(r.outcome, Outcome::Processed) << r.message.toStdString() << r.detail.toStdString();
        EXPECT_FALSE(r.number.isEmpty());
        EXPECT_EQ(outLines(r.docId), k.lines);
        EXPECT_EQ(reqState(number), u"2"_s);
        EXPECT_EQ(checkValue(u"select WZRCID from WZ_QLD000 where KSQLDH = ?"_s, {number}),
                  QString::number(r.docId));
        EXPECT_EQ(issued(number, r.docId), QStringList {u"30|true"_s});
        EXPECT_EQ(status(r.docId), u"1"_s);
        EXPECT_TRUE(m_questions.isEmpty());
    }
    // Processing moves no stock; the stock-outs wait for their confirmation.
    EXPECT_EQ(stock(a), u"10|5.00"_s);
}

// The stock-out's header and a line as the tables say: type '21', the ward as receiver,
// its requester as recipient, the requisition's number, the line's values from the
// batch, the amount at the issue price rounded to the amount decimals.
TEST_F(RequisitionProcessingTest, WritesTheStockOut)
{
    const qlonglong kc = syringeBatch(100, u"a"_s);
    const qlonglong number = approvedRequisition({{1, u"7"_s}});
    ProcessingSettings s = settings();
    s.decimals = 3;
    const ProcessingResult r = process(number, s);
    ASSERT_EQ(r.outcome, Outcome::Processed) << r.detail.toStdString();
    EXPECT_EQ(checkRows(u"select RCKLB0, RCKLX0, KFBMBH, FHBMBH, trim(FHBMMC), SHBMBH, trim(SHBMMC),"
                        " RKYGBH, CGYGBH, KSQLDH, ZTBZ00, trim(RCKDH0) = ?,"
                        " KDRQ00 = to_char(clock_timestamp(), 'YYYYMMDD')"
                        " from WZ_RCK000 where RCKID0 = ?"_s,
                        {r.number, r.docId}),
              QStringList {u"2|21|101|101|物资总库|201|内科|8801|8802|%1|1|true|true"_s.arg(number)});
    EXPECT_EQ(checkRows(u"select WZID00, KCID00, WZDMID, trim(WZMC00), trim(GG0000), PH0000,"
                        " WZDW00, BZDW00, trim_scale(CRKSL0), trim_scale(CGJ000),"
                        " trim_scale(CKPFJ0), ZJE000, trim_scale(BZDJ00), trim_scale(ZHL000), XZZD01"
                        " from WZ_RCKMX0 where RCKID0 = ?"_s,
                        {r.docId}),
              QStringList {u"1|%1|1|一次性使用无菌注射器|5ml|P001|支|盒|7|0.5|0.5|3.500|50|100|a"_s.arg(kc)});
}

// Equal to the stock passes; a hair more is refused naming material and batch, and
// nothing is stored. Two lines of one material count together.
TEST_F(RequisitionProcessingTest, RefusesWhatTheStockCannotCover)
{
    syringeBatch(20, u"a"_s);
    syringeBatch(25, u"b"_s);
    const qlonglong over = approvedRequisition({{1, u"45.001"_s}});
    ProcessingResult r = process(over);
    EXPECT_EQ(r.outcome, Outcome::Shortage);
    EXPECT_EQ(r.message, ShortageMessage(u"一次性使用无菌注射器"_s, u"P001"_s));
    EXPECT_TRUE(r.message.startsWith(u"一次性使用无菌注射器该批次P001出库数量大于库存数,无法出库.*"_s));

    const qlonglong twice = approvedRequisition({{1, u"20"_s}, {1, u"30"_s}});
    r = process(twice);
    EXPECT_EQ(r.outcome, Outcome::Shortage);
    EXPECT_EQ(stockOuts(), 0);
    EXPECT_EQ(reqState(over), u"1"_s);
    EXPECT_EQ(reqState(twice), u"1"_s);
    EXPECT_EQ(checkCount(u"WZ_QLDMX0"_s, u"SFSL00 is not null or RCKMXH is not null"_s), 0);

    r = process(over, settings(), {u"45"_s});
    EXPECT_EQ(r.outcome, Outcome::Processed);
    EXPECT_EQ(checkValue(u"select trim_scale(sum(CRKSL0)) from WZ_RCKMX0 where RCKID0 = ?"_s,
                         {r.docId}),
              u"45"_s);
}

// A line issuing 0 beside others makes no stock-out line and gets no issued quantity;
// every line at 0 (or no line at all) is refused with nothing stored.
TEST_F(RequisitionProcessingTest, ZeroLines)
{
    syringeBatch(50, u"a"_s);
    receiveStock(his(), {kStore, 3, u"50"_s, u"60.00"_s});
    const qlonglong number = approvedRequisition({{1, u"5"_s}, {3, u"4"_s, u"1.2"_s}, {1, u"6"_s}});

    ProcessingResult r = process(number, settings(), {u"0"_s, u""_s, u"0"_s});
    EXPECT_EQ(r.outcome, Outcome::NoQuantity);
    EXPECT_EQ(r.message, u"请输入实发数！*"_s);
    EXPECT_EQ(stockOuts(), 0);

    r = process(number, settings(), {u"5"_s, u"0"_s, u"6"_s});
    ASSERT_EQ(r.outcome, Outcome::Processed);
    EXPECT_EQ(checkRows(u"select WZID00, trim_scale(CRKSL0) from WZ_RCKMX0 where RCKID0 = ?"
                        " order by RCKMXH"_s,
                        {r.docId}),
              (QStringList {u"1|5"_s, u"1|6"_s}));
    EXPECT_EQ(issued(number, r.docId), (QStringList {u"5|true"_s, u"|false"_s, u"6|true"_s}));

    ProcessingInput empty;
    EXPECT_EQ(RequisitionProcessor(*m_dm, settings()).process(empty, {}).outcome,
              Outcome::NoQuantity);
}

// WZ_WZQLDCLSFGLPH "N" takes only batches of the number asked; anything else takes any
// batch in id order, each line with the number of its batch.
TEST_F(RequisitionProcessingTest, BatchNumberAskedFor)
{
    const qlonglong p1 = syringeBatch(10, u"a"_s, u"P001"_s);
    const qlonglong p2 = syringeBatch(20, u"b"_s, u"P002"_s);
    const qlonglong fromP2 = approvedRequisition({{1, u"15"_s, u"0.5"_s, u"P002"_s}});
    ProcessingResult r = process(fromP2);
    ASSERT_EQ(r.outcome, Outcome::Processed);
    EXPECT_EQ(outLines(r.docId), QStringList {u"%1|15"_s.arg(p2)});

    const qlonglong fromP1 = approvedRequisition({{1, u"15"_s, u"0.5"_s, u"P001"_s}});
    EXPECT_EQ(process(fromP1).outcome, Outcome::Shortage);
    ProcessingSettings any = settings();
    any.anyBatch = true;
    r = process(fromP1, any);
    ASSERT_EQ(r.outcome, Outcome::Processed);
    EXPECT_EQ(checkRows(u"select KCID00, trim_scale(CRKSL0), PH0000 from WZ_RCKMX0"
                        " where RCKID0 = ? order by RCKMXH"_s,
                        {r.docId}),
              (QStringList {u"%1|10|P001"_s.arg(p1), u"%1|5|P002"_s.arg(p2)}));
}

// The price: a line takes only batches at its price, a line of price 0 (or any line
// with WZ_QLDCL_XJXC "Y") batches at any price.
TEST_F(RequisitionProcessingTest, PriceOfTheBatches)
{
    const qlonglong cheap = syringeBatch(10, u"a"_s);
    const qlonglong dear = receiveStock(his(), {kStore, 1, u"10"_s, u"6.00"_s, u"P001"_s, u"60.00"_s});
    const qlonglong atPrice = approvedRequisition({{1, u"15"_s, u"0.6"_s}});
    EXPECT_EQ(process(atPrice).outcome, Outcome::Shortage);
    const qlonglong anyPrice = approvedRequisition({{1, u"15"_s, u"0"_s}});
    const ProcessingResult r = process(anyPrice);
    ASSERT_EQ(r.outcome, Outcome::Processed);
    EXPECT_EQ(outLines(r.docId), (QStringList {u"%1|10"_s.arg(cheap), u"%1|5"_s.arg(dear)}));
    ProcessingSettings s = settings();
    s.anyPrice = true;
    const ProcessingResult any = process(atPrice, s);
    ASSERT_EQ(any.outcome, Outcome::Processed);
    EXPECT_EQ(outLines(any.docId), (QStringList {u"%1|10"_s.arg(cheap), u"%1|5"_s.arg(dear)}));
}

// A batch without a retail price sells at the issue price with the markup, rounded to
// two decimals: 10.00 with 0.15 gives 11.50; a batch with one keeps it.
TEST_F(RequisitionProcessingTest, RetailPriceFromTheMarkup)
{
    his().exec(u"update WZ_WZXX00 set WZJCL0 = 0.15 where WZID00 = 5"_s);
    his().commit();
    const qlonglong bare = receiveStock(his(), {kStore, 5, u"3"_s, u"30.00"_s, u"C1"_s, u"10.00"_s});
    const qlonglong priced = receiveStock(his(), {kStore, 5, u"3"_s, u"30.00"_s, u"C2"_s, u"10.00"_s});
    his().exec(u"update WZ_KC0000 set CKLSJ0 = null where KCID00 = ?"_s, {bare});
    his().exec(u"update WZ_KC0000 set CKLSJ0 = 12.3 where KCID00 = ?"_s, {priced});
    his().commit();
    ProcessingSettings s = settings();
    s.anyBatch = true;
    const ProcessingResult r = process(approvedRequisition({{5, u"4"_s, u"10"_s, u"C1"_s}}), s);
    ASSERT_EQ(r.outcome, Outcome::Processed) << r.detail.toStdString();
    EXPECT_EQ(checkRows(u"select KCID00, CKLSJ0 from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                        {r.docId}),
              (QStringList {u"%1|11.50"_s.arg(bare), u"%1|12.3"_s.arg(priced)}));
}

// The patient a requisition was made for goes into the stock-out's remark.
TEST_F(RequisitionProcessingTest, PatientTextInTheRemark)
{
    syringeBatch(50, u"a"_s);
    his().exec(u"insert into zy_brxxb0 (zyid00, zyh000, xm0000) values (7001, 'ZY0001 ', '张三')"_s);
    his().exec(u"insert into sf_brxxb0 (ghid00, ghh000, xm0000) values (7001, 'GH0009', '李四')"_s);
    // The longest a number and a name can be: the text runs to 58 characters.
    const QString longNumber = u"ZY2026123100000000AB"_s;
    const QString longName = u"阿卜杜热合曼·买买提艾力·阿不都克力木·吐尔逊·司马义·艾则孜"_s.left(30);
    his().exec(u"insert into zy_brxxb0 (zyid00, zyh000, xm0000) values (7002, ?, ?)"_s,
               {longNumber, longName});
    const qlonglong inpatient = approvedRequisition({{1, u"1"_s}});
    const qlonglong longest = approvedRequisition({{1, u"1"_s}});
    const qlonglong outpatient = approvedRequisition({{1, u"1"_s}});
    const qlonglong none = approvedRequisition({{1, u"1"_s}});
    his().exec(u"update WZ_QLD000 set MZZYBZ = '1', ZYGHID = 7001 where KSQLDH = ?"_s, {inpatient});
    his().exec(u"update WZ_QLD000 set MZZYBZ = '0', ZYGHID = 7001 where KSQLDH = ?"_s, {outpatient});
    his().exec(u"update WZ_QLD000 set MZZYBZ = '1', ZYGHID = 0 where KSQLDH = ?"_s, {none});
    his().exec(u"update WZ_QLD000 set MZZYBZ = '1', ZYGHID = 7002 where KSQLDH = ?"_s, {longest});
    his().commit();
    ASSERT_EQ(longName.size(), 30);
    const QList<QPair<qlonglong, QString>> cases {
        {inpatient, u"住院号:ZY0001，姓名:张三"_s},
        {longest, u"住院号:"_s + longNumber + u"，姓名:"_s + longName},
        {outpatient, u"挂号号:GH0009，姓名:李四"_s},
        {none, u""_s},
    };
    for (const auto &[number, remark] : cases) {
        EXPECT_EQ(input(number, settings()).patientText, remark);
        const ProcessingResult r = process(number);
        ASSERT_EQ(r.outcome, Outcome::Processed);
        EXPECT_EQ(checkValue(u"select trim(BZ0000) from WZ_RCK000 where RCKID0 = ?"_s, {r.docId}),
                  remark);
    }
}

// The list: the storeroom's approved requisitions, of the department the board chose.
TEST_F(RequisitionProcessingTest, ListByDepartmentPattern)
{
    const qlonglong ward = approvedRequisition({{1, u"1"_s}});
    const qlonglong surgery = approvedRequisition({{1, u"1"_s}}, 202);
    approvedRequisition({{1, u"1"_s}}, kWard, kOtherStore);
    auto listed = [this](const QString &filter) {
        const RequisitionQuery q = ProcessingList(kStore, filter);
        QSqlQuery rows = check().select(q.sql, q.params);
        QList<qlonglong> numbers;
        while (rows.next())
            numbers << rows.value(u"KSQLDH"_s).toLongLong();
        return numbers;
    };
    EXPECT_EQ(listed(u"%"_s), (QList<qlonglong> {ward, surgery}));
    EXPECT_EQ(listed(u"202"_s), QList<qlonglong> {surgery});
    EXPECT_EQ(listed(u""_s), (QList<qlonglong> {ward, surgery}));
}

// The special requisition audit, by table: the storeroom's switch, the special-range
// material first, then the price limit, then the amount limit (only amounts above it).
TEST_F(RequisitionProcessingTest, SpecialAuditDecision)
{
    ProcessingPlan plan;
    plan.highestPrice = 120;
    plan.highestPriceText = u"导尿管[规格:F16]"_s;
    plan.amount = 500;
    struct Case
    {
        const char *name;
        bool underAudit;
        QString limits0;
        QString limits1;
        QString special;
        QString question; // empty: not held
    };
    const QString tail = u",需要经过特殊请领审核,是否继续？"_s;
    const QList<Case> cases {
        {"not under audit", false, u"100"_s, u"1"_s, u"注射器[规格:5ml]"_s, {}},
        {"no limits", true, u"0"_s, u"0"_s, {}, {}},
        {"price above", true, u"100"_s, u"0"_s, {}, u"导尿管[规格:F16]最高单价120超过上限100"_s + tail},
        {"price at", true, u"120"_s, u"0"_s, {}, {}},
        {"amount at", true, u"0"_s, u"500"_s, {}, {}},
        {"amount above", true, u"0"_s, u"499.99"_s, {}, u"请领单总金额500超过上限499.99"_s + tail},
        {"special first", true, u"100"_s, u"1"_s, u"注射器[规格:5ml]"_s,
         u"注射器[规格:5ml]属于特殊范围内物品,需要经过特殊请领审核,是否继续？"_s},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        plan.specialRangeText = k.special;
        const SpecialAuditHold h = SpecialAuditFor(plan, k.underAudit, {k.limits0, k.limits1});
        EXPECT_EQ(h.hold, !k.question.isEmpty());
        EXPECT_EQ(h.question, k.question);
    }
}

// Held for the special audit: Yes puts the stock-out in '6', No stores nothing; an
// amount exactly at its limit asks nothing.
TEST_F(RequisitionProcessingTest, HeldForTheSpecialAudit)
{
    underSpecialAudit();
    receiveStock(his(), {kStore, 5, u"10"_s, u"1200.00"_s, u"C1"_s, u"120.00"_s});
    syringeBatch(2000, u"a"_s);
    ProcessingSettings s = settings();
    s.specialLimits = {u"100"_s, u"0"_s};
    const qlonglong dear = approvedRequisition({{5, u"1"_s, u"120"_s, u"C1"_s}});
    ProcessingResult r = process(dear, s, {}, false);
    EXPECT_EQ(r.outcome, Outcome::Declined);
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(m_questions.value(0).contains(u"最高单价120超过上限100"_s));
    EXPECT_EQ(stockOuts(), 0);
    EXPECT_EQ(reqState(dear), u"1"_s);
    r = process(dear, s, {}, true);
    ASSERT_EQ(r.outcome, Outcome::Processed);
    EXPECT_TRUE(r.held);
    EXPECT_EQ(status(r.docId), u"6"_s);

    m_questions.clear();
    s.specialLimits = {u"0"_s, u"500"_s};
    r = process(approvedRequisition({{1, u"1000"_s}}), s);
    ASSERT_EQ(r.outcome, Outcome::Processed);
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(status(r.docId), u"1"_s);

    // A special-range material is asked about first, whatever the limits.
    his().exec(u"update WZ_WZXX00 set TSFWN0 = '1' where WZID00 = 1"_s);
    his().commit();
    r = process(approvedRequisition({{1, u"1"_s}}), s);
    ASSERT_EQ(r.outcome, Outcome::Processed);
    EXPECT_EQ(m_questions, QStringList {u"一次性使用无菌注射器[规格:5ml]属于特殊范围内物品,需要经过特殊请领审核,是否继续？"_s});
    EXPECT_EQ(status(r.docId), u"6"_s);
}

// What the question was asked about changed before the locks were taken: the stock
// went elsewhere (a shortage under the locks), or the storeroom's switch was turned (a
// different hold decision). Nothing is stored.
TEST_F(RequisitionProcessingTest, ChangedWhileAsking)
{
    underSpecialAudit();
    const qlonglong kc = syringeBatch(50, u"a"_s);
    his().exec(u"update WZ_WZXX00 set TSFWN0 = '1' where WZID00 = 1"_s);
    his().commit();
    const qlonglong number = approvedRequisition({{1, u"40"_s}});
    ProcessingInput in = input(number, settings());
    RequisitionProcessor processor(*m_dm, settings());

    ProcessingResult r = processor.process(in, [&](const QString &) {
        check().exec(u"update BM_WZKFB0 set TSQLSH = '0' where KFBMBH = ?"_s, {kStore});
        return true;
    });
    EXPECT_EQ(r.outcome, Outcome::ChangedElsewhere);
    EXPECT_EQ(r.message, RequisitionChangedMessage());
    underSpecialAudit();

    const qlonglong other = outDoc(u"21"_s, 202, {{kc, u"20"_s}});
    r = processor.process(in, [&](const QString &) {
        EXPECT_EQ(confirm(other), u""_s);
        return true;
    });
    EXPECT_EQ(r.outcome, Outcome::Shortage);
    EXPECT_EQ(stockOuts(), 1);
    EXPECT_EQ(reqState(number), u"1"_s);
}

// Two workstations process one requisition at once: one stock-out, the other is told
// the requisition changed.
TEST_F(RequisitionProcessingTest, TwoWorkstationsProcessOneRequisition)
{
    syringeBatch(100, u"a"_s);
    const qlonglong number = approvedRequisition({{1, u"30"_s}});
    const ProcessingInput in = input(number, settings());
    const std::vector<std::string> results = atOnce(
        2, u"select 1 from WZ_QLD000 where KSQLDH = ? for update"_s, {number},
        [&](TfrmDB &dm, int) {
            const ProcessingResult r
                = RequisitionProcessor(dm, settings()).process(in, [](const QString &) { return true; });
            return r.outcome == Outcome::Processed ? QString() : r.message;
        });
    EXPECT_EQ(std::count(results.begin(), results.end(), std::string()), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), RequisitionChangedMessage().toStdString()), 1);
    EXPECT_EQ(stockOuts(), 1);
    EXPECT_EQ(checkValue(u"select trim_scale(sum(m.CRKSL0)) from WZ_RCKMX0 m"
                         " join WZ_RCK000 h on h.RCKID0 = m.RCKID0 where h.RCKLB0 = '2'"_s),
              u"30"_s);
}

// 退回: an approved requisition goes back with its approval stamps cleared; one that is
// no longer approved is refused and stays as it is.
TEST_F(RequisitionProcessingTest, ReturnToTheDepartment)
{
    const qlonglong number = approvedRequisition({{1, u"3"_s}});
    ReturnRequisition(his(), number, kStore);
    EXPECT_EQ(checkRows(u"select QLZT00, QRRQ00, QRSJ00, QRRBH0 from WZ_QLD000 where KSQLDH = ?"_s,
                        {number}),
              QStringList {u"3|||"_s});
    try {
        ReturnRequisition(his(), number, kStore);
        ADD_FAILURE() << "returned twice";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), RequisitionChangedMessage());
    }
    const qlonglong elsewhere = approvedRequisition({{1, u"3"_s}}, kWard, kOtherStore);
    EXPECT_THROW(ReturnRequisition(his(), elsewhere, kStore), DbError);
    EXPECT_EQ(reqState(elsewhere), u"1"_s);
}

// The batch edits: a line's batch changed (a number with a quote still finds its batch
// when processed), a line added for a batch, a line deleted; none once the requisition
// was processed.
TEST_F(RequisitionProcessingTest, BatchEdits)
{
    const qlonglong quoted = syringeBatch(10, u"q"_s, u"P'01"_s);
    receiveStock(his(), {kStore, 3, u"50"_s, u"60.00"_s, u"G7"_s});
    const qlonglong number = approvedRequisition({{1, u"4"_s}, {1, u"2"_s}});
    const std::vector<ProcessingLine> lines = LoadProcessingLines(his(), number, settings());
    ASSERT_EQ(lines.size(), 2u);
    const qint64 first = lines[0][PrField::QLMXID].toLongLong();
    const qint64 second = lines[1][PrField::QLMXID].toLongLong();

    auto batchRow = [this](qlonglong kcid) {
        QHash<QString, QString> b;
        QSqlQuery q = check().select(u"select * from VW_WZ_KC0000 where KCID00 = ?"_s, {kcid});
        q.next();
        for (int i = 0; i < q.record().count(); ++i)
            b.insert(q.record().fieldName(i).toUpper(), q.value(i).toString());
        return b;
    };
    SetLineBatch(his(), number, kStore, first, batchRow(quoted));
    EXPECT_EQ(checkValue(u"select PH0000 || '|' || XZZD01 from WZ_QLDMX0 where QLMXID = ?"_s, {first}),
              u"P'01|q"_s);
    const qlonglong gauze = check().scalar(u"select KCID00 from WZ_KC0000 where WZID00 = 3"_s).toLongLong();
    AddBatchLine(his(), number, kStore, u"卫生材料"_s, batchRow(gauze));
    DeleteRequisitionLine(his(), number, kStore, second);
    EXPECT_EQ(checkRows(u"select WZID00, WZSXMC, WZGG00, WZDW00, trim_scale(WZDJ00), WZSL00, PH0000"
                        " from WZ_QLDMX0 where KSQLDH = ? order by QLMXID"_s,
                        {number}),
              (QStringList {u"1|卫生材料|5ml|支|0.5|4|P'01"_s, u"3|卫生材料|8cm×10cm-8P|片|1.2|0|G7"_s}));

    const ProcessingResult r = process(number, settings(), {u"4"_s, u"3"_s});
    ASSERT_EQ(r.outcome, Outcome::Processed) << r.message.toStdString();
    EXPECT_EQ(outLines(r.docId).value(0), u"%1|4"_s.arg(quoted));
    EXPECT_THROW(DeleteRequisitionLine(his(), number, kStore, first), DbError);
    EXPECT_THROW(SetLineBatch(his(), number, kStore, first, batchRow(quoted)), DbError);
    EXPECT_THROW(AddBatchLine(his(), number, kStore, u"卫生材料"_s, batchRow(gauze)), DbError);
    EXPECT_EQ(checkCount(u"WZ_QLDMX0"_s, u"KSQLDH = ?"_s, {number}), 2);
}

// The quantity to issue takes a plain decimal that is not negative, or nothing; the
// asked quantity is where it starts.
TEST_F(RequisitionProcessingTest, IssueQuantityTyped)
{
    ProcessingLineModel model;
    ProcessingLine line;
    line[PrField::WZSL00] = u"30"_s;
    line[PrField::MRSFSL] = u"30"_s;
    model.setLines({line});
    const QModelIndex issue = model.index(0, int(PrField::MRSFSL));
    for (const QString &bad : {u"abc"_s, u"-1"_s, u"1.2.3"_s, u"1e3"_s}) {
        EXPECT_FALSE(model.setData(issue, bad)) << bad.toStdString();
        EXPECT_EQ(model.value(0, PrField::MRSFSL), u"30"_s);
    }
    EXPECT_TRUE(model.setData(issue, u" 12.5 "_s));
    EXPECT_EQ(model.value(0, PrField::MRSFSL), u"12.5"_s);
    EXPECT_FALSE(model.setData(model.index(0, int(PrField::WZSL00)), u"1"_s));
    EXPECT_TRUE(model.flags(model.index(0, int(PrField::PH0000))) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, int(PrField::KCSL00))) & Qt::ItemIsEditable);
}

} // namespace
