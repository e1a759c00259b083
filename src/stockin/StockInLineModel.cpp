/*
 * Holds the stock-in lines as a table model, one row per line and one column per LineField. Typed
 * texts and material picks run through the line rules on a copy of the line, and the copy is
 * stored only if they accept it. Plain values and other picks are written without the rules.
 * Typing and picks announce lineEdited after storing, while a refusal announces editRefused and
 * stores nothing.
 */
#include "stockin/StockInLineModel.h"

#include "common/db/DbError.h"
#include "stockin/StockInLineRules.h"

using namespace Qt::StringLiterals;

StockInLineModel::StockInLineModel(QObject *parent) : LineListModel(parent) { }

void StockInLineModel::setReadOnlyFields(const QSet<LineField> &fields)
{
    m_readOnly = fields;
    allCellsChanged();
}

QString StockInLineModel::value(int row, LineField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return m_lines[size_t(row)][field];
}

// Meant for values set by code: neither the rules nor the read-only fields are consulted, and
// lineEdited is not emitted.
void StockInLineModel::setValue(int row, LineField field, const QString &value)
{
    if (row < 0 || row >= lineCount())
        return;
    StockInLine line = m_lines[size_t(row)];
    line[field] = value;
    storeChangedFields(row, line);
}

QString StockInLineModel::typeValue(int row, LineField field, const QString &text)
{
    if (row < 0 || row >= lineCount())
        return {};
    // The rules get the whole line because one typed field can change others. Working on a copy
    // leaves the stored line untouched when they refuse.
    StockInLine line = m_lines[size_t(row)];
    QString error;
    if (m_rules) {
        try {
            // A database error while checking counts as a refusal with its message, so it does not
            // escape into the view that called setData.
            error = m_rules->typed(line, field, text);
        } catch (const DbError &e) {
            error = e.message();
        }
    } else {
        line[field] = text;
    }
    if (!error.isEmpty()) {
        Q_EMIT editRefused(row, field, error);
        return error;
    }
    storeChangedFields(row, line);
    Q_EMIT lineEdited(row);
    return {};
}

QString StockInLineModel::pickMaterial(int row, const QStringList &values)
{
    if (row < 0 || row >= lineCount() || !m_rules)
        return {};
    StockInLine line = m_lines[size_t(row)];
    QString error;
    // NotPicked and Applied both return an empty text, so the result alone tells a caller only
    // whether the pick was refused.
    switch (m_rules->ApplyPickedMaterial(line, values, &error)) {
    case StockInLineRules::Pick::NotPicked:
        return {};
    case StockInLineRules::Pick::Refused:
        Q_EMIT editRefused(row, LineField::WZMC00, error);
        return error;
    case StockInLineRules::Pick::Applied:
        break;
    }
    storeChangedFields(row, line);
    Q_EMIT lineEdited(row);
    return {};
}

void StockInLineModel::applyPick(int row, const QList<QPair<LineField, QString>> &values)
{
    if (row < 0 || row >= lineCount())
        return;
    StockInLine line = m_lines[size_t(row)];
    for (const auto &[field, value] : values)
        line[field] = value;
    // All picked fields are stored in one go and followed by a single lineEdited, so listeners do
    // not see a half-applied pick.
    storeChangedFields(row, line);
    Q_EMIT lineEdited(row);
}

QVariant StockInLineModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != PlainValueRole)
        return {};
    return m_lines[size_t(index.row())].values[size_t(index.column())];
}

bool StockInLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index))
        return false;
    const LineField field = LineField(index.column());
    // This role skips the editable check below, so code can also fill derived and read-only
    // columns.
    if (role == PlainValueRole) {
        setValue(index.row(), field, value.toString());
        return true;
    }
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // False tells the caller that the rules refused the text; the reason went out with
    // editRefused.
    return typeValue(index.row(), field, value.toString()).isEmpty();
}

QVariant StockInLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == CaptionRole) {
        if (section < 0 || section >= kLineFieldCount)
            return {};
        return lineFieldCaption(LineField(section));
    }
    return LineListModel::headerData(section, orientation, role);
}

bool StockInLineModel::typedField(int column) const
{
    const LineField field = LineField(column);
    return !isDerivedLineField(field) && !m_readOnly.contains(field);
}

bool StockInLineModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // A row equal to the line count is allowed and appends.
    if (parent.isValid() || row < 0 || row > lineCount() || count < 1)
        return false;
    beginInsertRows({}, row, row + count - 1);
    m_lines.insert(m_lines.begin() + row, size_t(count), StockInLine {});
    endInsertRows();
    return true;
}

bool StockInLineModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // A range reaching past the end is refused whole: with 5 lines, row 3 and count 3 give 6, and
    // nothing is removed.
    if (parent.isValid() || row < 0 || count < 1 || row + count > lineCount())
        return false;
    // Qt wants the last row inclusive here, while erase below takes an end one past it.
    beginRemoveRows({}, row, row + count - 1);
    m_lines.erase(m_lines.begin() + row, m_lines.begin() + row + count);
    endRemoveRows();
    return true;
}
