/*
 * Turns a grid on screen into a print sheet: optional title and subtitle, captions, data rows,
 * optional sums and footer text, and a thin closing row. BuildGridSheet accepts the program's own
 * data grid or a plain QTableView and first brings the columns of both into one list in visual
 * order. From then on sheet column c belongs to entry c - 1 of that list, hidden columns included.
 * The row numbers all derive from FirstDataRow, and the report info returns them to the caller.
 */
#include "printing/PrintGridSheet.h"

#include "common/text/HisPublic.h"
#include "common/text/TextRoutines.h"
#include "components/GridColumn.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/PrintFonts.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDataRowHeight = 300;

// One entry per grid column, whichever kind of grid it came from.
struct SheetColumn
{
    bool visible = true;
    int width = 0; // pixels
    QString caption;
};

// QFontInfo gives a size in points even for a font set in pixels, where QFont itself reports none.
// Screen sizes are rounded to whole points.
qreal pointSizeOf(const QFont &font)
{
    const qreal size = QFontInfo(font).pointSizeF();
    return size > 0 ? std::round(size) : 9;
}

// "12.500" becomes "12.5" and "3.00" becomes "3". The early return protects whole numbers, as
// "100" would otherwise shrink to "1".
QString trimZeros(QString text)
{
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// The sum, count or text at the foot of a data grid's column, as a plain number where
// it is one.
QString footerCellText(const WzGridModel &model, int logical)
{
    const WzGridColumn &column = model.column(logical);
    switch (column.footerKind) {
    case FooterKind::None:
        return {};
    case FooterKind::Text:
        return model.footerText(logical);
    case FooterKind::Count:
    case FooterKind::Sum:
        break;
    }
    // Grouping commas go too, so "1,234.50" is written as "1234.5".
    return trimZeros(model.footerText(logical).remove(u','));
}

// Spreads a text over all table columns of a row.
void spreadRow(PrintSheet &sheet, int row, int columns, const QString &text, const CellFormat &f)
{
    // The text stands in the first cell, while the format goes to every cell the merge covers. The
    // merge spans at least one column even when the grid has none.
    sheet.setText(row, 1, text);
    sheet.cellRef(row, 1).format = f;
    for (int c = 2; c <= columns; ++c)
        sheet.cellRef(row, c).format = f;
    sheet.merge(row, 1, row, std::max(1, columns));
}

// Lines of a text spread over the table: one more for every W div 310 bytes, where W is
// the table's width; a table narrower than 310 takes a line per 310 units.
int extraLines(const QString &text, int tableWidth)
{
    // A table 9300 wide takes 30 bytes per line, so a text of 65 bytes needs 2 extra lines. An
    // exact multiple, such as 60 bytes, also counts 2 and leaves one line spare.
    return GbkByteLength(text) / std::max(1, tableWidth / 310);
}

} // namespace

// Captions take the row just above the result. Bare grids have captions in row 1, a title moves
// them to 2, and a subtitle moves them to 3 even without a title, because it is always written in
// row 2.
int gridSheetFirstDataRow(bool hasTitle, bool hasSubtitle)
{
    if (hasSubtitle)
        return 4;
    return hasTitle ? 3 : 2;
}

QString gridFieldText(const QVariant &value, bool isNumber)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return DateToYMD(true, value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        QString text = DateToYMD(true, dt.date());
        // A time of midnight is taken as a pure date and not printed.
        if (dt.time() != QTime(0, 0))
            text += u' ' + dt.time().toString(u"hh:mm:ss"_s);
        return text;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads 0.3 and not
        // 0.30000000000000004.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    // Zeros are cut only for numeric fields; a text such as "A1.50" keeps them.
    return isNumber ? trimZeros(text) : text;
}

