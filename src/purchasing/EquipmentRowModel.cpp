/*
 * Holds grid rows as hashes of texts and records what has changed since the last load. Edits from
 * a view pass through setData to typeValue, which stores the value with setValue, runs the
 * derivation and then emits rowEdited. Changes are tracked by stored id and not by row number,
 * because removing a row shifts those after it; a row without an id counts as new. The free
 * functions at the end multiply decimal texts without floating point and read query results into
 * such rows.
 */
#include "purchasing/EquipmentRowModel.h"

#include "common/text/AmountRounding.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

EquipmentRowModel::EquipmentRowModel(const QStringList &fields, const QString &idField,
                                     QObject *parent)
    : QAbstractTableModel(parent), m_fields(fields), m_idField(idField)
{
}

void EquipmentRowModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // Whether a cell can be edited depends on m_editable, so views are told that every cell
    // changed. An empty model has no cells to report.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void EquipmentRowModel::load(const QList<EquipmentRecord> &rows)
{
    beginResetModel();
    m_loaded = rows;
    m_rows = rows;
    // The positions point into m_loaded, not m_rows, so loadedValue still finds its record after
    // removals have shifted the rows.
    m_loadedById.clear();
    for (int i = 0; i < rows.size(); ++i)
        m_loadedById.insert(rows[i].value(m_idField), i);
    m_removedIds.clear();
    m_changedIds.clear();
    endResetModel();
}

void EquipmentRowModel::discardChanges()
{
    beginResetModel();
    // m_loadedById needs no rebuilding here, since m_loaded itself has not changed.
    m_rows = m_loaded;
    m_removedIds.clear();
    m_changedIds.clear();
    endResetModel();
}

QString EquipmentRowModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= count())
        return {};
    return m_rows[row].value(field);
}

void EquipmentRowModel::setValue(int row, const QString &field, const QString &value)
{
    // Writing the value already there is no change. A field missing from the record reads as
    // empty, so writing an empty text to it does nothing either.
    if (row < 0 || row >= count() || m_rows[row].value(field) == value)
        return;
    m_rows[row].insert(field, value);
    const QString id = m_rows[row].value(m_idField);
    // The id stays marked even if the value is later set back to the loaded one. New rows are not
    // marked; newRows finds them by their empty id.
    if (!id.isEmpty())
        m_changedIds.insert(id);
    // A row may hold fields that are no column, such as ids; they are stored without a signal
    // because no cell shows them.
    const int column = int(m_fields.indexOf(field));
    if (column >= 0)
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

void EquipmentRowModel::typeValue(int row, const QString &field, const QString &value)
{
    if (row < 0 || row >= count())
        return;
    setValue(row, field, value);
    // A derivation should write with setValue: typeValue would run the derivation again from
    // inside itself.
    if (m_derive)
        m_derive(*this, row, field);
    Q_EMIT rowEdited(row);
}

int EquipmentRowModel::appendRow(const EquipmentRecord &values)
{
    const int row = count();
    beginInsertRows({}, row, row);
    // Given values replace defaults of the same field, because inserting one hash into another
    // overwrites existing keys.
    EquipmentRecord record = m_defaults;
    record.insert(values);
    // A new row has no stored id, whatever it was copied from.
    record.remove(m_idField);
    m_rows.append(record);
    endInsertRows();
    return row;
}

void EquipmentRowModel::removeRow(int row)
{
    if (row < 0 || row >= count())
        return;
    // The id is read before the row goes. A removed new row leaves no trace, while a stored one
    // moves from the changed ids to the removed ids, so it is not reported as both.
    const QString id = m_rows[row].value(m_idField);
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    if (!id.isEmpty()) {
        m_removedIds << id;
        m_changedIds.remove(id);
    }
}

bool EquipmentRowModel::isBlank(int row, const QStringList &fields) const
{
    // A row out of range counts as blank, since value gives an empty text for it; so does any row
    // when the list of fields is empty.
    return std::all_of(fields.begin(), fields.end(),
                       [&](const QString &f) { return value(row, f).trimmed().isEmpty(); });
}

QList<int> EquipmentRowModel::changedRows() const
{
    QList<int> rows;
    for (int r = 0; r < count(); ++r) {
        const QString id = m_rows[r].value(m_idField);
        if (!id.isEmpty() && m_changedIds.contains(id))
            rows << r;
    }
    return rows;
}

QList<int> EquipmentRowModel::newRows() const
{
    QList<int> rows;
    for (int r = 0; r < count(); ++r) {
        if (m_rows[r].value(m_idField).isEmpty())
            rows << r;
    }
    return rows;
}

bool EquipmentRowModel::hasChanges() const
{
    // A new row counts as a change even while nothing has been typed into it.
    return !m_removedIds.isEmpty() || !changedRows().isEmpty() || !newRows().isEmpty();
}

QString EquipmentRowModel::loadedValue(int row, const QString &field) const
{
    // A new row or one out of range has an empty id and so gets an empty text.
    const auto at = m_loadedById.constFind(value(row, m_idField));
    if (value(row, m_idField).isEmpty() || at == m_loadedById.constEnd())
        return {};
    return m_loaded[*at].value(field);
}

int EquipmentRowModel::rowOfId(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    for (int r = 0; r < count(); ++r) {
        if (m_rows[r].value(m_idField) == id)
            return r;
    }
    return -1;
}

int EquipmentRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int EquipmentRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant EquipmentRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_rows[index.row()].value(m_fields[index.column()]);
}

