// The loss audit and its stock decrement: what an audited loss takes from its batches
// and records on its lines, what is refused as a whole, a department's loss, a loss
// posted by the stock-out input, audits racing each other and a stock-out, the void and
// the replacement requisition.
#include "LossData.h"

#include "stockout/StockOutFlow.h"

#include <QSqlQuery>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

class LossAuditTest : public LossTest
{
protected:
    // Runs each statement list on a workstation of its own, all at once, while the main
    // session holds hold's locks; per workstation the error ("" when committed).
    std::vector<QString> atOnce(const std::vector<QStringList> &work, const QString &hold,
                                const QVariantList &holdParams)
    {
        his().exec(hold, holdParams);
        std::vector<QString> errors(work.size(), u"not run"_s);
        const ConnectionParams where = m_db->mainParams();
        const QString name = m_db->name();
        auto workstation = [&](size_t i) {
            TfrmDB dm(u"_ws%1_"_s.arg(i) + name);
            QString error;
            if (!dm.dbHis().open(where, &error)) {
                errors[i] = error;
                return;
            }
            try {
                for (const QString &sql : work[i])
                    dm.dbHis().exec(sql);
                dm.dbHis().commit();
                errors[i].clear();
            } catch (const DbError &e) {
                dm.dbHis().rollback();
                errors[i] = e.message();
            }
        };
        std::vector<std::thread> threads;
        for (size_t i = 0; i < work.size(); ++i)
            threads.emplace_back(workstation, i);
        waitForLockWaiters(int(work.size()));
        his().commit();
        for (std::thread &t : threads)
            t.join();
        return errors;
    }

    // A loss audit as the workflow runs it: the decrement only after the status changed.
    static QStringList auditStatements(qlonglong doc)
    {
        return {u"do $$ begin"
                "   update WZ_RCK000 set ZTBZ00 = '3', QRJSR0 = 8801"
                "    where RCKID0 = %1 and ZTBZ00 = '1';"
                "   if found then perform wz_kc_loss(%1, 'NNNN'); end if;"
                " end $$"_s.arg(doc)};
    }
};

// A loss of 4 from a batch of 10 packed by 4: the batch keeps 6 (1.5 packages) and the
// amount at its cost; the loss is audited at once with its confirmer and no auditor; the
// line records the stock left and the amount taken.
TEST_F(LossAuditTest, StoreroomLossTakesItsBatch)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    his().exec(u"update WZ_KC0000 set ZHL000 = 4, CKPFJ0 = 0.6 where KCID00 = ?"_s, {syringes});
    his().commit();
    const qlonglong doc = loss({{syringes, u"4"_s}});

    EXPECT_EQ(audit(doc), QString());
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
    EXPECT_EQ(checkValue(u"select BZKCSL from WZ_KC0000 where KCID00 = ?"_s, {syringes}), u"1.5"_s);
    EXPECT_EQ(lossLines(doc), QStringList {u"4|6|3.00|2.00"_s});
    EXPECT_EQ(checkValue(u"select ZTBZ00 || ' ' || QRJSR0 || ' ' || coalesce(SHJSR0::text, '-')"
                         " || ' ' || (QRRQ00 = SHRQ00) || ' ' || (QRSJ00 = SHSJ00)"
                         " from WZ_RCK000 where RCKID0 = ?"_s,
                         {doc}),
              u"3 8801 - true true"_s);
    // The line keeps its amount at the issue price.
    EXPECT_EQ(checkValue(u"select ZJE000 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}), u"2.40"_s);
}

// A line taking a whole batch deletes it; the line's balance is what is left of the item
// row and batch number in other batches of the storeroom.
TEST_F(LossAuditTest, WholeBatchGoes)
{
    const qlonglong first = batch(1, u"10"_s, u"5.00"_s);
    // The same batch number at another price is a batch of its own.
    const qlonglong second = receiveStock(his(), {kStore, 1, u"3"_s, u"1.65"_s, u"P001"_s, u"55.00"_s});
    const qlonglong other = batch(1, u"7"_s, u"3.50"_s, u"P002"_s);
    ASSERT_NE(first, second);
    const qlonglong doc = loss({{first, u"10"_s}});

    EXPECT_EQ(audit(doc), QString());
    EXPECT_EQ(stock(first), u"<none>"_s);
    EXPECT_EQ(stock(second), u"3|1.65"_s);
    EXPECT_EQ(stock(other), u"7|3.50"_s);
    EXPECT_EQ(lossLines(doc), QStringList {u"10|3|1.65|5.00"_s});
}

// Two lines of 6 on one batch of 10: the second line sees the first one's decrement and
// fails; nothing of the audit remains, and the message names the material.
TEST_F(LossAuditTest, ShortageUndoesTheWholeAudit)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong gauze = batch(3, u"20"_s, u"24.00"_s);
    const qlonglong doc = loss({{gauze, u"5"_s}, {syringes, u"6"_s}, {syringes, u"6"_s}});

    EXPECT_EQ(audit(doc), u"shortage"_s);
    ASSERT_EQ(scripted().count(Kind::ErrorDialog), 1);
    EXPECT_EQ(scripted().last().caption, u"错误"_s);
    EXPECT_EQ(scripted().last().text, u"一次性使用无菌注射器出库数量大于库存数,无法出库."_s);
    EXPECT_EQ(status(doc), u"1"_s);
    EXPECT_EQ(stock(syringes), u"10|5.00"_s);
    EXPECT_EQ(stock(gauze), u"20|24.00"_s);
    EXPECT_EQ(lossLines(doc), (QStringList {u"5|||"_s, u"6|||"_s, u"6|||"_s}));
    EXPECT_FALSE(his().inTransaction());
}

