/*
 * Presents a sheet it does not own as a Qt table model. Rows and columns count from 1 in the sheet
 * and from 0 in the model, so data() adds 1 on the way in. The model keeps no copy of the cells,
 * so whoever changes the sheet has to call reload() or cellsChanged() for the views to notice.
 */
#include "printing/SheetModel.h"

#include "printing/PrintFonts.h"

#include <QBrush>

SheetModel::SheetModel(PrintSheet *sheet, QObject *parent)
    : QAbstractTableModel(parent), m_sheet(sheet)
{
}

void SheetModel::reload()
{
    beginResetModel();
    endResetModel();
}

void SheetModel::cellsChanged()
{
    // An empty sheet has no last cell to name, so there is nothing to announce.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void SheetModel::setZoom(qreal zoom)
{
    m_zoom = zoom;
    cellsChanged();
}

int SheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_sheet->maxRow();
}

int SheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_sheet->maxColumn();
}

QVariant SheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    const SheetCell *cell = m_sheet->cell(row, column);
    // A missing cell gets the default format, so the view still receives a font, an alignment and
    // a white background for it.
    const CellFormat f = cell ? cell->format : CellFormat();
    switch (role) {
    case Qt::DisplayRole:
        return cell ? formattedCellText(cell->text, f.numberFormat) : QVariant();
    case Qt::EditRole:
        return cell ? cell->text : QVariant();
    case Qt::FontRole: {
        QFont font = PrintFont(m_sheet->fontNameOf(f), m_sheet->fontSizeOf(f) * m_zoom, f.bold,
                               f.italic);
        font.setUnderline(f.underline);
        font.setStrikeOut(f.strikeOut);
        return font;
    }
    case Qt::TextAlignmentRole: {
        Qt::Alignment h = f.hAlign;
        // Same rule as on paper: the stored text decides, numbers right and the rest left.
        if (!h)
            h = cell && isSheetNumber(cell->text) ? Qt::AlignRight : Qt::AlignLeft;
        return int(h | f.vAlign);
    }
    case Qt::BackgroundRole:
        return f.fill.isValid() ? QBrush(f.fill) : QBrush(Qt::white);
    case WrapRole:
        return f.wrap;
    case BordersRole:
        return (f.borderLeft ? 1 : 0) | (f.borderTop ? 2 : 0) | (f.borderRight ? 4 : 0)
            | (f.borderBottom ? 8 : 0);
    default:
        return {};
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? sheetColumnName(section + 1) : QString::number(section + 1);
}

QString sheetColumnName(int column)
{
    QString name;
    while (column > 0) {
        // There is no letter for zero, hence the subtraction before both steps. Column 28 gives 27
        // % 26 = 1, "B", then 27 / 26 = 1, "A": "AB".
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}
