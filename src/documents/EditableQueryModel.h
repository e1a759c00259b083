#pragma once

#include <QHash>
#include <QSet>
#include <QSqlQueryModel>
#include <QString>

#include <functional>

// A query's rows that the user may edit in a few named fields: the typed values are held
// beside the rows until the query is read again. For the modification windows' document
// types and their lines' quantities, invoices and remarks.
class EditableQueryModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    explicit EditableQueryModel(const QSet<QString> &editableFields, QObject *parent = nullptr);

    // Runs the query on the main session and forgets every typed value. Throws DbError.
    void read(const QString &sql, const QVariantList &params);
    void clear() override;

    // The value of a field in a row: the typed one, else the one read.
    QString text(int row, const QString &field) const;
    // Sets a field as if the user typed it (fields that are not editable are refused).
    bool setText(int row, const QString &field, const QString &value);
    // Sets a field that follows from a typed one (any field; no afterEdit).
    void setDerived(int row, const QString &field, const QString &value);
    bool edited() const { return !m_values.isEmpty(); }

    // Asked before a typed value is taken: false refuses it (the field keeps its value);
    // the window tells the user why.
    std::function<bool(int row, const QString &field, const QString &value)> accept;
    // Called after a typed value was taken, to derive others (the amount from a quantity).
    std::function<void(int row, const QString &field)> afterEdit;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString fieldOf(int column) const;

    QSet<QString> m_editable; // upper case
    QHash<QPair<int, QString>, QString> m_values;
};