// A batch removed after the loss was entered: the audit fails as a whole with the
// data error and the reason behind it.
TEST_F(LossAuditTest, BatchGoneMeanwhile)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong gauze = batch(3, u"20"_s, u"24.00"_s);
    const qlonglong doc = loss({{gauze, u"5"_s}, {syringes, u"4"_s}});
    // Issued in full meanwhile.
    const qlonglong issue = outDoc(u"21"_s, kWard, {{syringes, u"10"_s}});
    EXPECT_EQ(confirm(issue), QString());

    EXPECT_EQ(audit(doc), u"数据出错,可能是数据重复.*"_s);
    EXPECT_EQ(status(doc), u"1"_s);
    EXPECT_EQ(stock(gauze), u"20|24.00"_s);
}

// A department that is not a storeroom: its loss is audited and moves no batch.
TEST_F(LossAuditTest, DepartmentLossMovesNoStock)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const QStringList before = batches();
    const qlonglong doc = wardLoss({{1, u"2"_s}});

    EXPECT_EQ(audit(doc, kWard, false), QString());
    EXPECT_EQ(status(doc), u"3"_s);
    EXPECT_EQ(batches(), before);
    EXPECT_EQ(lossLines(doc), QStringList {u"2|||"_s});
    EXPECT_EQ(stock(syringes), u"10|5.00"_s);
    // The database takes nothing either when asked directly.
    EXPECT_EQ(his().scalar(u"select wz_kc_loss(?, 'NNNN')"_s, {doc}).toString(), u"0"_s);
    his().rollback();
}

// Free fields in use count in the line's balance, empty equal to empty; a batch number
// with a quote is a value like any other.
TEST_F(LossAuditTest, BalanceByBatchNumberAndFreeFields)
{
    const qlonglong plain = receiveStock(his(), {kStore, 1, u"10"_s, u"5.00"_s, u"P'01"_s, {}, {}});
    const qlonglong marked = receiveStock(his(), {kStore, 1, u"4"_s, u"2.00"_s, u"P'01"_s, {}, u"A"_s});
    const qlonglong otherNumber = batch(1, u"6"_s, u"3.00"_s, u"P02"_s);
    const qlonglong doc = loss({{plain, u"3"_s}});

    LossSettings s = settings();
    s.extFieldCaptions = {u"灭菌"_s, u"N"_s, u"N"_s, u"N"_s};
    DocumentFlowError error;
    ASSERT_EQ(LossWorkflow(*m_dm, s, true).audit(doc, error), LossWorkflow::Audit::Audited)
        << error.detail.toStdString();
    EXPECT_EQ(lossLines(doc), QStringList {u"3|7|3.50|1.50"_s});

    // Without free fields in use both batches of the number count.
    const qlonglong again = loss({{marked, u"1"_s}});
    EXPECT_EQ(audit(again), QString());
    EXPECT_EQ(lossLines(again), QStringList {u"1|10|5.00|0.50"_s});
    EXPECT_EQ(stock(otherNumber), u"6|3.00"_s);
}

