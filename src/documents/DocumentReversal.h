#pragma once

#include <QString>
#include <QtGlobal>

class SqlSession;
class TfrmDB;
struct WzParameters;

// What the correction windows of every kind share: the cut-off date of what may still be
// reversed, the reversal call and its texts. Each window brings its own list, its own
// procedure and its own "nothing chosen" text.

QString ReversalDoneMessage();   // "冲销成功."
QString PrintReversalQuestion(); // "是否打印冲销单?"

// The cut-off date ('YYYYMMDD'): documents audited on or before it are no longer offered.
// The latest formal month close over all storerooms, "20021201" when there is none or
// when WZ_JZRCK_GZCZ is "Y". Throws DbError.
QString ReversalCutOffDate(SqlSession &db, const WzParameters &params);

// The database's reversal procedures the correction windows call.
enum class ReversalProcedure {
    Stock,    // SP_WZ_WZCWGZ: stock-ins, stock-outs, returns
    Transfer, // SP_WZ_WZDBDCKGZ: transfers out
};

struct ReversalResult
{
    QString docId;  // the reversal document
    QString number; // its number
};

// Reverses the lines (their ids each followed by "*") of the document through the
// procedure, in one transaction committed when the procedure succeeded; a failure rolls
// it back. Throws DbError (the procedure's own message; DocumentBusyMessage() after a
// lock wait past the timeout).
ReversalResult ReverseDocumentLines(TfrmDB &dm, ReversalProcedure procedure, qint64 docId,
                                    const QString &lineIds, qint64 userId, qint64 deptId);
