#pragma once

#include "common/db/SqlSession.h"

#include <QString>
#include <gtest/gtest.h>

// The stock ledger check, as the database's SF_WZ_KCHD00 runs it: every batch of
// WZ_KC0000 holds exactly the quantity and amount that the posted lines pointing at it
// moved, nothing is negative, an empty batch holds no amount, and the lines of a
// batch that is gone add up to zero. What counts as a posted line is decided in the
// database (the VW_WZ_KCYD_ views), so every kind of document is checked the same way.
// It also checks that every posted line is in the index of movements by item row,
// storeroom and day (WZ_YDSY00) that the ledgers read.
//
// Every test that posts stock ends with
//     EXPECT_TRUE(LedgerHolds(check()));
// check() sees what was committed; pass his() to look inside an open transaction.
// store limits the check to one storeroom (0: all).
::testing::AssertionResult LedgerHolds(SqlSession &session, qlonglong store = 0);

// Stock put into a batch the way goods arrive: a stock-in of one line, confirmed,
// posted by SP_WZ_RKDTJ0 and audited, then committed. Tests that need stock to start from use it
// instead of writing WZ_KC0000, so that the ledger check still holds.
struct StockReceipt
{
    qlonglong store = 101;
    qlonglong wzid = 1;                 // item row of the fixture
    QString units;                      // quantity in measuring units, positive
    QString amount;                     // line amount
    QString batch = QStringLiteral("P001");
    QString packagePrice;               // empty: the item row's stock-in price
    QString free1;                      // first free field, empty for none
};

// Returns the id of the batch the stock went to; throws DbError when the posting refuses.
qlonglong receiveStock(SqlSession &session, const StockReceipt &receipt);
