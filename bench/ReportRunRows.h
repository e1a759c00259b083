// Reading a report's rows in the benchmarks: every row of a statement counted, and a
// routine's run checked, kept for removal and its rows read.
#pragma once

#include "common/db/SqlSession.h"
#include "documents/DocumentLists.h"
#include "documents/ReportRunner.h"

#include <QSqlQuery>

#include <stdexcept>
#include <vector>

namespace bench {

// The number of rows the statement gives, every row read; 0 for no statement.
inline qlonglong readAll(SqlSession &db, const DocumentListQuery &q)
{
    if (q.sql.isEmpty())
        return 0;
    QSqlQuery rows = db.select(q.sql, q.params);
    qlonglong n = 0;
    while (rows.next())
        ++n;
    return n;
}

// The rows of a routine's run; its run id joins runs. Throws when the run failed.
inline qlonglong readRun(SqlSession &db, const ReportRun &run, const DocumentListQuery &rows,
                         std::vector<qlonglong> &runs)
{
    if (!run.succeeded())
        throw std::runtime_error(run.userMessage.toStdString() + " " + run.systemMessage.toStdString());
    runs.push_back(run.runId);
    return readAll(db, rows);
}

} // namespace bench
