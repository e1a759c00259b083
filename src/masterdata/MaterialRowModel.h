#pragma once

#include "masterdata/MaterialPrices.h"
#include "masterdata/MaterialStore.h"
#include "masterdata/TextRowTable.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QStringList>

class SqlSession;

// The rows of the material dictionary editor: one per item row of the list, one column
// per field of the list's view, values kept as texts (empty for NULL) by upper-case
// field name. The list is read once and never written back by itself: the window stores
// rows through MaterialStore and reads the list again.
//
// A value set with Qt::EditRole is typed: the price fields derive each other (see
// MaterialPrices) and a value that is not a number is refused (setData returns false
// and editRefused tells why). The check-box fields take Qt::CheckStateRole.
class MaterialRowModel : public TextRowTable
{
    Q_OBJECT
public:
    struct Row
    {
        MaterialValues values;
        // Changed by the user since it was read or stored.
        bool edited = false;
        // Appended in the window's add mode, not read from the list.
        bool appended = false;
        MaterialPrices::Pending pendingPrice = MaterialPrices::Pending::None;
    };

    explicit MaterialRowModel(QObject *parent = nullptr);

    // Reads the rows of a statement; the fields are the statement's columns. Throws
    // DbError, leaving the rows as they were.
    void load(SqlSession &db, const Statement &statement);
    void clear();

    int rowCountOf() const { return int(m_rows.size()); }
    const Row &row(int r) const { return m_rows.at(r); }
    QString value(int row, const QString &field) const;
    // A value as it is, without rules; the row does not count as edited by it.
    void setValue(int row, const QString &field, const QString &value);
    // Takes back a stored row's values (ids, code, initials, charge item) and marks it
    // unedited.
    void setStoredValues(int row, const MaterialValues &values);
    // A value typed by the user; returns an empty text or why it was refused.
    QString typeValue(int row, const QString &field, const QString &text);
    // Several values of a lookup's pick, set as they are; the row counts as edited.
    void applyPick(int row, const QList<QPair<QString, QString>> &values);
    int appendRow(const MaterialValues &values);
    void removeRowAt(int row);
    void setEdited(int row, bool edited);
    // Whether any row was changed by the user since it was read or stored.
    bool hasEditedRows() const;

    // Decimals of the package price and the retail price (AmountDecimals).
    void setPriceDecimals(int decimals) { m_decimals = decimals; }
    // Rows with a charge item in one colour, rows without in another (WZ_SFQYEJKF "Y").
    void setChargeColours(bool on);

    int rowCount(const QModelIndex &parent = {}) const override;

Q_SIGNALS:
    void rowEdited(int row);
    void editRefused(int row, const QString &field, const QString &message);

protected:
    QString textAt(int row, const QString &field) const override;
    bool typeText(int row, const QString &field, const QString &text) override;
    QVariant extraData(int row, const QString &field, int role) const override;

private:
    QList<Row> m_rows;
    int m_decimals = 2;
    bool m_chargeColours = false;
};

// The row colours of the charge-item switch: with a charge item, and without.
QColor chargedRowColour();
QColor unchargedRowColour();