// Without a usable grid the sheet stays empty and info holds just the title. A grid without rows
// still yields title, subtitle and captions, with NoRows as the result.
GridSheetResult BuildGridSheet(const TGridData &data, PrintSheet &sheet, TPrivateReportInfo &info)
{
    sheet.clear();
    info = TPrivateReportInfo();
    info.Title = data.Title;
    QWidget *widget = data.Grid.data();
    if (!widget)
        return GridSheetResult::NoGrid;
    // The data grid is itself a QTableView, so both casts succeed for it. The code below therefore
    // asks for dataGrid first and treats plainView as plain only when that is null.
    auto *dataGrid = qobject_cast<WzDataGrid *>(widget);
    auto *plainView = qobject_cast<QTableView *>(widget);
    if (!dataGrid && (!plainView || !plainView->model()))
        return GridSheetResult::UnknownGrid;

    const bool hasTitle = !data.Title.isEmpty();
    const bool hasSubtitle = !data.SubTitle.isEmpty();
    info.FirstDataRow = gridSheetFirstDataRow(hasTitle, hasSubtitle);
    const int captionRow = info.FirstDataRow - 1;

    // Columns in the order the user sees them, hidden ones keeping their place.
    QList<SheetColumn> columns;
    // Runs parallel to columns and gives each visual position its model column, which differs once
    // the user has moved columns.
    QList<int> logicals;
    QAbstractItemModel *model = dataGrid ? dataGrid->gridModel() : plainView->model();
    if (dataGrid) {
        for (int p = 0; p < dataGrid->gridColumnCount(); ++p) {
            columns << SheetColumn {dataGrid->isGridColumnVisible(p), dataGrid->gridColumnWidth(p),
                                    dataGrid->columnCaption(p)};
            logicals << dataGrid->logicalColumn(p);
        }
    } else {
        const QHeaderView *header = plainView->horizontalHeader();
        for (int p = 0; p < header->count(); ++p) {
            const int logical = header->logicalIndex(p);
            columns << SheetColumn {!plainView->isColumnHidden(logical),
                                    plainView->columnWidth(logical),
                                    model->headerData(logical, Qt::Horizontal).toString()};
            logicals << logical;
        }
    }
    QTableView *view = dataGrid ? static_cast<QTableView *>(dataGrid) : plainView;
    const qreal titleSize = pointSizeOf(view->horizontalHeader()->font());
    const qreal dataSize = pointSizeOf(view->font());

    info.GridColumns = int(columns.size());
    info.TableColumns = int(columns.size());
    sheet.setMaxColumn(info.TableColumns);
    int tableWidth = 0;
    CellFormat caption;
    caption.fontName = u"宋体"_s;
    caption.fontSize = titleSize;
    caption.bold = true;
    caption.wrap = true;
    caption.hAlign = Qt::AlignHCenter;
    caption.vAlign = Qt::AlignVCenter;
    for (int c = 1; c <= columns.size(); ++c) {
        const SheetColumn &col = columns[c - 1];
        // A hidden column keeps its number with width 0, so later columns still match their
        // entries. It adds nothing to tableWidth, which decides how many lines the subtitle and
        // footer get.
        if (!col.visible) {
            sheet.setColumnWidth(c, 0);
            continue;
        }
        const int width = col.width * kWidthUnitsPerPixel;
        sheet.setColumnWidth(c, width);
        tableWidth += width;
        sheet.setText(captionRow, c, col.caption);
        sheet.cellRef(captionRow, c).format = caption;
    }

    if (hasTitle) {
        sheet.setRowHeight(1, 600);
        // With a title alone, row 2 holds the captions and keeps this height. With a subtitle, row
        // 2 is the subtitle and is given its own height below.
        sheet.setRowHeight(2, 400);
        CellFormat f;
        f.bold = true;
        f.fontSize = 16;
        f.wrap = true;
        f.hAlign = Qt::AlignHCenter;
        f.vAlign = Qt::AlignVCenter;
        spreadRow(sheet, 1, info.TableColumns, data.Title, f);
    }
    if (hasSubtitle) {
        sheet.setRowHeight(captionRow, 500);
        CellFormat f;
        f.fontSize = 11;
        f.wrap = true;
        f.hAlign = Qt::AlignLeft;
        f.vAlign = Qt::AlignVCenter;
        spreadRow(sheet, 2, info.TableColumns, data.SubTitle, f);
        // Each line takes 400: two extra lines make 1200.
        sheet.setRowHeight(2, extraLines(data.SubTitle, tableWidth) * 400 + 400);
    }
    sheet.setDefaultFontName(u"宋体"_s);
    sheet.setFixedRows(captionRow);
    sheet.setRepeatRows(captionRow, captionRow);
    // Set already here so that the return for an empty grid leaves the sheet ending at its
    // captions.
    sheet.setMaxRow(captionRow);
    info.LastWrittenRow = captionRow;

    const int rows = model->rowCount();
    if (rows == 0)
        return GridSheetResult::NoRows;

    CellFormat cellFormat;
    cellFormat.fontName = u"宋体"_s;
    cellFormat.fontSize = dataSize;
    cellFormat.vAlign = Qt::AlignVCenter;
    int row = info.FirstDataRow;
    auto *gridModel = dataGrid ? dataGrid->gridModel() : nullptr;
    for (int r = 0; r < rows; ++r, ++row) {
        for (int c = 1; c <= columns.size(); ++c) {
            if (!columns[c - 1].visible)
                continue;
            const int logical = logicals[c - 1];
            QString text;
            if (gridModel) {
                const QVariant value = gridModel->fieldValue(r, logical);
                // Such a column holds its date as text, so it is formatted from the text and not
                // by the field's type.
                if (gridModel->column(logical).ymdDate)
                    text = FormatDate8(value.toString().trimmed());
                else
                    text = gridFieldText(value, isNumberType(gridModel->fieldType(logical)));
            } else {
                text = model->index(r, logical).data(Qt::EditRole).toString().trimmed();
            }
            CellFormat f = cellFormat;
            // Alignment in a data grid follows the cell's own text, so a code made of digits also
            // stands at the right. In a plain view all cells stay at the left.
            f.hAlign = gridModel && IsNumeric(text) ? Qt::AlignRight : Qt::AlignLeft;
            sheet.setText(row, c, text);
            sheet.cellRef(row, c).format = f;
        }
    }

    // The loop leaves row one past the data. Three rows after a title take 3 to 5, the sums row 6,
    // the footer text 7, and the closing row becomes 8.
    int lastWritten = row - 1;
    if (dataGrid) {
        // The footer row is counted whether the grid shows its sums or not.
        if (dataGrid->isFooterVisible() && gridModel->hasFooter()) {
            CellFormat f = cellFormat;
            f.hAlign = Qt::AlignRight;
            for (int c = 1; c <= columns.size(); ++c) {
                if (!columns[c - 1].visible)
                    continue;
                sheet.setText(row, c, footerCellText(*gridModel, logicals[c - 1]));
                sheet.cellRef(row, c).format = f;
            }
        }
        // Outside the test above, so without visible sums an empty row is left here, inside the
        // borders.
        lastWritten = row;
        ++row;
    }
    if (!data.Footer.isEmpty()) {
        CellFormat f;
        f.fontSize = 11;
        f.wrap = true;
        f.hAlign = Qt::AlignLeft;
        f.vAlign = Qt::AlignBottom;
        spreadRow(sheet, row, info.TableColumns, data.Footer, f);
        sheet.setRowHeight(row, extraLines(data.Footer, tableWidth) * 300 + 300);
        lastWritten = row;
        ++row;
    }
    info.LastWrittenRow = lastWritten;
    info.ClosingRow = lastWritten + 1;
    // Ends one row before the last written one, which keeps the height just computed for a footer
    // text. In the example above it covers rows 3 to 6.
    for (int r = info.FirstDataRow; r <= info.ClosingRow - 2; ++r)
        sheet.setRowHeight(r, kDataRowHeight);
    sheet.setRowHeight(info.ClosingRow, 2);
    sheet.setMaxRow(info.ClosingRow);
    // The frame runs from the captions to the last written row; title, subtitle and closing row
    // stay outside it.
    sheet.setBorders(QRect(QPoint(1, captionRow), QPoint(info.TableColumns, lastWritten)),
                     PrintSheet::Borders::All);
    return GridSheetResult::Built;
}