// A package size of 0 no longer stops the audit: the package stock follows the units.
TEST_F(LossAuditTest, PackageSizeZero)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    his().exec(u"update WZ_KC0000 set ZHL000 = 0 where KCID00 = ?"_s, {syringes});
    his().commit();
    const qlonglong doc = loss({{syringes, u"4"_s}});
    EXPECT_EQ(audit(doc), QString());
    EXPECT_EQ(checkValue(u"select KCZSL0 || '|' || BZKCSL from WZ_KC0000 where KCID00 = ?"_s,
                         {syringes}),
              u"6|6"_s);
}

// What the database refuses whoever calls it: a loss that is not audited, a line moved
// already, a batch of another storeroom, another document kind.
TEST_F(LossAuditTest, DecrementRefusals)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong elsewhere = batch(1, u"10"_s, u"5.00"_s, u"P001"_s, kOtherStore);
    const qlonglong entered = loss({{syringes, u"1"_s}});
    const qlonglong foreignBatch = loss({{elsewhere, u"1"_s}});
    const qlonglong issue = outDoc(u"21"_s, kWard, {{syringes, u"1"_s}});
    const qlonglong posted = loss({{syringes, u"2"_s}});
    EXPECT_EQ(audit(posted), QString());
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '3' where RCKID0 = ?"_s, {foreignBatch});
    his().commit();

    struct Case
    {
        const char *what;
        qlonglong doc;
        QString message;
    };
    const Case cases[] = {
        {"entered", entered, u"没有审核"_s},
        {"another storeroom's batch", foreignBatch, u"不属于本库房"_s},
        {"an issue", issue, u"不是报损单"_s},
        {"moved already", posted, u"不能重复出库"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            his().exec(u"select wz_kc_loss(?, 'NNNN')"_s, {c.doc});
            ADD_FAILURE() << "not refused";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        his().rollback();
    }
    EXPECT_EQ(stock(syringes), u"8|4.00"_s);
    EXPECT_EQ(stock(elsewhere), u"10|5.00"_s);
}

// A loss confirmed right after saving in the stock-out input is posted by the
// out-document posting, once; it is never listed for the loss audit, and an audit of it
// is refused.
TEST_F(LossAuditTest, LossConfirmedInTheStockOutInputPostsOnce)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = loss({{syringes, u"4"_s}}, kStore);
    // Only the input window's confirmation takes a loss.
    EXPECT_EQ(confirm(doc), DocumentChangedMessage());
    OutDocumentSettings s;
    s.userId = kClerk;
    s.userCode = u"MKF01"_s;
    s.deptId = kStore;
    s.askConfirmAfterSave = true;
    scripted().answer({true, false}); // confirm: yes; print: no
    const StockOutAfterSaveResult result
        = StockOutFlow(*m_dm, s).confirmAfterSave(doc, u"报损"_s, {});
    EXPECT_TRUE(result.confirmed) << result.error.detail.toStdString();
    EXPECT_EQ(status(doc), u"2"_s);
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
    EXPECT_EQ(checkRows(u"select YDSL00, YDJE00 from VW_WZ_KCYD_BS where DJID00 = ?"_s, {doc}),
              QStringList {u"-4|-2.00"_s});
    EXPECT_EQ(checkValue(u"select count(*) from VW_WZ_KCYD_CK where DJID00 = ?"_s, {doc}), u"0"_s);
    const DocumentListQuery listed = EnteredLossList(kStore, QString::number(kStore));
    EXPECT_EQ(checkValue(u"select count(*) from ("_s + listed.sql + u") l"_s, listed.params),
              u"0"_s);
    EXPECT_EQ(audit(doc), DocumentChangedMessage());
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
}

