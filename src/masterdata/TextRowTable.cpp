/*
 * Reads query results as texts and provides the table model that editable grids build on. The
 * model knows fields, check boxes and the edit switch, but holds no rows: reading a cell goes
 * through textAt and a change through typeText, both supplied by the derived model. Upper-case
 * field names tie columns, row values and settings together. flags decides what may be changed,
 * and setData relies on it.
 */
#include "masterdata/TextRowTable.h"

#include "common/db/SqlSession.h"
#include "components/GridColumn.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

TextRows readTextRows(SqlSession &db, const Statement &statement)
{
    QSqlQuery q = db.select(statement.sql, statement.params);
    // The record is taken before the first row is fetched, so an empty result still yields its
    // columns.
    const QSqlRecord record = q.record();
    TextRows result;
    for (int i = 0; i < record.count(); ++i) {
        // PostgreSQL folds unquoted names to lower case, while the program looks fields up in
        // upper case.
        result.fields << record.fieldName(i).toUpper();
        result.types << record.field(i).metaType();
    }
    while (q.next()) {
        QHash<QString, QString> row;
        // Fields and query columns share the index i. If two columns have the same name, the row
        // keeps the value of the later one.
        for (int i = 0; i < result.fields.size(); ++i)
            row.insert(result.fields[i], q.value(i).isNull() ? QString() : q.value(i).toString());
        result.rows.append(row);
    }
    return result;
}

int TextRowTable::fieldColumn(const QString &field) const
{
    return m_columns.value(field.toUpper(), -1);
}

void TextRowTable::setFields(const QStringList &fields, const QList<QMetaType> &types)
{
    m_fields = fields;
    m_types = types;
    m_columns.clear();
    // The names are stored as given, whereas fieldColumn searches in upper case, so they must
    // arrive in upper case.
    for (int i = 0; i < m_fields.size(); ++i)
        m_columns.insert(m_fields[i], i);
}

void TextRowTable::allRowsChanged()
{
    // Without rows or fields there is no valid corner index to report.
    if (rowCount() > 0 && !m_fields.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, int(m_fields.size()) - 1));
}

void TextRowTable::rowChanged(int row)
{
    if (!m_fields.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

void TextRowTable::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // Flags depend on the switch, so views are told to look at all cells again.
    allRowsChanged();
}

void TextRowTable::setCheckField(const QString &field, const QString &checked,
                                 const QString &unchecked)
{
    m_checks.insert(field.toUpper(), {checked, unchecked});
}

int TextRowTable::columnCount(const QModelIndex &parent) const
{
    // A flat table: a cell has no children, hence no columns below it.
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TextRowTable::extraData(int, const QString &, int) const
{
    return {};
}

QVariant TextRowTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_fields.size())
        return {};
    const QString &field = m_fields[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return textAt(index.row(), field);
    case Qt::CheckStateRole:
        // Any text other than the checked value, an empty one included, shows as unchecked.
        // Trimming lets a blank-padded value match.
        if (const auto check = m_checks.find(field); check != m_checks.end())
            return textAt(index.row(), field).trimmed() == check->first ? Qt::Checked : Qt::Unchecked;
        // An empty result makes the view draw no box at all.
        return {};
    default:
        return extraData(index.row(), field, role);
    }
}

bool TextRowTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags are tested here too, so browse mode and read-only fields also refuse changes made
    // from code.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const QString &field = m_fields[index.column()];
    if (role == Qt::CheckStateRole) {
        const auto check = m_checks.constFind(field);
        if (check == m_checks.cend())
            return false;
        // A tick is turned into its stored text and takes the same way as typing. With "Y" and "N"
        // as the pair, ticking sends "Y".
        return typeText(index.row(), field,
                        value.toInt() == Qt::Checked ? check->first : check->second);
    }
    if (role != Qt::EditRole)
        return false;
    return typeText(index.row(), field, value.toString());
}

QVariant TextRowTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == GridRole::FieldName)
        return m_fields[section];
    // A column without a known type counts as text.
    if (role == GridRole::FieldType)
        return m_types.value(section, QMetaType::fromType<QString>()).id();
    return {};
}

Qt::ItemFlags TextRowTable::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_fields.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QString &field = m_fields[index.column()];
    // m_readOnly holds the names as they were passed to setReadOnlyFields, so they must be in
    // upper case to match.
    if (!m_editable || m_readOnly.contains(field))
        return f;
    // Checkable but not editable, so that no text editor opens over the box.
    if (m_checks.contains(field))
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}
