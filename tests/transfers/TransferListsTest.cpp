// The receivers and documents the transfer confirmation and audit list.
#include "TransferData.h"

#include "transfers/TransferLists.h"
#include "transfers/TransferWorkflow.h"

#include <QDate>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

class TransferListsTest : public TransferTest
{
protected:
    // Runs the built query and keeps its row order, so a comparison with a list of several ids
    // would depend on the sorting.
    QStringList listed(const DocumentListQuery &q)
    {
        QStringList ids;
        QSqlQuery r = check().select(q.sql, q.params);
        while (r.next())
            ids << r.value(u"RCKID0"_s).toString();
        return ids;
    }
};

// A receiver that is no longer a valid department still appears, named from its
// transfers, so its transfers can be confirmed and audited; other kinds and other
// storerooms' transfers do not.
TEST_F(TransferListsTest, ReceiversAndDocuments)
{
    const qlonglong source = batch(1, u"20"_s, u"10.00"_s);
    const qlonglong open = transfer(kOtherStore, {{source, u"1"_s}});
    const qlonglong confirmed = transfer(kOtherStore, {{source, u"1"_s}});
    // Same sender, state and day as the open transfer but type 25, so only the type can keep it
    // and its receiver out.
    outDoc(u"25"_s, kWard, {{source, u"1"_s}});
    TransferConfirmation c;
    c.docId = confirmed;
    c.storeId = kStore;
    c.userCode = u"MKF01"_s;
    // ASSERT, since the expectations for state 2 below mean nothing without a confirmed transfer.
    ASSERT_FALSE(TransferWorkflow(*m_dm).confirm(c).refused());
    his().exec(u"update BM_BMBM00 set FLAG00 = '0' where BMBH00 = ?"_s, {kOtherStore});
    // Without this commit the rollback below would undo the change before the document lists are
    // read.
    his().commit();

    const QList<ComboEntry> entered = TransferReceiverEntries(his(), kStore, u"1"_s, true);
    EXPECT_EQ(entered, (QList<ComboEntry> {{u"全部"_s, u"999999999"_s}, {u"器械库"_s, u"102"_s}}));
    EXPECT_EQ(TransferReceiverEntries(his(), kStore, u"2"_s, false),
              (QList<ComboEntry> {{u"器械库"_s, u"102"_s}}));
    // 102 has sent no transfer, and then even the 全部 entry is left out although it was asked for.
    EXPECT_TRUE(TransferReceiverEntries(his(), kOtherStore, u"1"_s, true).isEmpty());
    his().rollback();

    // Taken from the database, whose clock also dated the documents; the date of the test machine
    // may differ around midnight.
    const QDate today = QDate::fromString(checkValue(u"select to_char(now(), 'YYYYMMDD')"_s),
                                          u"yyyyMMdd"_s);
    // 999999999, the id of the 全部 entry, stands for no limit on the receiver; equal dates cover
    // that whole day.
    EXPECT_EQ(listed(TransferList(kStore, u"1"_s, u"999999999"_s, today, today)),
              QStringList {QString::number(open)});
    EXPECT_EQ(listed(TransferList(kStore, u"2"_s, u"102"_s, today, today)),
              QStringList {QString::number(confirmed)});
    EXPECT_TRUE(listed(TransferList(kStore, u"2"_s, u"201"_s, today, today)).isEmpty());
    // Starts tomorrow, so the open transfer found above must drop out by its date alone.
    EXPECT_TRUE(listed(TransferList(kStore, u"1"_s, u"999999999"_s, today.addDays(1),
                                    today.addDays(2)))
                    .isEmpty());
}

} // namespace
