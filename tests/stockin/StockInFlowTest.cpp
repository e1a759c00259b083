// The rules behind the confirmation and audit windows, called without a window: the
// list dates, the confirmation the input window offers after saving, and how a failing
// audit after a confirmation ends a run.
#include "documents/StockInDocs.h"

#include "stockin/StockInFlow.h"
#include "stockin/StockInFlowLists.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/InDocumentQueryColumns.h"
#include "common/session/WzParams.h"
#include "support/LedgerCheck.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = ScriptedPresenter::Kind;

// The last row crosses a year end: 2024-01-01 to 2023-12-31 has to come out as 20231231 to
// 20240101. Equal dates stay a range of one day.
TEST(ListQueryDates, EndBeforeStartIsSwapped)
{
    struct Case
    {
        QDate start, end;
        QString from, to;
    };
    const Case cases[] = {
        {{2024, 3, 1}, {2024, 3, 31}, u"20240301"_s, u"20240331"_s},
        {{2024, 3, 31}, {2024, 3, 1}, u"20240301"_s, u"20240331"_s},
        {{2024, 3, 5}, {2024, 3, 5}, u"20240305"_s, u"20240305"_s},
        {{2024, 1, 1}, {2023, 12, 31}, u"20231231"_s, u"20240101"_s},
    };
    for (const Case &c : cases) {
        const DocumentListDates d = ListQueryDates(c.start, c.end);
        EXPECT_EQ(d.start, c.from) << c.start.toString().toStdString();
        EXPECT_EQ(d.end, c.to) << c.start.toString().toStdString();
    }
}

TEST(StockInFromDeptReturn, OnlyRemarksNamingTheReturn)
{
    // The word 退库 counts with or without a department in front of it. 退货 shares only its first
    // character and must not match, and a null remark counts as no return.
    EXPECT_TRUE(StockInFromDeptReturn(u"内科退库"_s));
    EXPECT_TRUE(StockInFromDeptReturn(u"退库"_s));
    EXPECT_FALSE(StockInFromDeptReturn(u"退货"_s));
    EXPECT_FALSE(StockInFromDeptReturn(QString()));
}

// Stored 'YYYYMMDD' dates show as "YYYY.MM.DD" in every list, the invoice date too.
TEST(StockInListColumns, InvoiceDatesShowAsDates)
{
    // The confirmation, audit and input windows each build their own line columns, so the date
    // format has to hold in all three lists.
    const QList<QList<WzGridColumn>> grids {ConfirmLineColumns(u"0.00"_s),
                                            AuditLineColumns(u"0.00"_s),
                                            stockInLineColumns(WzParameters())};
    for (const QList<WzGridColumn> &columns : grids) {
        const auto invoiceDate = std::find_if(columns.begin(), columns.end(), [](const auto &c) {
            return c.fieldName == u"FPRQ00"_s;
        });
        // A missing column has to stop the test here, because the next line dereferences the
        // iterator.
        ASSERT_NE(invoiceDate, columns.end());
        EXPECT_EQ(columnDisplayText(*invoiceDate, u"20251210"_s), u"2025.12.10"_s);
    }
}

// Each test stores documents with doc(), runs StockInFlow on them with settings(), and then
// compares the returned result with the stored status, the stock batches and the questions the
// presenter recorded.
class StockInFlowTest : public StockInDocTest
{
protected:
    // Stores an unconfirmed document with one line priced at 50.00 per package of 100, so the
    // amount is half the units: 300 gives 150.00 and -100 gives -50.00. The division is on
    // integers, so pass an even whole number; 101 would give 50.00.
    qlonglong doc(const QString &units = u"300"_s, const QString &type = u"01"_s)
    {
        const qlonglong id = addDoc(type);
        addLine(id, {1, units, u"100"_s, u"50.00"_s,
                     QString::number(units.toInt() / 2) + u".00"_s});
        his().commit();
        return id;
    }

    static StockInFlowSettings settings()
    {
        StockInFlowSettings s;
        s.userId = kUser;
        s.deptId = kStore;
        return s;
    }

