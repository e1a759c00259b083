#pragma once

#include "documents/DocumentReversal.h"
#include "stockin/StockInFlowLists.h"

#include <QList>
#include <QString>

class TfrmDB;

// The rules of "入库单更正": which documents may still be reversed and their lists; the
// cut-off and the reversal itself (the database's SP_WZ_WZCWGZ) are every correction
// window's (documents/DocumentReversal.h).

QString NoReversalLineMessage();   // "请先选择需要冲销的入库批次,再做冲销操作."

// The storeroom's stock-ins confirmed in the dates that may be reversed: audited after
// the cut-off, or confirmed and not audited when WZ_YQRWSH_GZCZ (as stored) is "Y";
// newest number first.
DocumentListQuery ReversalListQuery(qint64 deptId, const DocumentListDates &dates,
                                   const QString &cutOff, const QString &confirmedToo);
// Every column of the document's lines, in the order they were saved.
DocumentListQuery ReversalLinesQuery(qint64 docId);

using StockInReversalResult = ReversalResult;
// Reverses the lines (their ids each followed by "*") of the document in one
// transaction, committed when the procedure succeeded. Throws DbError (the
// procedure's own message; DocumentBusyMessage() after a lock wait past the timeout).
StockInReversalResult ReverseStockInLines(TfrmDB &dm, qint64 docId, const QString &lineIds,
                                          qint64 userId, qint64 deptId);
