#pragma once

#include "components/LookupTypes.h"
#include "components/QueryOption.h"

#include <QString>
#include <QVariantList>

// The lookup query of a dictionary lookup edit, built as text from the edit's settings
// and run with the typed text as a bound parameter.
//
// Searched columns are compared in lower case (the search text is lower-cased), so
// codes and initials match whatever case they were stored in:
//   search      lower(col) like ?           prefix: btree on (lower(col) text_pattern_ops)
//                                           contains: gin on (lower(col) gin_trgm_ops)
//   ordering    lower(col) using ~<~        the same btree, read in order
// The pattern operators' byte order is the order the hospital system's server sorted
// in, and it lets one btree serve both the prefix range and the ordering.

// Everything that shapes the statement.
struct LookupRequest
{
    TQueryOption option;
    TDBTValue dbType = dvOracle;
    TPPFXValue matchMode = pvXHPP;
    TSRMValue searchField = svBM;
    // First sort column, and last sort column (sorted descending); may be empty.
    QString orderField;
    QString orderField1;
    // The dictionary's unique key, sorted last so that rows of equal values always come
    // in one order (empty: none).
    QString keyColumn;
    // Only the rows with these keys (a bigint array literal "{1,2}"), when not empty.
    QString keys;
};

struct LookupStatement
{
    QString sql;
    QVariantList params;
    // Why no statement could be built (a name outside the allow-list, no column to search).
    QString error;

    bool isValid() const { return !sql.isEmpty(); }
};

// The search text of a typed text: trimmed and in lower case.
QString lookupSearchText(const QString &typed);
// The LIKE pattern of a search text: prefix "t%", contains "%t%", every character
// "%t%e%x%t%" (one step per character, also for Chinese characters). A backslash is
// doubled, since it would be the server's escape character; "%" and "_" stay wildcards
// unless literal, which escapes them too.
QString lookupPattern(TPPFXValue mode, const QString &searchText, bool literal = false);
// The column searched for a field: code, name, pinyin (also for svALL), wubi.
QString lookupSearchColumn(const TQueryOption &option, TSRMValue field);
// Whether a search text is also looked for in the code column, whose rows then sort
// first: the text is all digits and the code column is not the one searched anyway.
bool lookupSearchesCodeToo(const LookupRequest &request, const QString &searchText);

// The statement for a typed text. positionOrder adds, in contains mode, the ordering by
// the position of the text in the search column (rows where it occurs earlier first).
// limit < 0 takes option.RecordNumber.
LookupStatement buildLookupStatement(const LookupRequest &request, const QString &typedText,
                                     bool positionOrder, int limit = -1);

// The allow-list of names that may be written into a lookup statement.
// A column: a plain identifier, optionally with a table alias ("a.WZMC00").
bool isPlainColumnName(const QString &name);
// A table or view, or a comma-separated list of them, each optionally with an alias.
bool isPlainTableList(const QString &tables);
// An extra condition written by the program: refused when it could end the statement
// or hide text in a comment.
bool isSafeCondition(const QString &condition);