// Two workstations audit one loss at once: the batch goes down once.
TEST_F(LossAuditTest, TwoAuditsDecrementOnce)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = loss({{syringes, u"4"_s}});
    const std::vector<QString> errors
        = atOnce({auditStatements(doc), auditStatements(doc)},
                 u"select 1 from WZ_RCK000 where RCKID0 = ? for update"_s, {doc});
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString()); // the second one found nothing left to audit
    EXPECT_EQ(status(doc), u"3"_s);
    EXPECT_EQ(stock(syringes), u"6|3.00"_s);
    EXPECT_EQ(lossLines(doc), QStringList {u"4|6|3.00|2.00"_s});
}

// A loss audit and a stock-out on the same batch at once, together more than it holds:
// one of them is refused, the batch never goes below zero.
TEST_F(LossAuditTest, AuditAndStockOutOnOneBatch)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong doc = loss({{syringes, u"8"_s}});
    const qlonglong issue = outDoc(u"21"_s, kWard, {{syringes, u"5"_s}});
    const QStringList confirmIssue {
        u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = 8801 where RCKID0 = %1"_s.arg(issue)};
    const std::vector<QString> errors
        = atOnce({auditStatements(doc), confirmIssue},
                 u"select 1 from WZ_KC0000 where KCID00 = ? for update"_s, {syringes});
    const int refused = int(!errors[0].isEmpty()) + int(!errors[1].isEmpty());
    EXPECT_EQ(refused, 1) << errors[0].toStdString() << " / " << errors[1].toStdString();
    if (errors[0].isEmpty()) {
        EXPECT_EQ(stock(syringes), u"2|1.00"_s);
        EXPECT_EQ(status(issue), u"1"_s);
    } else {
        EXPECT_TRUE(errors[0].contains(u"出库数量大于库存数"_s)) << errors[0].toStdString();
        EXPECT_EQ(stock(syringes), u"5|2.50"_s);
        EXPECT_EQ(status(doc), u"1"_s);
    }
}

// The void makes the loss '4' and moves nothing; a loss audited meanwhile is neither
// voided nor audited again.
TEST_F(LossAuditTest, VoidAndChangedElsewhere)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong voided = loss({{syringes, u"4"_s}});
    LossWorkflow(*m_dm, settings(), true).voidLoss(voided);
    EXPECT_EQ(status(voided), u"4"_s);
    EXPECT_EQ(stock(syringes), u"10|5.00"_s);
    EXPECT_EQ(audit(voided), DocumentChangedMessage());
    try {
        LossWorkflow(*m_dm, settings(), true).voidLoss(voided);
        ADD_FAILURE() << "voided twice";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), DocumentChangedMessage());
    }
    // Another storeroom's loss is not this one's to audit.
    const qlonglong other = outDoc(u"27"_s, kWard, {}, kOtherStore);
    EXPECT_EQ(audit(other), DocumentChangedMessage());
    EXPECT_EQ(status(other), u"1"_s);
}

// The replacement requisition: the department's, entered, no storeroom asked, one line
// per loss line.
TEST_F(LossAuditTest, ReplacementRequisition)
{
    const qlonglong syringes = batch(1, u"10"_s, u"5.00"_s);
    const qlonglong gauze = batch(3, u"20"_s, u"24.00"_s);
    const qlonglong doc = loss({{syringes, u"4"_s}, {gauze, u"2.5"_s}});
    EXPECT_EQ(audit(doc), QString());
    const qint64 number = LossWorkflow(*m_dm, settings(), true).replacementRequisition(doc);
    EXPECT_EQ(checkValue(u"select KSQLBZ || '|' || QLZT00 || '|' || QLBMBH || '|' || QLRBH0"
                         " || '|' || coalesce(CKBMBH::text, '-') from WZ_QLD000 where KSQLDH = ?"_s,
                         {number}),
              u"1|0|101|8801|-"_s);
    EXPECT_EQ(checkRows(u"select WZID00, WZMC00, WZGG00, WZDW00, WZDJ00, WZSL00, PH0000"
                        " from WZ_QLDMX0 where KSQLDH = ? order by QLMXID"_s,
                        {number}),
              (QStringList {u"1|一次性使用无菌注射器|5ml|支|0.5000|4|P001"_s,
                            u"3|医用脱脂纱布块|8cm×10cm-8P|片|1.2000|2.5|P001"_s}));
}

} // namespace