    // Refuses every audit, as a database rule of the site might.
    void refuseAudits()
    {
        // The trigger raises only when the new status is '3', so the update to '2' that confirms a
        // document still passes and only the audit fails.
        his().exec(u"create function test_refuse_audit() returns trigger language plpgsql as"
                   " $$ begin if new.ZTBZ00 = '3' then raise exception '审核被拒绝'; end if;"
                   " return new; end $$"_s);
        his().exec(u"create trigger test_refuse_audit before update on WZ_RCK000 for each row"
                   " execute function test_refuse_audit()"_s);
        // PostgreSQL creates functions and triggers inside the transaction, so without this commit
        // a rollback after the first refused audit would remove them again.
        his().commit();
    }
};

// The confirmation the input window offers right after saving a new document.
TEST_F(StockInFlowTest, ConfirmAfterSave)
{
    const QString confirmQ = u"是否直接确认，并增加库存？"_s;
    struct Case
    {
        const char *what;
        bool ask, autoAudit, askAudit;
        QList<bool> answers;
        // Expected status after the run: 1 is saved but unconfirmed, 2 confirmed, 3 audited. The
        // other expectations about the result and the stock are derived from it.
        QString status;
        QStringList questions;
    };
    const QString audit = u"是否直接审核？"_s;
    // In the first case a yes is waiting but no question may use it up. In the last one askAudit
    // is on as well, yet the automatic audit takes precedence and only the confirmation is asked.
    const Case cases[] = {
        {"option off", false, false, true, {true}, u"1"_s, {}},
        {"declined", true, false, false, {false}, u"1"_s, {confirmQ}},
        {"confirmed", true, false, false, {true}, u"2"_s, {confirmQ}},
        {"audit asked, yes", true, false, true, {true, true}, u"3"_s, {confirmQ, audit}},
        {"audit asked, no", true, false, true, {true, false}, u"2"_s, {confirmQ, audit}},
        {"automatic audit", true, true, true, {true}, u"3"_s, {confirmQ}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scripted().clear();
        // Every case starts from an empty storeroom.
        his().exec(u"delete from WZ_KC0000"_s);
        // The documents go along with the stock. Batches left from an earlier case would take in
        // the next receipt, and 300 units would then read as 600.
        his().exec(u"delete from WZ_RCKMX0"_s);
        his().exec(u"delete from WZ_RCK000"_s);
        his().commit();
        const qlonglong id = doc();
        StockInFlowSettings s = settings();
        s.askConfirmAfterSave = c.ask;
        s.autoAudit = c.autoAudit;
        s.askAudit = c.askAudit;
        // Answers are used in the order they are queued, the confirmation first and the audit
        // second.
        for (bool a : c.answers)
            scripted().answer({a});
        const StockInAfterSaveResult r = StockInFlow(*m_dm, s).confirmAfterSave(id);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.confirmed, c.status != u"1"_s);
        EXPECT_EQ(r.audited, c.status == u"3"_s);
        EXPECT_EQ(status(id), c.status);
        EXPECT_EQ(scripted().texts(Kind::Question), c.questions);
        // 300 units in packages of 100 make 3 packages, and 50.00 per package is 0.5000 per unit,
        // 150.00 in all. Statuses 2 and 3 expect the same row because the audit does not move
        // stock.
        EXPECT_EQ(batches(), c.status == u"1"_s
                                 ? QStringList{}
                                 : QStringList{u"1|P001|0.5000|300|3|150.00|"_s});
        // Whichever way the questions are answered, declining included, the flow must not leave a
        // transaction open on the session.
        EXPECT_FALSE(his().inTransaction());
        EXPECT_TRUE(LedgerHolds(check()));
    }
}

