#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>

class SqlSession;

// Report routines of the database write their rows into WZ_TEMP00 under a run id that
// they return with two messages: AS_YHMSG0 (blank: done) and AS_SYSMSG (detail). The
// report windows call them through here and then read the run's rows by its id, in the
// order of TJPX00.

// What one call of a report routine came back with.
struct ReportRun
{
    qint64 runId = 0;
    QString userMessage; // AS_YHMSG0, blanks trimmed: empty when the call succeeded
    QString systemMessage; // AS_SYSMSG

    bool succeeded() const { return userMessage.isEmpty(); }
};

// Calls the routine (a plain name such as "SP_WZ_KCCX00") with the arguments bound in
// order, on the session in a transaction of its own, and commits, so that the run's
// rows are there for every later read and a failed call spoils no other work. A
// session with work of its own still open is refused (DbError), as is a name that is
// not a plain identifier. Throws DbError when the call itself fails; it is then
// rolled back.
ReportRun RunReportRoutine(SqlSession &db, const QString &routine, const QVariantList &args);

// Whether the run may be read; a failed one shows "操作失败" with its two messages.
bool ReportRunShown(const ReportRun &run);

// The statement that reads a run from a table or a view over WZ_TEMP00 (a plain,
// possibly schema-qualified, name): the columns (default all) of the rows whose TJID00
// is the one "?" parameter, in the order of TJPX00 and then the further order given
// (column names, e.g. "WZDMBM"). Throws DbError for a name that is not plain.
QString ReportRowsStatement(const QString &source, const QString &columns = QStringLiteral("*"),
                            const QString &thenBy = {});
