#pragma once

#include "masterdata/MaterialStore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QStringList>

class SqlSession;

// The rows of a statement as texts: its columns (upper-case names and types) and one
// value per column and row, empty for NULL. Throws DbError.
struct TextRows
{
    QStringList fields;
    QList<QMetaType> types;
    QList<QHash<QString, QString>> rows;
};
TextRows readTextRows(SqlSession &db, const Statement &statement);
// The rows read as a model's rows, each holding its values.
template<class Row> QList<Row> RowsOfValues(const TextRows &read)
{
    QList<Row> rows;
    rows.reserve(read.rows.size());
    for (const QHash<QString, QString> &values : read.rows) {
        Row r;
        r.values = values;
        rows.append(r);
    }
    return rows;
}

// What the grids of the master data's editable lists share: one column per field,
// the header naming the fields and their types, check-box fields that show a value as
// a box, read-only fields, and a switch that lets the rows be typed at all. The rows
// and what a typed value does belong to the model built on it.
class TextRowTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QStringList &fields() const { return m_fields; }
    int fieldColumn(const QString &field) const;

    // Browse mode: nothing is typed. Otherwise every field but the read-only ones.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    void setReadOnlyFields(const QSet<QString> &fields) { m_readOnly = fields; }
    bool isReadOnlyField(const QString &field) const { return m_readOnly.contains(field.toUpper()); }
    // Fields shown as check boxes: the value for checked and the one for unchecked.
    void setCheckField(const QString &field, const QString &checked, const QString &unchecked);
    bool isCheckField(const QString &field) const { return m_checks.contains(field.toUpper()); }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    // The value of a field in a row (empty for none).
    virtual QString textAt(int row, const QString &field) const = 0;
    // A value the user typed or a box the user ticked; false when it was refused.
    virtual bool typeText(int row, const QString &field, const QString &text) = 0;
    // Roles beyond the text and the check box (row colours).
    virtual QVariant extraData(int row, const QString &field, int role) const;

    // The columns of new rows; call inside a reset of the model.
    void setFields(const QStringList &fields, const QList<QMetaType> &types);
    // Every cell of every row may have changed.
    void allRowsChanged();
    void rowChanged(int row);

private:
    QStringList m_fields;
    QHash<QString, int> m_columns;
    QList<QMetaType> m_types;
    QSet<QString> m_readOnly;
    QHash<QString, QPair<QString, QString>> m_checks;
    bool m_editable = false;
};
