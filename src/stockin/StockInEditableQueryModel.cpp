/*
 * Lays typed and computed values over the rows of a query, whose own result stays unchanged. The
 * overlay is keyed by row and upper-case field name, and both text and data look there first. A
 * user's edit passes through setData with its checks and hooks, while setDerived stores directly.
 * Because row numbers are part of the key, read and clear empty the overlay along with the rows.
 */
#include "stockin/StockInEditableQueryModel.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"

#include <QSqlError>
#include <QSqlRecord>

StockInEditableQueryModel::StockInEditableQueryModel(const QSet<QString> &editableFields,
                                                     QObject *parent)
    : QSqlQueryModel(parent)
{
    // Upper case here and in fieldOf lets names match however the query spells them.
    for (const QString &f : editableFields)
        m_editable.insert(f.toUpper());
}

void StockInEditableQueryModel::read(const QString &sql, const QVariantList &params)
{
    // The query runs before anything is dropped, so one that throws leaves the old rows and typed
    // values in place.
    QSqlQuery q = hisDb().select(sql, params);
    m_values.clear();
    setQuery(std::move(q));
    // The base model may load rows in batches; fetching them all makes rowCount() complete for the
    // range checks below.
    while (canFetchMore())
        fetchMore();
}

void StockInEditableQueryModel::clear()
{
    m_values.clear();
    QSqlQueryModel::clear();
}

QString StockInEditableQueryModel::fieldOf(int column) const
{
    return record().fieldName(column).toUpper();
}

QString StockInEditableQueryModel::text(int row, const QString &field) const
{
    const auto typed = m_values.constFind({row, field.toUpper()});
    if (typed != m_values.constEnd())
        return *typed;
    const int column = record().indexOf(field);
    if (column < 0 || row < 0 || row >= rowCount())
        return {};
    const QVariant v = QSqlQueryModel::data(index(row, column), Qt::EditRole);
    return v.isNull() ? QString() : v.toString();
}

bool StockInEditableQueryModel::setText(int row, const QString &field, const QString &value)
{
    const int column = record().indexOf(field);
    if (column < 0)
        return false;
    // A row out of range gives an invalid index, which setData refuses.
    return setData(index(row, column), value, Qt::EditRole);
}

void StockInEditableQueryModel::setDerived(int row, const QString &field, const QString &value)
{
    const int column = record().indexOf(field);
    if (column < 0 || row < 0 || row >= rowCount())
        return;
    // Neither accept nor afterEdit is called, so an afterEdit handler can store a computed field
    // here without setting off another round.
    m_values.insert({row, field.toUpper()}, value);
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

QVariant StockInEditableQueryModel::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.isValid()) {
        const auto typed = m_values.constFind({index.row(), fieldOf(index.column())});
        if (typed != m_values.constEnd())
            return *typed;
    }
    return QSqlQueryModel::data(index, role);
}

bool StockInEditableQueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QString field = fieldOf(index.column());
    if (!m_editable.contains(field))
        return false;
    // An editor that closes with the text it opened with changes nothing (a window
    // closing commits its open editor).
    if (value.toString() == text(index.row(), field))
        return true;
    // A refused value is not stored and the cell keeps what it showed.
    if (accept && !accept(index.row(), field, value.toString()))
        return false;
    m_values.insert({index.row(), field}, value.toString());
    Q_EMIT dataChanged(index, index);
    // Runs after the value is stored, so the handler already reads the new one through text().
    if (afterEdit)
        afterEdit(index.row(), field);
    return true;
}

Qt::ItemFlags StockInEditableQueryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (index.isValid() && m_editable.contains(fieldOf(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}
