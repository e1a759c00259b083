#include "documents/StockInDocs.h"

#include "common/session/WzParams.h"
#include "documents/DocumentStatus.h"
#include "documents/StockInWorkflow.h"
#include "support/LedgerCheck.h"

#include <array>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class StockInWorkflowTest : public StockInDocTest
{
protected:
    qlonglong docInStatus(const QString &status)
    {
        const qlonglong doc = addDoc();
        addLine(doc, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
        if (status != u"1"_s)
            his().exec(u"update WZ_RCK000 set ZTBZ00 = ? where RCKID0 = ?"_s, {status, doc});
        his().commit();
        return doc;
    }


    // Confirms docs[i] on a workstation of its own, one thread each, all at once; returns
    // per document the error text ("" when it was confirmed). hold runs on the main
    // session first and keeps its locks until every workstation waits for one.
    std::array<std::string, 2> confirmAtOnce(const std::array<qlonglong, 2> &docs,
                                             const QString &hold, const QVariantList &params)
    {
        his().exec(hold, params);
        std::array<std::string, 2> errors{"not run", "not run"};
        const ConnectionParams where = m_db->mainParams();
        const QString name = m_db->name();
        auto workstation = [&](int i) {
            TfrmDB dm(u"_ws%1_"_s.arg(i) + name);
            QString error;
            if (!dm.dbHis().open(where, &error)) {
                errors[i] = error.toStdString();
                return;
            }
            try {
                StockInWorkflow(dm).confirmStockIn(docs[i], kStore, kUser);
                errors[i].clear();
            } catch (const DbError &e) {
                errors[i] = e.message().toStdString();
            }
        };
        std::thread a(workstation, 0);
        std::thread b(workstation, 1);
        waitForLockWaiters(2);
        his().commit();
        a.join();
        b.join();
        return errors;
    }
};

// Two workstations confirm the same document at the same moment: one posts it, the
// other is told that the document changed, and the stock goes in once.
TEST_F(StockInWorkflowTest, SameDocumentConfirmedTwiceAtOncePostsOnce)
{
    const qlonglong doc = addDoc();
    addLine(doc, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
    his().commit();
    const auto errors = confirmAtOnce({doc, doc},
                                      u"select 1 from WZ_RCK000 where RCKID0 = ? for update"_s,
                                      {doc});
    const std::string changed = u"单据已被其他用户修改，请刷新后重试！"_s.toStdString();
    EXPECT_TRUE((errors[0].empty() && errors[1] == changed)
                || (errors[1].empty() && errors[0] == changed))
        << errors[0] << " / " << errors[1];
    EXPECT_EQ(status(doc), u"2"_s);
    EXPECT_EQ(batches(), QStringList{u"1|P001|0.5000|300|3|150.00|"_s});
    EXPECT_EQ(checkRows(u"select JCS000 from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}),
              QStringList{u"300"_s});
    EXPECT_TRUE(LedgerHolds(check()));
}

// Two documents of the same batch confirmed at once both post, one after the other,
// into one batch, whether the batch exists already or the two would create it.
TEST_F(StockInWorkflowTest, TwoDocumentsOnOneBatchAtOnceBothPost)
{
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing batch" : "new batch");
        // Each round starts from an empty storeroom.
        his().exec(u"delete from WZ_KC0000"_s);
        his().exec(u"delete from WZ_RCKMX0"_s);
        his().exec(u"delete from WZ_RCK000"_s);
        his().commit();
        if (existing)
            receiveStock(his(), {kStore, 1, u"100"_s, u"50.00"_s});
        const qlonglong a = addDoc();
        addLine(a, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
        const qlonglong b = addDoc();
        addLine(b, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
        his().commit();

        // The main session holds the batch table so that both postings are under way
        // before either can look for its batch.
        const auto errors
            = confirmAtOnce({a, b}, u"lock table WZ_KC0000 in exclusive mode"_s, {});
        EXPECT_EQ(errors[0], "");
        EXPECT_EQ(errors[1], "");
        EXPECT_EQ(batches(), QStringList{existing ? u"1|P001|0.5000|700|7|350.00|"_s
                                                  : u"1|P001|0.5000|600|6|300.00|"_s});
        // The balances show the two postings one after the other.
        EXPECT_EQ(checkRows(u"select JCS000, JCJE00 from WZ_RCKMX0 where RCKID0 in (?, ?)"
                            " order by JCS000"_s,
                            {a, b}),
                  existing ? (QStringList{u"400|200.00"_s, u"700|350.00"_s})
                           : (QStringList{u"300|150.00"_s, u"600|300.00"_s}));
        EXPECT_TRUE(LedgerHolds(check()));
    }
}

// Two documents with the same materials in opposite line order, confirmed at once: the
// postings take their locks in one order, so neither is chosen as a deadlock victim.
TEST_F(StockInWorkflowTest, CrossedMaterialsPostWithoutDeadlock)
{
    for (int round = 0; round < 3; ++round) {
        const qlonglong a = addDoc();
        addLine(a, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
        addLine(a, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
        const qlonglong b = addDoc();
        addLine(b, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
        addLine(b, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
        his().commit();
        const auto errors = confirmAtOnce({a, b},
                                          u"select 1 from WZ_RCK000 where RCKID0 in (?, ?)"
                                          " for update"_s,
                                          {a, b});
        EXPECT_EQ(errors[0], "") << round;
        EXPECT_EQ(errors[1], "") << round;
    }
    // Which document created which batch first is up to the race.
    QStringList stock = batches();
    stock.sort();
    EXPECT_EQ(stock, (QStringList{u"1|P001|0.5000|600|6|300.00|"_s,
                                  u"3|P001|1.2000|60|6|72.00|"_s}));
    EXPECT_TRUE(LedgerHolds(check()));
}

// Audit, void and confirmation change a document only from the status they start from,
// in its own storeroom; anything else is refused and changes nothing.
TEST_F(StockInWorkflowTest, StatusChangesAreGuarded)
{
    enum Op { Confirm, Audit, Void };
    struct Case
    {
        QString from;
        Op op;
        qlonglong store;
        QString to; // empty: refused
    };
    const Case cases[] = {
        {u"1"_s, Confirm, kStore, u"2"_s}, {u"2"_s, Confirm, kStore, {}},
        {u"3"_s, Confirm, kStore, {}},     {u"4"_s, Confirm, kStore, {}},
        {u"1"_s, Confirm, 102, {}},        {u"2"_s, Audit, kStore, u"3"_s},
        {u"1"_s, Audit, kStore, {}},       {u"3"_s, Audit, kStore, {}},
        {u"4"_s, Audit, kStore, {}},       {u"5"_s, Audit, kStore, {}},
        {u"2"_s, Audit, 102, {}},          {u"1"_s, Void, kStore, u"4"_s},
        {u"2"_s, Void, kStore, {}},        {u"3"_s, Void, kStore, {}},
        {u"4"_s, Void, kStore, {}},        {u"1"_s, Void, 102, {}},
    };
    StockInWorkflow flow(*m_dm);
    for (const Case &c : cases) {
        const qlonglong doc = docInStatus(c.from);
        const std::string what = c.from.toStdString() + " op " + std::to_string(c.op) + " store "
                                 + std::to_string(c.store);
        try {
            switch (c.op) {
            case Confirm:
                flow.confirmStockIn(doc, c.store, 9002);
                break;
            case Audit:
                flow.auditStockIn(doc, c.store, 9002);
                break;
            case Void:
                flow.voidStockIn(doc, c.store);
                break;
            }
            EXPECT_FALSE(c.to.isEmpty()) << what << ": changed";
        } catch (const DbError &e) {
            EXPECT_TRUE(c.to.isEmpty()) << what << ": " << e.fullText().toStdString();
            EXPECT_EQ(e.message(), u"单据已被其他用户修改，请刷新后重试！"_s) << what;
        }
        EXPECT_FALSE(his().inTransaction()) << what;
        EXPECT_EQ(status(doc), c.to.isEmpty() ? c.from : c.to) << what;
        EXPECT_EQ(checkValue(u"select count(*) from WZ_RCKMX0 where RCKID0 = ?"
                             " and KCID00 is not null"_s,
                             {doc}),
                  c.op == Confirm && !c.to.isEmpty() ? u"1"_s : u"0"_s)
            << what;
    }

    // The audit stamps the auditor, date and time.
    const qlonglong doc = docInStatus(u"2"_s);
    flow.auditStockIn(doc, kStore, 9005);
    EXPECT_EQ(checkRows(u"select SHJSR0, SHRQ00 in (?, to_char(clock_timestamp(), 'YYYYMMDD')),"
                        " SHSJ00 ~ '^[0-9]{2}:[0-9]{2}:[0-9]{2}$' from WZ_RCK000 where RCKID0 = ?"_s,
                        {startDate(), doc}),
              QStringList{u"9005|true|true"_s});

    // The refusal tells, in its details, what the document looks like now.
    try {
        flow.voidStockIn(doc, kStore);
        ADD_FAILURE() << "voided an audited document";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.databaseText().contains(u"当前状态为“已审核”"_s))
            << e.databaseText().toStdString();
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

// Only the stock-in entry of the automatic audit switch audits after a confirmation.
TEST_F(StockInWorkflowTest, AutomaticAuditFollowsItsSwitch)
{
    struct Case
    {
        QString flags;
        bool audits;
    };
    const Case cases[] = {{u"N;Y;N;N;N"_s, true}, {u"Y;N;Y;Y;Y"_s, false}, {u"N;N"_s, false}};
    for (const Case &c : cases) {
        WzParameters params;
        params.WZ_WZDJSFZDSH = c.flags;
        params.SplitListParameters();
        const qlonglong doc = docInStatus(u"2"_s);
        EXPECT_EQ(StockInWorkflow(*m_dm).autoAudit(doc, kStore, kUser, params), c.audits)
            << c.flags.toStdString();
        EXPECT_EQ(status(doc), c.audits ? u"3"_s : u"2"_s) << c.flags.toStdString();
    }
}

// The confirmation guard on the status column stops only a second confirmation; every
// other change of status that the document kinds make passes it.
TEST_F(StockInWorkflowTest, StatusGuardLetsTheOtherTransitionsThrough)
{
    struct Case
    {
        QString from, to;
        bool allowed;
    };
    const Case cases[] = {
        {u"1"_s, u"2"_s, true},  // confirmation
        {u"1"_s, u"4"_s, true},  // void
        {u"2"_s, u"3"_s, true},  // audit
        {u"2"_s, u"4"_s, true},  // modification down to nothing
        {u"2"_s, u"5"_s, true},  // reversal
        {u"3"_s, u"5"_s, true},  // reversal
        {u"6"_s, u"1"_s, true},  // special requisition released
        {u"6"_s, u"4"_s, true},  // special requisition rejected
        {u"2"_s, u"2"_s, false}, {u"3"_s, u"2"_s, false}, {u"4"_s, u"2"_s, false},
        {u"5"_s, u"2"_s, false}, {u"6"_s, u"2"_s, false},
    };
    for (const Case &c : cases) {
        const std::string what = c.from.toStdString() + " -> " + c.to.toStdString();
        const qlonglong doc = docInStatus(c.from);
        try {
            his().exec(u"update WZ_RCK000 set ZTBZ00 = ? where RCKID0 = ?"_s, {c.to, doc});
            his().commit();
            EXPECT_TRUE(c.allowed) << what;
        } catch (const DbError &e) {
            EXPECT_FALSE(c.allowed) << what << ": " << e.databaseText().toStdString();
            his().rollback();
        }
        EXPECT_EQ(status(doc), c.allowed ? c.to : c.from) << what;
    }
}

} // namespace