bool EquipmentRowModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = m_fields[index.column()];
    // Closing a cell's editor on an unchanged text succeeds without running the derivation, so
    // derived values that were set by hand are not overwritten.
    if (m_rows[index.row()].value(field) == value.toString())
        return true;
    typeValue(index.row(), field, value.toString());
    return true;
}

QVariant EquipmentRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_fields.value(section);
}

Qt::ItemFlags EquipmentRowModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // The same test guards setData, so a view cannot write to a field outside m_typed. setValue
    // does not ask, which lets picks and derivations fill the other fields.
    if (m_editable && m_typed.contains(m_fields[index.column()]))
        f |= Qt::ItemIsEditable;
    return f;
}

namespace {

// A plain decimal text as its digits and the number of them after the point; false for
// anything else.
bool decimalDigits(const QString &text, QString *digits, int *scale)
{
    const QString t = text.trimmed();
    // Signed numbers are refused, even with a plus, so a product made from these digits cannot be
    // negative.
    if (DecimalPlaces(t) < 0 || t.startsWith(u'-') || t.startsWith(u'+'))
        return false;
    // "2.50" becomes the digits "250" with scale 2, and "4" the digits "4" with scale 0.
    const qsizetype point = t.indexOf(u'.');
    *scale = point < 0 ? 0 : int(t.size() - point - 1);
    *digits = QString(t).remove(u'.');
    return !digits->isEmpty();
}

} // namespace

QString DecimalProduct(const QString &first, const QString &second)
{
    QString a;
    QString b;
    int scaleA = 0;
    int scaleB = 0;
    if (!decimalDigits(first, &a, &scaleA) || !decimalDigits(second, &b, &scaleB))
        return {};
    // Long multiplication on the digits: the product is exact, however many decimals.
    QList<int> product(a.size() + b.size(), 0);
    // Works from the last digits to the first, as on paper, with the carry going one place to the
    // left. For "2.5" x "4" the digits 25 and 4 give 1, 0, 0; the scale of 1 splits that into "10"
    // and "0", and the trailing zero goes, leaving "10".
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j) {
            const qsizetype at = i + j + 1;
            const int sum = product[at] + a[i].digitValue() * b[j].digitValue();
            product[at] = sum % 10;
            product[at - 1] += sum / 10;
        }
    }
    QString digits;
    for (int d : product)
        digits += QChar(u'0' + d);
    const int scale = scaleA + scaleB;
    // Neither scale exceeds the number of digits of its factor, so this length is never negative.
    // "0.05" x "0.2" gives the digits 00010 with scale 3: "00" shrinks to "0" and "010" to "01",
    // hence "0.01".
    QString whole = digits.left(digits.size() - scale);
    QString fraction = digits.right(scale);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = u"0"_s;
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + u'.' + fraction;
}

QString PositiveProduct(const QString &quantity, const QString &price)
{
    const QString product = DecimalProduct(quantity, price);
    // Comparing with "0" is enough, because DecimalProduct strips surplus zeros: "0.00" x "5" also
    // comes out as "0". Input that is not a number already gives an empty text.
    return product == u"0"_s ? QString() : product;
}

// Values are read by position and stored by name, so a select list in another order would put them
// under the wrong fields. The query must have been executed and not yet stepped, or the rows
// already passed are left out.
QList<EquipmentRecord> ReadEquipmentRecords(QSqlQuery &query, const QStringList &fields)
{
    QList<EquipmentRecord> rows;
    while (query.next()) {
        EquipmentRecord r;
        for (int i = 0; i < fields.size(); ++i)
            r.insert(fields[i], query.isNull(i) ? QString() : query.value(i).toString().trimmed());
        rows << r;
    }
    return rows;
}
