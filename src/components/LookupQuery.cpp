#include "components/LookupQuery.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "components/LookupIndex.h"

#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

LookupRows runLookupStatement(SqlSession &session, const LookupStatement &statement,
                              SqlSession::Plan plan)
{
    if (!statement.isValid())
        throw DbError(statement.error);
    // Failures are swallowed by the pop-up, so they must not spoil an open transaction.
    QSqlQuery q = session.selectRecoverable(statement.sql, statement.params, plan);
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

namespace {

// The statement run on the keys the index found, a slice at a time in their order,
// until the list is full: each slice's rows all come before the next slice's.
LookupRows runOnKeys(SqlSession &session, const LookupRequest &request, const QString &typedText,
                     const std::vector<qint64> &keys)
{
    const int limit = std::max(0, request.option.RecordNumber);
    LookupRows out;
    size_t from = 0;
    size_t slice = size_t(std::max(4 * limit, 64));
    bool first = true;
    while ((first || from < keys.size()) && out.rows.size() < limit) {
        const size_t to = std::min(keys.size(), from + slice);
        QStringList ids;
        for (size_t i = from; i < to; ++i)
            ids << QString::number(keys[i]);
        LookupRequest part = request;
        // No key at all still runs once, for the column names of the empty list.
        part.keys = u'{' + (ids.isEmpty() ? u"0"_s : ids.join(u',')) + u'}';
        // The keys choose the rows, whatever the typed text: one plan serves every call,
        // prepared once (planning the view's joins cost more than reading ten rows).
        const LookupRows rows = runLookupStatement(
            session, buildLookupStatement(part, typedText, true, limit - int(out.rows.size())),
            SqlSession::Plan::Prepared);
        if (first)
            out.columns = rows.columns;
        out.rows << rows.rows;
        first = false;
        from = to;
        slice *= 8;
    }
    return out;
}

} // namespace

LookupRows runPopupLookup(SqlSession &session, const LookupRequest &given,
                          const QString &typedText)
{
    LookupRequest request = given;
    if (LookupIndex *index = lookupIndexFor(session, request.option.TableName)) {
        request.keyColumn = index->source().key;
        if (const auto keys = index->candidates(session, request, typedText))
            return runOnKeys(session, request, typedText, *keys);
    }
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
