/*
 * Presents one lookup result to a Qt view as read-only text. Rows, captions and formatting choices
 * are swapped together inside a model reset, and the display, colour and header calls then read
 * that stored copy. Cell text goes through one range-checked accessor, which yields an empty
 * string outside the data.
 */
#include "components/LookupResultModel.h"

#include "components/LookupRules.h"


void LookupResultModel::setRows(LookupRows rows, QStringList captions, int colourColumn,
                                bool boldFirstColumn)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_captions = std::move(captions);
    // Compared with the new rows, so it must follow the move above. With 5 columns an index of 5
    // becomes -1, which turns row colouring off.
    m_colourColumn = colourColumn < int(m_rows.columns.size()) ? colourColumn : -1;
    m_boldFirst = boldFirstColumn;
    endResetModel();
}

void LookupResultModel::clear()
{
    beginResetModel();
    m_rows = {};
    endResetModel();
}

QString LookupResultModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.rows.size())
        return {};
    const QStringList &r = m_rows.rows.at(row);
    return column >= 0 && column < r.size() ? r.at(column) : QString();
}

int LookupResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

int LookupResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.columns.size());
}

QVariant LookupResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return value(index.row(), index.column());
    case Qt::ForegroundRole:
        // The colour is read from the row, not the asked column, so all its cells share it.
        if (m_colourColumn >= 0)
            if (const auto colour = lookupRowColour(value(index.row(), m_colourColumn)))
                return *colour;
        return {};
    case Qt::FontRole:
        if (m_boldFirst && index.column() == 0) {
            QFont f = m_boldFont;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant LookupResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section;
    // Captions may cover fewer sections than there are columns; with 3 captions and 5 columns,
    // sections 3 and 4 show the server's column names.
    if (section >= 0 && section < m_captions.size())
        return m_captions.at(section);
    if (section >= 0 && section < m_rows.columns.size())
        return m_rows.columns.at(section);
    return {};
}
