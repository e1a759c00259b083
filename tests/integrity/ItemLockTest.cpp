// The item locks of a posting: a posting that finds one of its item rows held by another
// transaction waits for it holding none of the others, so a third posting that needs
// only those goes on meanwhile; once the holder commits, the waiting posting gets them
// all.
#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"

#include "support/TestDatabase.h"

#include <QSqlQuery>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr qlonglong kStore = 101;

class ItemLockTest : public DbTest
{
protected:
    // The item row's lock key, as the postings compute it.
    int key(qlonglong item)
    {
        return checkValue(u"select hashtext(concat(?::bigint, ':', ?::bigint))"_s, {kStore, item})
            .toInt();
    }

    // Whether another transaction holds the item row's lock: taken and let go at once.
    bool heldElsewhere(qlonglong item)
    {
        const bool free = checkValue(u"select pg_try_advisory_xact_lock(hashtext('WZ_KC0000'),"
                                     " hashtext(concat(?::bigint, ':', ?::bigint)))"_s,
                                     {kStore, item})
                          == u"true"_s;
        return !free;
    }
};

TEST_F(ItemLockTest, AWaitingPostingHoldsNoneOfItsOtherItems)
{
    // Two item rows, the first in the postings' key order and the second.
    qlonglong first = 1, second = 2;
    if (key(first) > key(second))
        std::swap(first, second);

    // This workstation holds the second item row.
    his().exec(u"select wz_kc_lock_items(?, array[?::bigint])"_s, {kStore, second});

    // Another posting wants both.
    QString outcome = u"not run"_s;
    int heldAfter = 0;
    std::thread other([&] {
        TfrmDB dm(u"_item_lock_other"_s);
        QString error;
        if (!dm.dbHis().open(m_db->mainParams(), &error)) {
            outcome = error;
            return;
        }
        try {
            dm.dbHis().exec(u"select wz_kc_lock_items(?, array[?::bigint, ?::bigint])"_s,
                            {kStore, first, second});
            heldAfter = dm.dbHis()
                            .scalar(u"select count(*) from pg_locks where pid = pg_backend_pid()"
                                    " and locktype = 'advisory' and granted"_s)
                            .toInt();
            dm.dbHis().rollback();
            outcome.clear();
        } catch (const DbError &e) {
            outcome = e.databaseText();
        }
    });

    const bool met = waitForLockWaiters(1);
    // While it waits for the second, the first is free for anyone.
    EXPECT_FALSE(met && heldElsewhere(first));
    EXPECT_TRUE(heldElsewhere(second));

    his().rollback();
    other.join();
    EXPECT_EQ(outcome, QString());
    EXPECT_EQ(heldAfter, 2);
}

TEST_F(ItemLockTest, KeysOfEveryStoreroomAndItemTakenOnce)
{
    // Two storerooms, an item named twice and an empty value: one lock per pair.
    his().exec(u"select wz_kc_lock_items_of(array[101, 102, null]::bigint[],"
               " array[5, 6, 5, null]::bigint[])"_s);
    EXPECT_EQ(his().scalar(u"select count(*) from pg_locks where pid = pg_backend_pid()"
                           " and locktype = 'advisory' and granted"_s)
                  .toInt(),
              4);
    his().rollback();
}

} // namespace
