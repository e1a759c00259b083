/*
 * Holds the staged import rows as text cells and remembers, by row id, which ones typing has
 * changed. setData tests an entry against its column before it touches anything, so a refused text
 * leaves both the row and the record of edits as they were. editedRows then picks the remembered
 * rows in list order.
 */
#include "masterdata/ImportStagingModel.h"

#include "common/text/AmountRounding.h"

using namespace Qt::StringLiterals;

void ImportStagingModel::setRows(const QList<ImportRow> &rows)
{
    // Ids left from the previous list would mark new rows with the same id as edited.
    m_edited.clear();
    setLines(std::vector<ImportRow>(rows.cbegin(), rows.cend()));
}

QList<ImportRow> ImportStagingModel::rows() const
{
    return QList<ImportRow>(lines().cbegin(), lines().cend());
}

QList<ImportRow> ImportStagingModel::editedRows() const
{
    QList<ImportRow> edited;
    for (const ImportRow &row : lines()) {
        if (m_edited.contains(row.id))
            edited << row;
    }
    return edited;
}

QString ImportStagingModel::fieldName(int column) const
{
    return importColumns().at(column).field;
}

bool ImportStagingModel::numberField(int column) const
{
    return importColumns().at(column).number();
}

QVariant ImportStagingModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return line(index.row()).values[size_t(index.column())];
}

bool ImportStagingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const ImportColumn &column = importColumns().at(index.column());
    const QString text = value.toString().trimmed();
    // Empty text passes, so a number cell can be cleared.
    if (column.number() && !text.isEmpty() && !ParseDecimal(text, nullptr)) {
        Q_EMIT editRefused(u"“"_s + column.caption + u"”必须是数字!"_s);
        return false;
    }
    if (!column.number() && text.size() > column.width) {
        Q_EMIT editRefused(u"“"_s + column.caption + u"”不能超过%1个字符!"_s.arg(column.width));
        return false;
    }
    ImportRow row = line(index.row());
    // Typing " 12 " over "12" is equal after trimming: accepted, but not counted as an edit.
    if (row.values[size_t(index.column())] == text)
        return true;
    row.values[size_t(index.column())] = text;
    m_edited.insert(row.id);
    setLine(index.row(), row);
    return true;
}
