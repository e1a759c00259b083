// The runs of the return confirmation and audit over the selected returns: the questions
// in turn, the department ledger copy, the automatic and the asked audit, the loss of a
// loan return, and the guarded status changes against a second workstation.
#include "ReturnData.h"

#include "common/db/UnitDB.h"
#include "documents/DocumentLists.h"
#include "returns/ReturnListFlow.h"
#include "returns/ReturnStore.h"
#include "support/ScriptedPresenter.h"

#include <QSqlQuery>

#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

class ReturnListFlowTest : public ReturnTest
{
protected:
    ReturnSettings settings(const QString &mode) const
    {
        ReturnSettings s;
        s.userId = kClerk;
        s.deptId = kStore;
        s.deptName = u"物资总库"_s;
        s.returnMode = mode;
        return s;
    }

    // The return as the list hands it over.
    FlowDocument listed(qlonglong doc)
    {
        QSqlQuery q = check().select(u"select trim(RCKDH0), coalesce(BZ0000, ''), trim(RCKLX0)"
                                     " from WZ_RCK000 where RCKID0 = ?"_s,
                                     {doc});
        EXPECT_TRUE(q.next());
        FlowDocument d;
        d.id = doc;
        d.number = q.value(0).toString();
        d.remark = q.value(1).toString();
        d.kind = q.value(2).toString();
        return d;
    }

    DocumentRunResult confirmRun(const ReturnSettings &s, const QList<qlonglong> &docs)
    {
        QList<FlowDocument> list;
        for (qlonglong d : docs)
            list << listed(d);
        return ReturnListFlow(*m_dm, s, *ReturnMode::parse(s.returnMode)).confirmDocuments(list);
    }

    QString status(qlonglong doc)
    {
        return checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    }

    // The ledger rows: KSBMBH|WZID00|CRKSL0|RCKLB0, in the order they were made.
    QStringList ledger()
    {
        return checkRows(u"select concat_ws('|', KSBMBH, WZID00, CRKSL0, RCKLB0)"
                         " from WZ_KSRCMX order by RCKMXH"_s);
    }
};

