/*
 * Reads which departments have requisitions waiting at one storeroom and words a failed poll.
 */
#include "stockout/RequisitionBoard.h"

#include "common/db/SqlSession.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

QList<WaitingDepartment> PollWaitingDepartments(SqlSession &db, qint64 storeroom)
{
    // DISTINCT folds several requisitions of a department into one row. The list is not cut to
    // kBoardSlots here; the name order decides which come first.
    QSqlQuery q = db.selectRecoverable(u"SELECT DISTINCT QLBMBH,QLBMMC FROM VW_WZ_QLD000"
                                       " WHERE CKBMBH=? AND QLZT00='1' ORDER BY QLBMMC"_s,
                                       {storeroom});
    QList<WaitingDepartment> departments;
    while (q.next())
        departments.append({q.value(0).toLongLong(), q.value(1).toString().trimmed()});
    return departments;
}

QString BoardPollFailedMessage(const QString &error)
{
    return u"请领单信息读取失败："_s + error;
}
