#pragma once

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The shared SQL helpers of every window. They run on the data module's main
// session (frmDB); values always go in as bound parameters.

// Runs one statement (or "Commit" / "RollBack") on the shared general query.
// Throws DbError on failure; the transaction stays usable.
void ExecSQLText(const QString &sql, const QVariantList &params = {});
// The same on a query of its own; returns true or throws.
bool ExecSQLTemp(const QString &sql, const QVariantList &params = {});
// "RollBack" on the shared general query; a failure (the session is gone, or there is
// no data module) is swallowed, as there is nothing left to undo.
void RollBackQuietly();
// A LIKE pattern that matches the text literally as a prefix: "%", "_" and the
// backslash (the server's LIKE escape character) are escaped, then "%" is appended.
QString likePrefixPattern(const QString &text);
// A PostgreSQL text array literal ({"a","b\"c"}) to bind as one value, e.g. for
// "unnest(?::text[])": every element quoted, its backslashes and quotes escaped.
QString textArrayLiteral(const QStringList &values);
// A field of a read row as trimmed text; empty when the row has no such field or it is
// null.
QString TrimmedFieldText(const QSqlRecord &record, const QString &name);
// The first column of the first row as text; noRowText ("0" unless given) when there
// is no row, "-1" when the statement fails (nothing is shown, the failure is swallowed).
// The query stays open on the shared general query.
QString QueryFirstValue(const QString &sql, const QVariantList &params = {},
                        const QString &noRowText = QStringLiteral("0"));
// Number of rows of an open query; the query's position is kept. On an error while
// stepping "计算记录合计数时出错!" is shown and the count so far returned.
qint64 CountQueryRecords(QSqlQuery &query);
// The server's clock as text in a server date format ("YYYYMMDD", "HH24:MI:SS" ...);
// an empty or blank format means "YYYY.MM.DD". Throws DbError.
QString GetServerDateStr(const QString &format);
// The server's date as "YYYY.MM.DD".
QString GetServerDateText();
// A stored 'YYYYMMDD' date converted by the server; throws DbError for an invalid text.
QDateTime StrToDateByServer(const QString &text);
