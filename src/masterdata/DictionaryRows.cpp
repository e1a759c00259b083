#include "masterdata/DictionaryRows.h"

#include "common/SqlSession.h"
#include "components/GridColumn.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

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

NamedStatement parseNamedStatement(const QString &sql)
{
    NamedStatement result;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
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

DictionaryRowModel::DictionaryRowModel(QObject *parent) : QAbstractTableModel(parent) { }

void DictionaryRowModel::load(SqlSession &db, const Statement &statement)
{
    QSqlQuery q = db.select(statement.sql, statement.params);
    const QSqlRecord record = q.record();
    QStringList fields;
    QList<QMetaType> types;
    for (int i = 0; i < record.count(); ++i) {
        fields << record.fieldName(i).toUpper();
        types << record.field(i).metaType();
    }
    QList<Row> rows;
    while (q.next()) {
        Row r;
        for (int i = 0; i < fields.size(); ++i)
            r.values.insert(fields[i], q.value(i).isNull() ? QString() : q.value(i).toString());
        r.stored = r.values;
        rows.append(r);
    }
    beginResetModel();
    m_statement = statement;
    m_open = true;
    m_fields = fields;
    m_types = types;
    m_columns.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_columns.insert(m_fields[i], i);
    m_rows = rows;
    m_storedRows = rows;
    m_deleted.clear();
    endResetModel();
}

void DictionaryRowModel::reload(SqlSession &db)
{
    load(db, m_statement);
}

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

int DictionaryRowModel::fieldColumn(const QString &field) const
{
    return m_columns.value(field.toUpper(), -1);
}

QString DictionaryRowModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].values.value(field.toUpper());
}

void DictionaryRowModel::rowChanged(int row)
{
    if (!m_fields.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

void DictionaryRowModel::touch(int row)
{
    Row &r = m_rows[row];
    r.pristine = false;
    if (r.state == RowState::Stored)
        r.state = RowState::Modified;
    rowChanged(row);
    Q_EMIT rowEdited(row);
}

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
    m_newKeys = keys;
    m_newKeyField = statements.keyField.toUpper();
}

void DictionaryRowModel::commitUpdates()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &r = m_rows[i];
        if (const auto key = m_newKeys.constFind(i); key != m_newKeys.cend())
            r.values[m_newKeyField] = *key;
        r.stored = r.values;
        r.state = RowState::Stored;
        r.pristine = false;
    }
    m_newKeys.clear();
    m_deleted.clear();
    m_storedRows = m_rows;
    if (!m_rows.isEmpty() && !m_fields.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_fields.size()) - 1));
}

void DictionaryRowModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    if (!m_rows.isEmpty() && !m_fields.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_fields.size()) - 1));
}

void DictionaryRowModel::setCheckField(const QString &field, const QString &checked,
                                       const QString &unchecked)
{
    m_checks.insert(field.toUpper(), {checked, unchecked});
}

int DictionaryRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DictionaryRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DictionaryRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    const QString &field = m_fields[index.column()];
    const QString value = m_rows[index.row()].values.value(field);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (const auto check = m_checks.find(field); check != m_checks.end())
            return value.trimmed() == check->first ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool DictionaryRowModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const QString &field = m_fields[index.column()];
    if (role == Qt::CheckStateRole) {
        const auto check = m_checks.constFind(field);
        if (check == m_checks.cend())
            return false;
        typeValue(index.row(), field,
                  value.toInt() == Qt::Checked ? check->first : check->second);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    QString text = value.toString();
    if (const int width = m_widths.value(field); width > 0 && text.size() > width)
        text.truncate(width);
    // An edit that leaves the value as it was changes nothing.
    if (text == m_rows[index.row()].values.value(field))
        return true;
    typeValue(index.row(), field, text);
    return true;
}

QVariant DictionaryRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == GridRole::FieldName)
        return m_fields[section];
    if (role == GridRole::FieldType)
        return m_types.value(section, QMetaType::fromType<QString>()).id();
    return {};
}

Qt::ItemFlags DictionaryRowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_fields.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QString &field = m_fields[index.column()];
    if (!m_editable || m_readOnly.contains(field))
        return f;
    if (m_checks.contains(field))
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}
