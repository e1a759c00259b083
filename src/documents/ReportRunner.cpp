/*
 * Calls a report routine of the database and builds the query that later reads its rows.
 * RunReportRoutine commits the call and returns the run id with two messages, ReportRunShown
 * decides from the user message whether to go on, and ReportRowsStatement gives the SQL that takes
 * the run id. Routine, source and sort names are checked before they are joined into the SQL as
 * text, since a placeholder can stand only for a value.
 */
#include "documents/ReportRunner.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/messages/Messages.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Takes "A" and "A.B" but not "A.B.C". split keeps empty parts, so "A." is tested as "A" and "".
bool isPlainQualifiedName(const QString &name)
{
    const QStringList parts = name.split(u'.');
    if (parts.size() > 2)
        return false;
    for (const QString &part : parts)
        if (!SqlSession::isPlainName(part))
            return false;
    return true;
}

} // namespace

ReportRun RunReportRoutine(SqlSession &db, const QString &routine, const QVariantList &args)
{
    if (!SqlSession::isPlainName(routine))
        throw DbError(u"报表过程名无效:"_s + routine);
    if (db.inTransaction())
        throw DbError(u"当前连接还有未提交的操作，不能统计报表！"_s);
    // One mark for each argument: three give "?, ?, ?", and none leaves the brackets empty.
    QStringList marks;
    for (qsizetype i = 0; i < args.size(); ++i)
        marks << u"?"_s;
    Transaction work(db);
    QSqlQuery call = db.exec(u"select AD_ID0000, AS_YHMSG0, AS_SYSMSG from "_s + routine + u"("_s
                                 + marks.join(u", "_s) + u")"_s,
                             args);
    ReportRun run;
    if (call.next()) {
        run.runId = call.value(0).toLongLong();
        run.userMessage = call.value(1).toString().trimmed();
        run.systemMessage = call.value(2).toString();
    }
    work.commit();
    return run;
}

bool ReportRunShown(const ReportRun &run)
{
    if (run.succeeded())
        return true;
    ShowErrorDialog(u"操作失败"_s, run.userMessage, run.systemMessage);
    return false;
}

QString ReportRowsStatement(const QString &source, const QString &columns, const QString &thenBy)
{
    if (!isPlainQualifiedName(source))
        throw DbError(u"报表结果名无效:"_s + source);
    // The run's own order stays the leading key: thenBy "WZDMBM, KCID00" gives "TJPX00, WZDMBM,
    // KCID00", and an empty thenBy leaves TJPX00 alone.
    QString order = u"TJPX00"_s;
    for (const QString &column : thenBy.split(u',', Qt::SkipEmptyParts)) {
        if (!SqlSession::isPlainName(column.trimmed()))
            throw DbError(u"报表排序列名无效:"_s + column);
        order += u", "_s + column.trimmed();
    }
    return u"select "_s + columns + u" from "_s + source + u" where TJID00 = ? order by "_s + order;
}