// Three returns, No at the second question: only the first is confirmed and the run
// ends declined (the window then keeps its list).
TEST_F(ReturnListFlowTest, NoAtTheSecondQuestionEndsTheRun)
{
    batch(1, u"10"_s, u"5.00"_s);
    const qlonglong a = returnDoc(u"32"_s, {{1, u"-1"_s}});
    const qlonglong b = returnDoc(u"32"_s, {{1, u"-2"_s}});
    const qlonglong c = returnDoc(u"32"_s, {{1, u"-3"_s}});
    scripted().answer({true, false, false}); // confirm a, no print, not b
    const DocumentRunResult r = confirmRun(settings(u"1"_s), {a, b, c});
    EXPECT_EQ(r.outcome, DocumentRunResult::Outcome::Declined);
    EXPECT_FALSE(r.rereadList());
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(status(a) + status(b) + status(c), u"211"_s);
    const QString number = listed(a).number;
    EXPECT_EQ(scripted().texts(Kind::Question),
              (QStringList {u"该退库单%1将确认退库,是否继续?"_s.arg(number), u"确认成功!是否打印?"_s,
                            u"该退库单%1将确认退库,是否继续?"_s.arg(listed(b).number)}));
    EXPECT_EQ(checkValue(u"select sum(KCZSL0) from WZ_KC0000 where WZID00 = 1"_s), u"11"_s);

    // The audit of the mode's type, in the same way: No at the second question audits
    // only the first and keeps the list.
    scripted().clear();
    scripted().answer({true, false, false}); // audit a, no print, not b
    ASSERT_EQ(setStatus(b, u"2"_s), QString());
    ASSERT_EQ(setStatus(c, u"2"_s), QString());
    ReturnSettings s = settings(u"1"_s);
    ReturnListFlow flow(*m_dm, s, *ReturnMode::parse(u"1"_s));
    const DocumentRunResult declined
        = flow.auditDocuments({listed(a), listed(b), listed(c)});
    EXPECT_EQ(declined.outcome, DocumentRunResult::Outcome::Declined);
    EXPECT_FALSE(declined.rereadList());
    EXPECT_EQ(status(a) + status(b) + status(c), u"322"_s);
    EXPECT_TRUE(scripted().shown(Kind::Question, u"询问"_s, u"审核成功!是否打印?"_s));

    scripted().clear();
    scripted().answer({true, false, true, false}); // audit, no print, twice
    const DocumentRunResult audited
        = flow.auditDocuments({listed(b), listed(c)});
    EXPECT_EQ(audited.outcome, DocumentRunResult::Outcome::Completed);
    EXPECT_TRUE(audited.rereadList());
    EXPECT_EQ(status(a) + status(b) + status(c), u"333"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The department ledger copy: none without department stores; with them, none for what
// the department charges itself, category '9' or high-value consumables; the in-type
// mode books direction '2' under the sender, a department application its own
// department.
TEST_F(ReturnListFlowTest, LedgerCopyFollowsTheDepartmentStores)
{
    batch(1, u"10"_s, u"5.00"_s);
    batch(3, u"10"_s, u"12.00"_s);
    batch(5, u"10"_s, u"8.00"_s);
    ReturnSettings s = settings(u"1"_s);
    s.ledgerOnReturn = u"N"_s; // the return input's switch plays no part here
    const qlonglong off = returnDoc(u"32"_s, {{1, u"-1"_s}});
    scripted().defaultAnswer = false;
    scripted().answer({true});
    EXPECT_EQ(confirmRun(s, {off}).outcome, DocumentRunResult::Outcome::Completed);
    EXPECT_TRUE(ledger().isEmpty());

    s.deptStores = u"Y"_s;
    his().exec(u"insert into WZ_KSSFWZ (KSBMBH, WZID00) values (?, 3)"_s, {kWard});
    his().exec(u"update WZ_WZXX00 set SXDM00 = '9' where WZID00 = 5"_s);
    his().commit();
    const qlonglong on = returnDoc(u"32"_s, {{1, u"-2"_s}, {3, u"-1"_s}, {5, u"-1"_s}});
    scripted().answer({true});
    EXPECT_EQ(confirmRun(s, {on}).outcome, DocumentRunResult::Outcome::Completed);
    EXPECT_EQ(ledger(), (QStringList {u"201|1|-2|1"_s}));

    // A department application stored as an out-type return: the applying department.
    const qlonglong app = returnDoc(u"32"_s, {{1, u"-4"_s}});
    his().exec(u"update WZ_RCK000 set FHBMBH = 202, FHBMMC = '外科', SHBMBH = 101,"
               " SHBMMC = '物资总库', BZ0000 = '外科退库申请' where RCKID0 = ?"_s,
               {app});
    his().commit();
    scripted().answer({true});
    EXPECT_EQ(confirmRun(s, {app}).outcome, DocumentRunResult::Outcome::Completed);
    EXPECT_EQ(ledger().last(), u"202|1|-4|1"_s);

    // The in-type mode: direction '2', the sender.
    ReturnSettings in = settings(u"0"_s);
    in.deptStores = u"Y"_s;
    const qlonglong back = returnDoc(u"07"_s, {{1, u"3"_s}});
    scripted().answer({true});
    EXPECT_EQ(confirmRun(in, {back}).outcome, DocumentRunResult::Outcome::Completed);
    EXPECT_EQ(ledger().last(), u"201|1|3|2"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// Loans on, in-type mode: a loan return and an ordinary one in one run book directions
// '1' and '2'; the loan return's loss questions follow its audit step, its loss is
// registered and audited with the decrement; a second loan return gets the question of
// its own loss.
TEST_F(ReturnListFlowTest, LoanReturnsRegisterTheirOwnLoss)
{
    const qlonglong stock = batch(1, u"10"_s, u"5.00"_s);
    ReturnSettings s = settings(u"0"_s);
    s.loans = u"Y"_s;
    s.deptStores = u"Y"_s;
    const qlonglong loan = returnDoc(u"29"_s, {{1, u"-2"_s}});
    const qlonglong plain = returnDoc(u"07"_s, {{1, u"3"_s}});
    const qlonglong second = returnDoc(u"29"_s, {{1, u"-1"_s}});
    // loan: confirm, no print, register, audit, no loss print; plain: confirm, no print;
    // second: confirm, no print, register, not audited.
    scripted().answer({true, false, true, true, false, true, false, true, false, true, false});
    const DocumentRunResult r = confirmRun(s, {loan, plain, second});
    ASSERT_EQ(r.outcome, DocumentRunResult::Outcome::Completed)
        << r.error.message.toStdString() << scripted().texts().join(u'\n').toStdString();
    EXPECT_EQ(checkRows(u"select concat_ws('|', KSBMBH, CRKSL0, RCKLB0) from WZ_KSRCMX"
                        " order by RCKMXH"_s),
              (QStringList {u"201|-2|1"_s, u"201|3|2"_s, u"201|-1|1"_s}));
    EXPECT_EQ(checkRows(u"select concat_ws('|', trim(BZ0000), ZTBZ00) from WZ_RCK000"
                        " where RCKLX0 = '27' order by RCKID0"_s),
              (QStringList {u"%1|3"_s.arg(loan), u"%1|1"_s.arg(second)}));
    EXPECT_EQ(scripted().texts(Kind::Question).count(u"是否执行报损审核？"_s), 2);
    // +2 -2 (its loss) +3 +1.
    EXPECT_EQ(this->stock(stock).section(u'|', 0, 0), u"14"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The loss of a loan return whose batch another workstation emptied meanwhile: the loss
// and its audit roll back together, the material is named, the return stays confirmed.
// A department that is not a storeroom audits its loss without touching stock.
TEST_F(ReturnListFlowTest, LossShortOfStockLeavesNothing)
{
    const qlonglong stock = batch(1, u"10"_s, u"5.00"_s);
    ReturnSettings s = settings(u"1"_s);
    s.loans = u"Y"_s;
    const qlonglong loan = returnDoc(u"29"_s, {{1, u"-2"_s}});
    ConfirmListedReturn(his(), loan, s, {u"32"_s, u"29"_s}, false, {});
    EXPECT_EQ(this->stock(stock), u"12|6.00"_s);
    // Issued again before the loss is registered.
    const qlonglong issue = outDoc(u"21"_s, kWard, {{stock, u"12"_s}});
    ASSERT_EQ(confirm(issue), QString());
    // The emptied batch is gone: the decrement refuses the line with the material named.
    QString refusal;
    try {
        EXPECT_FALSE(RegisterAuditedReturnLoss(*m_dm, loan, s).has_value());
        refusal = scripted().texts(Kind::ErrorDialog).join(u'\n');
    } catch (const DbError &e) {
        refusal = e.serverTextOrMessage();
    }
    EXPECT_THAT(refusal.toStdString(), ::testing::HasSubstr("一次性使用无菌注射器"));
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where RCKLX0 = '27'"_s), u"0"_s);
    EXPECT_EQ(status(loan), u"2"_s);

    // Not a storeroom: audited, no stock moved.
    batch(3, u"10"_s, u"12.00"_s);
    const qlonglong second = returnDoc(u"29"_s, {{3, u"-1"_s}});
    ConfirmListedReturn(his(), second, s, {u"32"_s, u"29"_s}, false, {});
    const QString held = checkValue(u"select sum(KCZSL0) from WZ_KC0000 where WZID00 = 3"_s);
    his().exec(u"delete from BM_WZKFB0 where KFBMBH = ?"_s, {kStore});
    his().commit();
    const auto loss = RegisterAuditedReturnLoss(*m_dm, second, s);
    ASSERT_TRUE(loss.has_value());
    EXPECT_EQ(status(*loss), u"3"_s);
    EXPECT_EQ(checkValue(u"select sum(KCZSL0) from WZ_KC0000 where WZID00 = 3"_s), held);
    EXPECT_TRUE(LedgerHolds(check()));
}

// Two workstations confirm the same return at once: it is posted once and each line is
// copied to the ledger once; the other is told the return changed. Both start while
// this session holds the return's row, so that they meet there.
TEST_F(ReturnListFlowTest, TwoWorkstationsConfirmOnce)
{
    const qlonglong stock = batch(1, u"10"_s, u"5.00"_s);
    ReturnSettings s = settings(u"1"_s);
    s.deptStores = u"Y"_s;
    const qlonglong doc = returnDoc(u"32"_s, {{1, u"-2"_s}, {1, u"-1"_s}});
    his().exec(u"select 1 from WZ_RCK000 where RCKID0 = ? for update"_s, {doc});
    QString errors[2] = {u"not run"_s, u"not run"_s};
    int done = 0;
    std::mutex guard;
    auto workstation = [&](int which) {
        TfrmDB dm(u"_ws%1_"_s.arg(which) + m_db->name());
        QString error;
        if (!dm.dbHis().open(m_db->mainParams(), &error)) {
            errors[which] = error;
            return;
        }
        try {
            ConfirmListedReturn(dm.dbHis(), doc, s, {u"32"_s}, true, {});
            errors[which].clear();
            const std::lock_guard lock(guard);
            ++done;
        } catch (const DbError &e) {
            errors[which] = e.message();
        }
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    waitForLockWaiters(2);
    his().commit();
    a.join();
    b.join();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(errors[0] + errors[1], ReturnChangedElsewhereMessage());
    EXPECT_EQ(this->stock(stock), u"13|6.50"_s);
    EXPECT_EQ(checkValue(u"select count(*) from WZ_KSRCMX"_s), u"2"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The guarded changes refuse what the list no longer shows: another type, another
// storeroom, an application voided, a bad chosen date.
TEST_F(ReturnListFlowTest, GuardedChangesRefuse)
{
    batch(1, u"10"_s, u"5.00"_s);
    const ReturnSettings s = settings(u"1"_s);
    const qlonglong doc = returnDoc(u"32"_s, {{1, u"-2"_s}});
    EXPECT_THROW(ConfirmListedReturn(his(), doc, s, {u"07"_s}, false, {}), DbError);
    EXPECT_THROW(ConfirmListedReturn(his(), doc, s, {u"32"_s}, false, u"20261340"_s), DbError);
    ReturnSettings elsewhere = s;
    elsewhere.deptId = kOtherStore;
    EXPECT_THROW(ConfirmListedReturn(his(), doc, elsewhere, {u"32"_s}, false, {}), DbError);
    EXPECT_EQ(status(doc), u"1"_s);
    ConfirmListedReturn(his(), doc, s, {u"32"_s}, false, u"20261201"_s);
    EXPECT_EQ(checkValue(u"select QRRQ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc}), u"20261201"_s);
    EXPECT_THROW(VoidReturn(his(), doc, s, {u"32"_s}), DbError);

    const qlonglong app = returnDoc(u"32"_s, {{1, u"-1"_s}});
    his().exec(u"update WZ_RCK000 set BZ0000 = '内科退库申请' where RCKID0 = ?"_s, {app});
    his().commit();
    EXPECT_THROW(VoidReturn(his(), app, s, {u"32"_s}), DbError);
    const qlonglong plain = returnDoc(u"32"_s, {{1, u"-1"_s}});
    VoidReturn(his(), plain, s, {u"32"_s});
    EXPECT_EQ(status(app) + status(plain), u"14"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
