#include "stockin/StockInReversal.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString NoReversalLineMessage()
{
    return u"请先选择需要冲销的入库批次,再做冲销操作."_s;
}

QString ReversalDoneMessage()
{
    return u"冲销成功."_s;
}

QString PrintReversalQuestion()
{
    return u"是否打印冲销单?"_s;
}

QString ReversalCutOffDate(SqlSession &db, const WzParameters &params)
{
    static const QString kNoClose = u"20021201"_s;
    if (params.WZ_JZRCK_GZCZ.trimmed() == u"Y"_s)
        return kNoClose;
    const QVariant latest
        = db.scalar(u"select max(JZRQ00) from WZ_ZJYB00 where ZTBZ00 = '1'"_s);
    const QString text = latest.isNull() ? QString() : latest.toString().trimmed();
    return text.isEmpty() ? kNoClose : text;
}

DocumentListQuery ReversalListQuery(qint64 deptId, const DocumentListDates &dates,
                                   const QString &cutOff, const QString &confirmedToo)
{
    return {u"select * from VW_WZ_RCK000"
            " where KFBMBH = ? and QRRQ00 >= ? and QRRQ00 <= ? and RCKLB0 = '1'"
            "   and ((ZTBZ00 = '3' and SHRQ00 > ?) or (ZTBZ00 = '2' and ? = 'Y'))\n"
            "order by RCKDH0 desc"_s,
            {deptId, dates.start, dates.end, cutOff, confirmedToo}};
}

DocumentListQuery ReversalLinesQuery(qint64 docId)
{
    return {u"select * from VW_WZ_RCKMX0 where RCKID0 = ?\norder by RCKMXH"_s, {docId}};
}

StockInReversalResult ReverseStockInLines(TfrmDB &dm, qint64 docId, const QString &lineIds,
                                          qint64 userId, qint64 deptId)
{
    SqlSession &db = dm.dbHis();
    try {
        // The window commits right after the procedure: what it did is durable when the
        // call returns, and a failed call leaves nothing behind.
        Transaction tx(db);
        QSqlQuery q = db.exec(u"select P_OUT_CXDH, P_OUT_DJH from SP_WZ_WZCWGZ(?, ?, 0, ?, ?)"_s,
                              {QString::number(docId), lineIds, userId, deptId});
        if (!q.next())
            throw DbError(u"冲销失败"_s);
        StockInReversalResult result {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
        // The reversal is numbered by the commit, which lets its series go before the
        // write to disk.
        tx.commitReleasingLocks();
        if (result.number.isEmpty())
            result.number = dm.committedNumber(result.docId.toLongLong());
        return result;
    } catch (const DbError &e) {
        if (e.isLockTimeout() || e.message() != e.databaseText())
            throw withBusyMessage(e);
        throw DbError(RaisedMessage(e.databaseText()), e.databaseText(), e.sqlState());
    }
}