// After saving, a failed confirmation leaves the saved document unconfirmed and
// nothing posted; site variant "3" stores the date chosen in the input window.
TEST_F(StockInFlowTest, ConfirmAfterSaveFailureAndChosenDate)
{
    StockInFlowSettings s = settings();
    s.askConfirmAfterSave = true;
    scripted().defaultAnswer = true;

    // A return to the supplier carries negative units. The storeroom holds nothing at this point,
    // so taking out 100 is refused.
    const qlonglong refused = doc(u"-100"_s, u"02"_s);
    const StockInAfterSaveResult r = StockInFlow(*m_dm, s).confirmAfterSave(refused);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.confirmed);
    EXPECT_EQ(r.error.caption, u"错误"_s);
    EXPECT_EQ(r.error.message, u"物资【一次性使用无菌注射器 5ml】库存不足，不能退货！"_s);
    EXPECT_EQ(status(refused), u"1"_s);
    EXPECT_TRUE(batches().isEmpty());

    // The chosen date counts only where the site lets the user choose it.
    for (const QString &variant : {u"3"_s, u"0"_s}) {
        s.siteVariant = variant;
        // Each variant needs a document of its own, since the one before it is already confirmed.
        const qlonglong id = doc();
        StockInFlow(*m_dm, s).confirmAfterSave(id, u"20250105"_s);
        // For variant "0" this checks only that the passed date was not stored, not which date
        // was.
        EXPECT_EQ(checkValue(u"select QRRQ00 = '20250105' from WZ_RCK000 where RCKID0 = ?"_s,
                             {id}),
                  variant == u"3"_s ? u"true"_s : u"false"_s)
            << variant.toStdString();
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

// A refused audit after a confirmation ends the run with the confirmed document kept
// confirmed: the asked audit reports a data error, the automatic one the database's own
// message.
TEST_F(StockInFlowTest, FailingAuditAfterConfirmationEndsTheRun)
{
    refuseAudits();
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "automatic" : "asked");
        scripted().clear();
        scripted().defaultAnswer = true;
        // Both passes need new documents, because the first one ends up confirmed.
        const qlonglong first = doc();
        const qlonglong second = doc();
        StockInFlowSettings s = settings();
        s.autoAudit = automatic;
        // On in both passes, so the automatic one also shows that no audit question appears.
        s.askAudit = true;
        QList<int> current;
        const DocumentRunResult r = StockInFlow(*m_dm, s).confirmDocuments(
            {{first, u"A"_s}, {second, u"B"_s}}, [&](int i) { current << i; });
        EXPECT_EQ(r.outcome, DocumentRunResult::Outcome::Failed);
        EXPECT_FALSE(r.rereadList());
        // The first document counts as done although its audit failed, because its confirmation
        // stands. The callback has seen index 0 only, so the second document was never started.
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(current, QList<int>{0});
        EXPECT_EQ(r.error.caption, u"错误"_s);
        if (automatic) {
            EXPECT_TRUE(r.error.message.contains(u"审核被拒绝"_s)) << r.error.message.toStdString();
            EXPECT_EQ(scripted().texts(Kind::Question),
                      QStringList{u"该入库单A将确认入库,是否继续?"_s});
        } else {
            EXPECT_EQ(r.error.message, u"数据出错,可能是数据重复.*"_s);
            EXPECT_TRUE(r.error.detail.contains(u"审核被拒绝"_s)) << r.error.detail.toStdString();
            EXPECT_EQ(scripted().texts(Kind::Question),
                      (QStringList{u"该入库单A将确认入库,是否继续?"_s, u"是否直接审核？"_s}));
        }
        // The refusal undoes the audit alone: the first document stays at 2, and the second is
        // still at 1.
        EXPECT_EQ(status(first), u"2"_s);
        EXPECT_EQ(status(second), u"1"_s);
        EXPECT_FALSE(his().inTransaction());
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

// A completed run asks once per document and re-reads the list; the audit question
// after each confirmation follows the user's answer.
TEST_F(StockInFlowTest, CompletedRunAuditsAsAnswered)
{
    const qlonglong first = doc(u"100"_s);
    const qlonglong second = doc(u"200"_s);
    StockInFlowSettings s = settings();
    s.askAudit = true;
    // In order: confirm A, do not audit A, confirm B, audit B. That leaves A at status 2 and B at
    // 3.
    scripted().answer({true, false, true, true});
    const DocumentRunResult r
        = StockInFlow(*m_dm, s).confirmDocuments({{first, u"A"_s}, {second, u"B"_s}});
    EXPECT_EQ(r.outcome, DocumentRunResult::Outcome::Completed);
    EXPECT_TRUE(r.rereadList());
    EXPECT_EQ(r.done, 2);
    EXPECT_EQ(status(first), u"2"_s);
    EXPECT_EQ(status(second), u"3"_s);
    EXPECT_EQ(scripted().texts(Kind::Question),
              (QStringList{u"该入库单A将确认入库,是否继续?"_s, u"是否直接审核？"_s,
                           u"该入库单B将确认入库,是否继续?"_s, u"是否直接审核？"_s}));
    // Both receipts share material, batch and price, so 100 and 200 units end up in one row of
    // 300.
    EXPECT_EQ(batches(), QStringList{u"1|P001|0.5000|300|3|150.00|"_s});
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
