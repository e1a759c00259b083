#pragma once

#include "components/LookupSql.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SqlSession;

// The searched columns of a big dictionary (materials, suppliers, manufacturers) kept
// in memory, so that a keystroke of the lookup edit does not scan the whole table.
//
// The index only narrows the rows down: it finds, in the order the lookup's statement
// sorts them, the keys of the rows whose searched column matches the typed text, and
// the statement then runs on those keys alone, still applying the window's filter
// (validity, storeroom), the match itself, the order and the row limit. So the rows and
// their order are those of the statement on the whole table. Nothing but the searched
// text columns is kept: stock and prices always come from the server.
//
// The values are the server's own lower(column), compared byte by byte in UTF-8, which
// is the order of the statement's "using ~<~". Changes reach the index through the
// change log WZ_ZDBG00: every keystroke asks for the keys that transactions the index
// may not have seen logged, and reads those rows again.
class LookupIndex
{
public:
    struct Source
    {
        QString view;          // the dictionary's rows as the lookups read them
        QString key;           // its unique numeric key column
        QString group;         // a column whose change log names several rows (or empty)
        QString keyTable;      // the table that logs changes of rows by key
        QString groupTable;    // the table that logs changes by group (or empty)
        QStringList columns;   // the text columns lookups search
    };

    explicit LookupIndex(Source source);

    const Source &source() const { return m_source; }

    // The keys of the rows that match request and typedText, in the statement's order
    // (ties by key), or nothing when the index cannot answer this request (a sort column
    // of the window's own, a column it cannot hold): then the statement runs on the whole
    // table. May read the server (the change log, a column not yet held). Throws DbError.
    std::optional<std::vector<qint64>> candidates(SqlSession &session,
                                                  const LookupRequest &request,
                                                  const QString &typedText);

    // Rows held, for tests and the benchmark.
    int size() const { return int(m_keys.size()); }

    // LIKE of the server on UTF-8 texts: "%" any run of characters, "_" one character,
    // "\" takes the next character literally.
    static bool likeMatches(const std::string &value, const std::string &pattern);

private:
    using Text = std::optional<std::string>;
    struct Column
    {
        std::vector<Text> values;     // by entry
        std::vector<uint32_t> sorted; // live entries by value (NULL last), then key
    };

    void loadAll(SqlSession &session);
    void refresh(SqlSession &session);
    void reload(SqlSession &session, const QList<qint64> &keys, const QList<qint64> &groups);
    void sortColumn(Column &col);
    bool before(const Column &col, uint32_t a, uint32_t b) const;
    int columnIndex(const QString &name) const;

    Source m_source;
    bool m_loaded = false;
    QDateTime m_loadedAt;
    QString m_horizon; // the oldest transaction the last read may not have seen (xid8)
    std::vector<qint64> m_keys;
    std::vector<qint64> m_groups;
    std::vector<bool> m_live;
    QHash<qint64, uint32_t> m_entryOfKey;
    std::vector<Column> m_columns; // as Source::columns
};

// The index of the dictionary a lookup reads, or nullptr for tables that keep the
// statement on the whole table (small or rarely used ones). One index per table and
// session, kept while the program runs.
LookupIndex *lookupIndexFor(SqlSession &session, const QString &table);
// Drops the indexes of a session (a closed test database, a switched connection).
void forgetLookupIndexes(SqlSession &session);
// The key column of the dictionary a table belongs to, or empty.
QString lookupIndexKey(const QString &table);
