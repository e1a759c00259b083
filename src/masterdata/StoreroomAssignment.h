#pragma once

#include "masterdata/MaterialStore.h"

#include <QString>
#include <QtGlobal>

class SqlSession;

// The storeroom a product belongs to (BM_WZDM00.KFBMBH), set and cleared by the
// assignment window, and its products' initials corrected by the initials window.
// Database errors reach the caller as DbError.

// The item rows of products assigned to no storeroom (assigned false) or to the
// storeroom (true), of the category code when one is given, by product.
Statement assignmentListStatement(bool assigned, const QString &categoryCode, qint64 storeroom);

// Assigns the product to the storeroom while it belongs to none, or takes it back
// while it belongs to the storeroom, in the session's transaction. False when the
// product is no longer where the window showed it (another workstation moved it).
bool assignProduct(SqlSession &db, const QString &productId, qint64 storeroom);
bool releaseProduct(SqlSession &db, const QString &productId, qint64 storeroom);

// The message for a product another workstation moved meanwhile.
QString productMovedMessage();

// The valid products with their initials, for the initials window.
Statement initialsListStatement();
// Writes the initials of a product (nothing else), in the session's transaction.
void saveInitials(SqlSession &db, const QString &productId, const QString &pinyin,
                  const QString &wubi);
