// The status changes the transfer windows make: the confirmation with its requisition
// link, the audit and the void, each only from the status it leaves.
#include "TransferData.h"

#include "common/db/UnitDB.h"
#include "documents/DocumentStatus.h"
#include "documents/RequisitionLinks.h"
#include "transfers/TransferWorkflow.h"

using namespace Qt::StringLiterals;

namespace {

class TransferWorkflowTest : public TransferTest
{
protected:
    // Builds a confirmation by the clerk of kStore, the storeroom the goods leave. Without the
    // second argument the transfer names no requisition.
    TransferConfirmation confirmation(qlonglong doc, const QString &requisitions = {}) const
    {
        TransferConfirmation c;
        c.docId = doc;
        c.storeId = kStore;
        c.userCode = u"MKF01"_s;
        c.applicant = QString::number(kClerk);
        c.requisitions = requisitions;
        return c;
    }

    // Inserts a requisition from department 102 to storeroom 101 under a fresh sequence number and
    // commits it. RCKID0 is left out, since the confirmation is what fills it.
    qlonglong requisition()
    {
        const qlonglong n = his().scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
        his().exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH) values (?, '1', 101, 102)"_s,
                   {n});
        his().commit();
        return n;
    }

    QString status(qlonglong doc)
    {
        return checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    }
};

// The requisitions a transfer names record it; text that names no numbers is refused
// before anything moves.
TEST_F(TransferWorkflowTest, ConfirmationLinksRequisitions)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong r1 = requisition();
    const qlonglong r2 = requisition();
    const qlonglong r3 = requisition();
    struct Case
    {
        QString text;
        QList<qlonglong> linked;
    };
    // The accepted forms: a bare number, a bracketed list, and empty text, which links nothing and
    // still confirms.
    const QList<Case> cases = {
        {QString::number(r1), {r1}},
        {u"(%1,%2)"_s.arg(r2).arg(r3), {r2, r3}},
        {QString(), {}},
    };
    TransferWorkflow flow(*m_dm);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const qlonglong doc = transfer(kOtherStore, {{source, u"1"_s}});
        EXPECT_FALSE(flow.confirm(confirmation(doc, c.text)).refused());
        EXPECT_EQ(status(doc), u"2"_s);
        // The count catches links too many, the loop below links missing. For the bracketed pair
        // it must be 2, for the empty text 0.
        EXPECT_EQ(checkValue(u"select count(*) from WZ_QLD000 where RCKID0 = ?"_s, {doc}),
                  QString::number(c.linked.size()));
        for (qlonglong n : c.linked)
            EXPECT_EQ(checkValue(u"select RCKID0 from WZ_QLD000 where KSQLDH = ?"_s, {n}),
                      QString::number(doc));
    }

    const qlonglong doc = transfer(kOtherStore, {{source, u"1"_s}});
    // Malformed text arrives as a DbError, not as a returned refusal. ADD_FAILURE does not throw,
    // so the checks after the block run either way.
    try {
        flow.confirm(confirmation(doc, u"12;drop"_s));
        ADD_FAILURE() << "confirmed";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), InvalidRequisitionNumbersMessage(u"12;drop"_s));
    }
    EXPECT_EQ(status(doc), u"1"_s);
    EXPECT_EQ(transferIn(doc), u"<none>"_s);
}

// A refusal of the procedure is handed back with nothing changed.
TEST_F(TransferWorkflowTest, RefusalRollsBack)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    // The receiver is a ward and not another storeroom, which the database procedure refuses.
    const qlonglong doc = transfer(kWard, {{source, u"5"_s}});
    const TransferRefusal refusal = TransferWorkflow(*m_dm).confirm(confirmation(doc));
    EXPECT_TRUE(refusal.refused());
    EXPECT_EQ(refusal.caption, u"调拨确认"_s);
    EXPECT_EQ(status(doc), u"1"_s);
    // Quantity and amount of the batch are both as entered; had the 5 moved, a quarter of each
    // would be gone, leaving 15 and 7.50.
    EXPECT_EQ(stock(source), u"20|10.00"_s);
}

// Audit and void act only on a transfer of this storeroom in the status they leave.
TEST_F(TransferWorkflowTest, AuditAndVoidGuarded)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    TransferWorkflow flow(*m_dm);
    const qlonglong confirmed = transfer(kOtherStore, {{source, u"1"_s}});
    ASSERT_FALSE(flow.confirm(confirmation(confirmed)).refused());
    const qlonglong entered = transfer(kOtherStore, {{source, u"1"_s}});
    const qlonglong issue = outDoc(u"25"_s, kWard, {{source, u"1"_s}});

    // True only for the document-changed error. An action that succeeds, or fails with another
    // database message, gives false and so fails the expectation.
    auto refused = [&](const std::function<void()> &act) {
        try {
            act();
            return false;
        } catch (const DbError &e) {
            return e.message() == DocumentChangedMessage();
        }
    };
    // Each call breaks one condition: voiding a transfer already confirmed, auditing one not yet
    // confirmed, auditing from the receiving storeroom, and voiding an open document that is an
    // issue to a ward and no transfer.
    EXPECT_TRUE(refused([&] { flow.voidDocument(confirmed, kStore); }));
    EXPECT_TRUE(refused([&] { flow.audit(entered, kStore, kClerk); }));
    EXPECT_TRUE(refused([&] { flow.audit(confirmed, kOtherStore, kClerk); }));
    EXPECT_TRUE(refused([&] { flow.voidDocument(issue, kStore); }));
    // The statuses are joined as text: 2 for the confirmed transfer, 1 for the entered one and 1
    // for the issue, so none of the refused calls changed anything.
    EXPECT_EQ(status(confirmed) + status(entered) + status(issue), u"211"_s);

    flow.audit(confirmed, kStore, kClerk);
    flow.voidDocument(entered, kStore);
    // 3 is audited and 4 is void.
    EXPECT_EQ(status(confirmed) + status(entered), u"34"_s);
    // The audit moved the transfer from 2 to 3, so a repeat no longer finds the status it starts
    // from.
    EXPECT_TRUE(refused([&] { flow.audit(confirmed, kStore, kClerk); }));
}

// Site "1" voids the open out-documents of other months, the same month of last year
// among them, and keeps this month's.
TEST_F(TransferWorkflowTest, OtherMonthsVoided)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong lastYear = transfer(kOtherStore, {{source, u"1"_s}});
    const qlonglong now = transfer(kOtherStore, {{source, u"1"_s}});
    // Moves the entry date back a year within the same month, as from 20240315 to 20230315. A
    // comparison of the month digits alone would take it for a document of this month and keep it.
    his().exec(u"update WZ_RCK000 set KDRQ00 = to_char(clock_timestamp() - interval '1 year',"
               " 'YYYYMMDD') where RCKID0 = ?"_s,
               {lastYear});
    his().commit();
    // The result is the number of documents voided: last year's transfer only.
    EXPECT_EQ(VoidOpenOutDocumentsOfOtherMonths(his(), kStore), 1);
    EXPECT_EQ(status(lastYear) + status(now), u"41"_s);
}

} // namespace
