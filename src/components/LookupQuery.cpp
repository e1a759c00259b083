#include "components/LookupQuery.h"

#include "common/DbError.h"
#include "common/SqlSession.h"

#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

LookupRows runLookupStatement(SqlSession &session, const LookupStatement &statement)
{
    if (!statement.isValid())
        throw DbError(statement.error);
    QSqlQuery q = session.select(statement.sql, statement.params);
    LookupRows out;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out.columns << rec.fieldName(i);
    while (q.next()) {
        QStringList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << (q.isNull(i) ? QString() : q.value(i).toString());
        out.rows << row;
    }
    return out;
}

LookupRows runPopupLookup(SqlSession &session, const LookupRequest &request,
                          const QString &typedText)
{
    const QString text = lookupSearchText(typedText);
    const int limit = std::max(0, request.option.RecordNumber);
    const bool codeFirst = lookupSearchesCodeToo(request, text);
    // Ranked by position, the rows with the text at position 1 come first and among
    // themselves in the prefix order. Only when nothing is sorted before the position
    // (no first sort column, no code column), only the search column is searched and
    // the text holds no wildcard (whose rows rank by a position of 0).
    const bool prefixFirst = request.matchMode == pvQHPP && !text.isEmpty() && limit > 0
        && !text.contains(u'%') && !text.contains(u'_') && request.dbType != dvOther
        && request.searchField != svALL && !codeFirst && request.orderField.trimmed().isEmpty();
    if (prefixFirst) {
        LookupRequest prefixRequest = request;
        prefixRequest.matchMode = pvXHPP;
        LookupRows head
            = runLookupStatement(session, buildLookupStatement(prefixRequest, typedText, false));
        if (head.rows.size() >= limit)
            return head;
    }
    return runLookupStatement(session, buildLookupStatement(request, typedText, true));
}

LookupRows runUniqueLookup(SqlSession &session, const LookupRequest &request,
                           const QString &typedText)
{
    return runLookupStatement(
        session,
        buildLookupStatement(request, typedText, false, request.dbType == dvOther ? -1 : 2));
}
