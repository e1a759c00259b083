#pragma once

#include "common/db/SqlSession.h"
#include "components/LookupSql.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rows a lookup returned: column names as the server reports them and every value
// as text, untrimmed ("" for NULL).
struct LookupRows
{
    QStringList columns;
    QList<QStringList> rows;
};

// Runs a statement; throws DbError when it cannot be built or fails. Planned for its
// values every time unless told otherwise: a prepared statement's generic plan would
// not use the prefix index for the typed text.
LookupRows runLookupStatement(SqlSession &session, const LookupStatement &statement,
                              SqlSession::Plan plan = SqlSession::Plan::Once);

// The rows of the pop-up list for a typed text, in the pop-up's order. In contains
// mode the rows where the text stands at the start come first; when there are enough
// of them to fill the list, the index over the search column finds them and the
// statement that would read the whole dictionary to rank the rest is skipped.
LookupRows runPopupLookup(SqlSession &session, const LookupRequest &request,
                          const QString &typedText);

// At most two rows for a typed code: enough to tell none, exactly one and several.
LookupRows runUniqueLookup(SqlSession &session, const LookupRequest &request,
                           const QString &typedText);
