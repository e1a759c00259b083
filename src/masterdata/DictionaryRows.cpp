/*
 * Holds the rows of a dictionary in memory with their pending inserts, edits and deletes, and
 * writes them back with named-parameter SQL. load fills the rows and a snapshot, m_storedRows;
 * edits change only m_rows and the row states, and removed stored rows go to m_deleted. Saving
 * takes two steps: applyUpdates runs the statements, then commitUpdates makes the current rows the
 * stored ones. cancelUpdates returns to the snapshot instead.
 */
#include "masterdata/DictionaryRows.h"

#include "common/db/SqlSession.h"
#include "masterdata/DictionaryRules.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

bool nameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool namePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Rewrites each :NAME as ? and lists the names in upper case in the order of the marks, a repeated
// name once per mark. Quoted text and the :: cast are copied: a = :id and b = ':x' and c = d::int
// becomes a = ? and b = ':x' and c = d::int, with the one name ID.
NamedStatement parseNamedStatement(const QString &sql)
{
    NamedStatement result;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A doubled quote inside a literal closes it and opens it again at once, so the text after
        // it is still copied.
        if (!quote.isNull()) {
            result.sql += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            result.sql += c;
            continue;
        }
        if (c == u':' && i + 1 < sql.size() && sql[i + 1] == u':') {
            result.sql += u"::"_s;
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < sql.size() && nameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && namePart(sql[end]))
                ++end;
            result.names << sql.mid(i + 1, end - i - 1).toUpper();
            result.sql += u'?';
            i = end - 1;
            continue;
        }
        result.sql += c;
    }
    return result;
}

DictionaryRowModel::DictionaryRowModel(QObject *parent) : TextRowTable(parent) { }

void DictionaryRowModel::load(SqlSession &db, const Statement &statement)
{
    // Read before the reset begins, so a query that throws leaves the rows and the statement as
    // they were.
    const TextRows read = readTextRows(db, statement);
    QList<Row> rows = RowsOfValues<Row>(read);
    for (Row &r : rows)
        r.stored = r.values;
    beginResetModel();
    m_statement = statement;
    m_open = true;
    setFields(read.fields, read.types);
    m_rows = rows;
    m_storedRows = rows;
    m_deleted.clear();
    endResetModel();
}

void DictionaryRowModel::reload(SqlSession &db)
{
    load(db, m_statement);
}

// load keeps the sorted statement, so a later reload has the same order. Pending changes are
// dropped, as with any load.
void DictionaryRowModel::resort(SqlSession &db, const QList<GridSortColumn> &columns)
{
    Statement sorted = m_statement;
    sorted.sql = sortedStatement(m_statement.sql, columns);
    load(db, sorted);
}

void DictionaryRowModel::close()
{
    beginResetModel();
    m_open = false;
    m_rows.clear();
    m_storedRows.clear();
    m_deleted.clear();
    m_statement = {};
    endResetModel();
}

QString DictionaryRowModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].values.value(field.toUpper());
}

void DictionaryRowModel::touch(int row)
{
    Row &r = m_rows[row];
    r.pristine = false;
    // An inserted row stays Inserted however often it is edited, since it still needs insertSql.
    if (r.state == RowState::Stored)
        r.state = RowState::Modified;
    rowChanged(row);
    Q_EMIT rowEdited(row);
}

// Runs no text hook, unlike typeValue, so a hook can set other fields through here without
// starting further hooks.
void DictionaryRowModel::setValue(int row, const QString &field, const QString &value)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].values[field.toUpper()] = value;
    touch(row);
}

void DictionaryRowModel::typeValue(int row, const QString &field, const QString &text)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const QString name = field.toUpper();
    QString value = text;
    if (const auto hook = m_hooks.constFind(name); hook != m_hooks.cend())
        value = (*hook)(row, text);
    // The row is looked up only after the hook, which may have changed its values; the hook must
    // leave the row at its index.
    m_rows[row].values[name] = value;
    touch(row);
}

void DictionaryRowModel::setTextHook(const QString &field, TextHook hook)
{
    m_hooks.insert(field.toUpper(), std::move(hook));
}

