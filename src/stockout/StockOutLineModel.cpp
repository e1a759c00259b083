/*
 * Holds the lines in m_lines and serves them to the grid as text. Reading goes through shown(),
 * which computes the two amounts and takes the other fields from the line. Typed text enters
 * through setData(), which checks it, stores it and emits lineEdited; setLine(), insertLine() and
 * the other program-side changes notify views but do not emit that signal. Changes to the number
 * of rows must stay between the begin and end calls, or views and m_lines fall out of step.
 */
#include "stockout/StockOutLineModel.h"

#include "common/AmountRounding.h"
#include "components/GridColumn.h"
#include "stockout/StockOutRules.h"

#include <QMetaType>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Only the type reported in the header depends on this; data() returns text for these fields too.
bool isNumberField(CkField field)
{
    switch (field) {
    case CkField::CRKSL0:
    case CkField::JCS000:
    case CkField::CKPFJ0:
    case CkField::C_CKJE:
    case CkField::LSJE00:
    case CkField::WZJCL0:
    case CkField::LSJ000:
        return true;
    default:
        return false;
    }
}

// Reduces masked date input to its digits: "2024.03.15" becomes "20240315", and an empty mask's
// dots leave an empty string.
QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

} // namespace

StockOutLineModel::StockOutLineModel(QObject *parent) : QAbstractTableModel(parent) { }

bool StockOutLineModel::isTypedField(CkField field)
{
    return field == CkField::CRKSL0 || field == CkField::BZ0000 || field == CkField::MJRQ00;
}

void StockOutLineModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // Editability shows only in flags(), so views are told to look at the cells again. With no
    // lines there is no last cell to name, hence the test.
    if (!m_lines.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void StockOutLineModel::setDecimals(int decimals)
{
    m_decimals = decimals;
    if (!m_lines.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void StockOutLineModel::setZeroLinesMarked(bool marked)
{
    if (m_zeroMarked == marked)
        return;
    m_zeroMarked = marked;
    if (!m_lines.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole});
}

bool StockOutLineModel::isZeroLine(int row) const
{
    // The range test comes before the access, so a row of -1 or one past the end is simply not a
    // zero line.
    return m_zeroMarked && row >= 0 && row < lineCount()
        && QuantityRoundsToZero(m_lines[size_t(row)][CkField::CRKSL0]);
}

void StockOutLineModel::setLines(std::vector<StockOutLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

QString StockOutLineModel::value(int row, CkField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return shown(row, field);
}

QString StockOutLineModel::shown(int row, CkField field) const
{
    const StockOutLine &l = m_lines[size_t(row)];
    // Neither amount is read from the line's stored fields, so a changed quantity or number of
    // decimals shows at once.
    if (field == CkField::C_CKJE)
        return LineAmount(l, m_decimals);
    if (field == CkField::LSJE00)
        return LineRetailAmount(l, m_decimals);
    return l[field];
}

void StockOutLineModel::setLine(int row, const StockOutLine &line)
{
    if (row < 0 || row >= lineCount())
        return;
    m_lines[size_t(row)] = line;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int StockOutLineModel::insertLine(int row, const StockOutLine &line)
{
    // A row out of range is moved to the nearest end: with 5 lines, 9 becomes 5 and -1 becomes 0.
    // The row actually used is returned, and callers should go by that.
    row = std::clamp(row, 0, lineCount());
    beginInsertRows({}, row, row);
    m_lines.insert(m_lines.begin() + row, line);
    endInsertRows();
    return row;
}

int StockOutLineModel::appendLine(const StockOutLine &line)
{
    return insertLine(lineCount(), line);
}

void StockOutLineModel::removeLine(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    beginRemoveRows({}, row, row);
    m_lines.erase(m_lines.begin() + row);
    endRemoveRows();
}

void StockOutLineModel::clear()
{
    setLines({});
}

int StockOutLineModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children, so a valid parent must report 0 rows; the same holds for columns.
    return parent.isValid() ? 0 : lineCount();
}

int StockOutLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kCkFieldCount;
}

QVariant StockOutLineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return shown(index.row(), CkField(index.column()));
}

bool StockOutLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || role != Qt::EditRole || !m_editable)
        return false;
    const CkField field = CkField(index.column());
    if (!isTypedField(field))
        return false;
    QString text = value.toString();
    if (field == CkField::CRKSL0) {
        text = text.trimmed();
        // A quantity is a plain decimal that is not negative, or nothing.
        long double number = 0.0L;
        // Blank is accepted and clears the quantity. "-1" or text that is no decimal returns false
        // and leaves the line as it was.
        if (!text.isEmpty() && (!ParseDecimal(text, &number) || number < 0.0L))
            return false;
        // Emitted before the comparison below, so typing the same quantity again still reports it
        // as the last one typed.
        if (!text.isEmpty())
            Q_EMIT quantityTyped(text);
    } else if (field == CkField::MJRQ00) {
        text = digitsOf(text);
    }
    // The reference is taken after quantityTyped, so a slot that makes m_lines reallocate cannot
    // leave it dangling.
    StockOutLine &l = m_lines[size_t(index.row())];
    // The comparison is by text: "5" and "5.0" differ and count as an edit, while identical text
    // succeeds without marking unsaved work.
    if (l[field] == text)
        return true;
    l[field] = text;
    // The whole row is announced, since a new quantity also changes the computed amounts in other
    // columns.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    Q_EMIT lineEdited(index.row());
    return true;
}

QVariant StockOutLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        // Row numbers count from 1 for the user, while model rows count from 0.
        if (role == Qt::DisplayRole && section >= 0 && section < lineCount())
            return section + 1;
        return {};
    }
    if (section < 0 || section >= kCkFieldCount)
        return {};
    const CkField field = CkField(section);
    // The grid delegate reads FieldName from here to find a column's field, so these names must
    // stay ones that ckFieldByName() knows.
    if (role == Qt::DisplayRole || role == GridRole::FieldName)
        return ckFieldName(field);
    if (role == GridRole::FieldType)
        return isNumberField(field) ? int(QMetaType::Double) : int(QMetaType::QString);
    return {};
}

Qt::ItemFlags StockOutLineModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_editable && isTypedField(CkField(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}
