#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

class QSqlQuery;

// One row of an equipment grid: its values by field name.
using EquipmentRecord = QHash<QString, QString>;

// The rows of an equipment grid (the lines of an equipment stock-in, the accessories of
// a line) as the user edits them, with the changes kept apart until they are saved:
// rows loaded from the database carry their stored id, new rows none, and a loaded
// row that is removed is remembered so that the save deletes it. Discarding the
// changes returns to the rows as loaded, and nothing reaches the database before a
// save. Columns are the fields in the order given; the horizontal header names them.
class EquipmentRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // idField holds the stored id of a row (empty for a new one).
    EquipmentRowModel(const QStringList &fields, const QString &idField, QObject *parent = nullptr);

    const QStringList &fields() const { return m_fields; }
    const QString &idField() const { return m_idField; }

    // Only the typed fields are edited, and only while the model is editable.
    void setTypedFields(const QSet<QString> &fields) { m_typed = fields; }
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // Called after the user typed a value into a field, to derive the others.
    using Derive = std::function<void(EquipmentRowModel &model, int row, const QString &field)>;
    void setDerive(Derive derive) { m_derive = std::move(derive); }

    // The rows as read from the database: the changes start from them.
    void load(const QList<EquipmentRecord> &rows);
    // Back to the rows as loaded.
    void discardChanges();
    void clear() { load({}); }

    int count() const { return int(m_rows.size()); }
    QString value(int row, const QString &field) const;
    // A value as it is (a pick or a derivation); the row counts as changed.
    void setValue(int row, const QString &field, const QString &value);
    // A value typed by the user: set, then the derivation runs.
    void typeValue(int row, const QString &field, const QString &value);
    const EquipmentRecord &record(int row) const { return m_rows.at(row); }
    const QList<EquipmentRecord> &records() const { return m_rows; }

    // Values every new row starts with, under the ones it is given.
    void setNewRowDefaults(const EquipmentRecord &defaults) { m_defaults = defaults; }
    int appendRow(const EquipmentRecord &values = {});
    void removeRow(int row);
    // Whether a row has no value in any of the fields.
    bool isBlank(int row, const QStringList &fields) const;

    // What a save has to write: stored rows removed (their ids), stored rows changed
    // and new rows, as rows of the model.
    QStringList removedIds() const { return m_removedIds; }
    QList<int> changedRows() const;
    QList<int> newRows() const;
    bool hasChanges() const;
    // The value a stored row was loaded with (empty for a new row).
    QString loadedValue(int row, const QString &field) const;
    // The row showing the stored id; -1 when none does.
    int rowOfId(const QString &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The user typed into a row or picked for it.
    void rowEdited(int row);

private:
    QStringList m_fields;
    QString m_idField;
    QSet<QString> m_typed;
    bool m_editable = false;
    Derive m_derive;
    EquipmentRecord m_defaults;
    QList<EquipmentRecord> m_rows;
    QList<EquipmentRecord> m_loaded;
    QHash<QString, int> m_loadedById;
    QStringList m_removedIds;
    QSet<QString> m_changedIds;
};

// The exact product of two plain decimal texts ("2.5" x "4" = "10"), however many
// decimals; an empty text when either is not a number.
QString DecimalProduct(const QString &a, const QString &b);
// Quantity times price as the equipment lines derive an amount: the product, or an
// empty text when it is not positive (the amount is then left as it was).
QString PositiveProduct(const QString &quantity, const QString &price);

// The rows of a query whose select list names the given fields in order; values are
// trimmed, NULL is an empty text.
QList<EquipmentRecord> ReadEquipmentRecords(QSqlQuery &query, const QStringList &fields);