int DictionaryRowModel::appendRow(const QHash<QString, QString> &values, bool pristine)
{
    return insertRowAt(int(m_rows.size()), values, pristine);
}

int DictionaryRowModel::insertRowAt(int row, const QHash<QString, QString> &values, bool pristine)
{
    row = std::clamp(row, 0, int(m_rows.size()));
    Row r;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        r.values.insert(it.key().toUpper(), it.value());
    r.state = RowState::Inserted;
    r.pristine = pristine;
    beginInsertRows({}, row, row);
    m_rows.insert(row, r);
    endInsertRows();
    return row;
}

void DictionaryRowModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // A row that was never stored needs no delete statement.
    if (m_rows[row].state != RowState::Inserted)
        m_deleted.append(m_rows[row]);
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

bool DictionaryRowModel::hasPendingChanges() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (const Row &r : m_rows) {
        // Untouched new rows count too, as they are Inserted from the start.
        if (r.state != RowState::Stored)
            return true;
    }
    return false;
}

void DictionaryRowModel::cancelUpdates()
{
    beginResetModel();
    m_rows = m_storedRows;
    m_deleted.clear();
    endResetModel();
}

void DictionaryRowModel::runStatement(SqlSession &db, const QString &sql, const Row &row,
                                      QString *key)
{
    const NamedStatement named = parseNamedStatement(sql);
    QVariantList params;
    params.reserve(named.names.size());
    for (const QString &name : named.names) {
        // OLD_ asks for the value as stored, so :OLD_BH0000 still finds a row whose BH0000 was
        // edited. An inserted row has no stored values and gives the current one.
        if (name.startsWith(u"OLD_"_s)) {
            const QString field = name.mid(4);
            params << (row.state == RowState::Inserted ? row.values.value(field)
                                                       : row.stored.value(field));
        } else {
            params << row.values.value(name);
        }
    }
    QSqlQuery q = db.exec(named.sql, params);
    if (q.numRowsAffected() != 1)
        throw DbError(QString::fromUtf16(kRowChangedMessage));
    if (key && q.next())
        *key = q.value(0).toString();
}

// Deletes run first, then edits, then inserts, so a new row may reuse a key that a deleted one
// frees. The rows keep their pending states here, so a save that fails can be tried again.
void DictionaryRowModel::applyUpdates(SqlSession &db, const DictionaryStatements &statements)
{
    QHash<int, QString> keys;
    for (const Row &r : std::as_const(m_deleted))
        runStatement(db, statements.deleteSql, r, nullptr);
    for (const Row &r : std::as_const(m_rows)) {
        if (r.state == RowState::Modified)
            runStatement(db, statements.modifySql, r, nullptr);
    }
    const bool returnsKey = !statements.keyField.isEmpty();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].state != RowState::Inserted)
            continue;
        QString key;
        runStatement(db, statements.insertSql, m_rows[i], returnsKey ? &key : nullptr);
        if (returnsKey)
            keys.insert(i, key);
    }
    // Keyed by row index, so no row may be added or removed before commitUpdates.
    m_newKeys = keys;
    m_newKeyField = statements.keyField.toUpper();
}

void DictionaryRowModel::commitUpdates()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &r = m_rows[i];
        // The new key goes in before the copy to stored, so that later OLD_ values include it.
        if (const auto key = m_newKeys.constFind(i); key != m_newKeys.cend())
            r.values[m_newKeyField] = *key;
        r.stored = r.values;
        r.state = RowState::Stored;
        r.pristine = false;
    }
    m_newKeys.clear();
    m_deleted.clear();
    m_storedRows = m_rows;
    allRowsChanged();
}

int DictionaryRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString DictionaryRowModel::textAt(int row, const QString &field) const
{
    return m_rows[row].values.value(field);
}

bool DictionaryRowModel::typeText(int row, const QString &field, const QString &text)
{
    // Cut first, then compared: text that ends up equal to the present value neither marks the row
    // as edited nor runs the hook.
    const QString value = cutToWidth(text, m_widths.value(field));
    if (value != m_rows[row].values.value(field))
        typeValue(row, field, value);
    return true;
}
