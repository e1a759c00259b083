#pragma once

#include "stockin/StockInFlowLists.h"

#include <QList>
#include <QString>

class SqlSession;
class TfrmDB;
struct WzParameters;

// The rules of "入库单更正": which documents may still be reversed, their lists, and the
// reversal itself (the database's SP_WZ_WZCWGZ).

QString NoReversalLineMessage();   // "请先选择需要冲销的入库批次,再做冲销操作."
QString ReversalDoneMessage();     // "冲销成功."
QString PrintReversalQuestion();   // "是否打印冲销单?"

// The cut-off date ('YYYYMMDD'): documents audited on or before it are no longer offered.
// The latest formal month close over all storerooms, "20021201" when there is none or
// when WZ_JZRCK_GZCZ is "Y". Throws DbError.
QString ReversalCutOffDate(SqlSession &db, const WzParameters &params);

// The storeroom's stock-ins confirmed in the dates that may be reversed: audited after
// the cut-off, or confirmed and not audited when WZ_YQRWSH_GZCZ (as stored) is "Y";
// newest number first.
DocumentListQuery ReversalListQuery(qint64 deptId, const DocumentListDates &dates,
                                   const QString &cutOff, const QString &confirmedToo);
// Every column of the document's lines, in the order they were saved.
DocumentListQuery ReversalLinesQuery(qint64 docId);

struct StockInReversalResult
{
    QString docId;  // the reversal document
    QString number; // its number
};
// Reverses the lines (their ids each followed by "*") of the document in one
// transaction, committed when the procedure succeeded. Throws DbError (the
// procedure's own message; DocumentBusyMessage() after a lock wait past the timeout).
StockInReversalResult ReverseStockInLines(TfrmDB &dm, qint64 docId, const QString &lineIds,
                                          qint64 userId, qint64 deptId);
