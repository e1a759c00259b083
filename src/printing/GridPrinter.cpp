/*
 * Turns a grid as shown on screen into a sheet of cells, lays the sheet out on pages and opens the
 * preview. PrintDictionaryGrid fills in the standard texts and passes them to
 * PreviewDatedGridPrint, which adds the server's date and calls PreviewGridPrint. That one renders
 * through RenderGridPrint, where gridPrintSheet builds the cells and LayoutSheetPages the pages.
 * The grid is only read, and the three preview functions return at once when it has no rows.
 */
#include "printing/GridPrinter.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "components/GridExcelExport.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/PrintSheet.h"
#include "printing/SheetLayout.h"
#include "printing/TfrmPreview.h"

#include <QFontInfo>
#include <QPageSize>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kReadableGridPoints = 7;

// Rows a little taller than their text, in twips.
int rowTwips(qreal points, qreal factor)
{
    // A point is 20 twips, so a 10 point text with factor 1.6 gets a row of 320 twips.
    return int(std::lround(points * 20 * factor));
}

PrintSheet gridPrintSheet(const WzDataGrid &grid, const GridPrintSetup &setup)
{
    const WzGridModel *model = grid.gridModel();
    QList<int> positions;
    QStringList captions;
    // Sheet columns count from 1 and skip hidden grid columns, so positions translates back: with
    // position 1 of 0 to 3 hidden it holds 0, 2, 3, and sheet column 2 is grid position 2.
    for (int p = 0; p < grid.gridColumnCount(); ++p) {
        if (grid.isGridColumnVisible(p)) {
            positions << p;
            captions << grid.columnCaption(p);
        }
    }
    const int columns = int(positions.size());
    // QFontInfo reports a point size even for a font that was set in pixels, where the font itself
    // would give -1. The result is a whole number of at least 6.
    const qreal size = std::max<qreal>(6, std::round(QFontInfo(grid.font()).pointSizeF()));

    PrintSheet sheet;
    sheet.setDefaultFontName(setup.fontName);
    sheet.setDefaultFontSize(size);
    // With every column hidden the sheet still keeps one column, so that the title has a cell to
    // stand in.
    sheet.setMaxColumn(std::max(1, columns));
    for (int c = 1; c <= columns; ++c)
        sheet.setColumnWidth(c, grid.gridColumnWidth(positions[c - 1]) * kWidthUnitsPerPixel);

    int row = 1;
    if (!setup.title.isEmpty()) {
        CellFormat f;
        f.fontSize = size + 5;
        f.bold = true;
        f.hAlign = Qt::AlignHCenter;
        f.vAlign = Qt::AlignVCenter;
        sheet.setText(1, 1, setup.title);
        sheet.cellRef(1, 1).format = f;
        sheet.merge(1, 1, 1, std::max(1, columns));
        sheet.setRowHeight(1, rowTwips(f.fontSize, 2.2));
        row = 2;
    }

    const int captionTop = row;
    CellFormat caption;
    caption.bold = true;
    caption.hAlign = Qt::AlignHCenter;
    caption.vAlign = Qt::AlignVCenter;
    caption.wrap = true;
    int captionRows = 1;
    // Header cells count rows and columns from 0, the sheet from 1. Under a title captionTop is 2,
    // so a cell covering rows 0 to 1 of column 0 becomes sheet rows 2 to 3 of column 1, and
    // captionRows grows to 2.
    for (const HeaderCell &cell : headerCells(captions)) {
        captionRows = std::max(captionRows, cell.lastRow + 1);
        const int r = captionTop + cell.firstRow;
        sheet.setText(r, cell.firstColumn + 1, cell.text);
        for (int k = cell.firstColumn; k <= cell.lastColumn; ++k) {
            for (int rr = cell.firstRow; rr <= cell.lastRow; ++rr)
                sheet.cellRef(captionTop + rr, k + 1).format = caption;
        }
        sheet.merge(r, cell.firstColumn + 1, captionTop + cell.lastRow, cell.lastColumn + 1);
    }
    for (int r = captionTop; r < captionTop + captionRows; ++r)
        sheet.setRowHeight(r, rowTwips(size, 1.8));
    // Only the caption rows repeat on later pages; the title above them prints once.
    sheet.setRepeatRows(captionTop, captionTop + captionRows - 1);
    row = captionTop + captionRows;

    CellFormat cellFormat;
    cellFormat.vAlign = Qt::AlignVCenter;
    cellFormat.wrap = setup.stretchRows;
    for (int r = 0; r < model->rowCount(); ++r, ++row) {
        sheet.setRowHeight(row, rowTwips(size, 1.6));
        for (int c = 1; c <= columns; ++c) {
            // positions holds places in the shown order, while the model is asked by logical
            // column; mixing the two would put texts under the wrong captions once columns are
            // moved.
            const int logical = grid.logicalColumn(positions[c - 1]);
            CellFormat f = cellFormat;
            // Only the horizontal part of the column's alignment is taken, the vertical one stays
            // centred; a column that states none is set left.
            f.hAlign = model->column(logical).alignment & Qt::AlignHorizontal_Mask;
            if (!f.hAlign)
                f.hAlign = Qt::AlignLeft;
            sheet.setText(row, c, model->index(r, logical).data(Qt::DisplayRole).toString());
            sheet.cellRef(row, c).format = f;
        }
    }
    if (grid.isFooterVisible() && model->hasFooter()) {
        sheet.setRowHeight(row, rowTwips(size, 1.6));
        for (int c = 1; c <= columns; ++c) {
            const int logical = grid.logicalColumn(positions[c - 1]);
            CellFormat f = cellFormat;
            f.hAlign = model->column(logical).footerKind == FooterKind::Text ? Qt::AlignLeft
                                                                              : Qt::AlignRight;
            sheet.setText(row, c, model->footerText(logical));
            sheet.cellRef(row, c).format = f;
        }
        ++row;
    }
    // row already points one past the last row written. A title, one caption row, 10 records and a
    // footer fill rows 1 to 13 and leave row at 14.
    sheet.setMaxRow(row - 1);
    // The ruling starts at the captions, leaving the title without a frame. Without columns the
    // rectangle would have no width, so it is skipped.
    if (columns > 0)
        sheet.setBorders(QRect(QPoint(1, captionTop), QPoint(columns, row - 1)),
                         PrintSheet::Borders::All);
    return sheet;
}

} // namespace

QPageLayout GridPrintSetup::defaultPage()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(2, 2, 2, 2),
                       QPageLayout::Millimeter);
}

RecordedDocument RenderGridPrint(const WzDataGrid &grid, const GridPrintSetup &setup)
{
    SheetPrintOptions options;
    options.page = setup.page;
    options.fit = SheetPrintOptions::Fit::FillWidth;
    // The same flag turns on wrapping in the data cells, so a row has wrapped lines to grow by.
    options.stretchRows = setup.stretchRows;
    // A wide grid turns the paper, and rather than print below a readable size it goes
    // on with its columns on further pages, its first column beside them again.
    options.landscapeWhenWide = true;
    options.readablePoints = kReadableGridPoints;
    options.repeatColumns = 1;
    options.headerLeft = setup.pageHeaderLeft;
    options.headerCenter = setup.pageHeaderCenter;
    options.headerRight = setup.pageHeaderRight;
    options.footerLeft = setup.pageFooterLeft;
    options.footerRight = setup.pageFooterRight;
    options.headerFontName = setup.fontName;
    options.title = setup.title;
    return LayoutSheetPages(gridPrintSheet(grid, setup), options);
}

void PreviewGridPrint(const WzDataGrid &grid, const GridPrintSetup &setup)
{
    if (grid.gridModel()->rowCount() == 0)
        return;
    PreviewDocument(RenderGridPrint(grid, setup), grid.window());
}

void PrintDictionaryGrid(const WzDataGrid &grid, const QString &printTitle, bool stretchRows,
                         const QString &headerLeft, const QString &headerCenter)
{
    if (grid.gridModel()->rowCount() == 0)
        return;
    GridPrintSetup setup;
    setup.title = session().HospitalName + printTitle;
    setup.pageHeaderLeft = headerLeft;
    setup.pageHeaderCenter = headerCenter;
    setup.pageHeaderRight = u"第: &[Page] 页"_s;
    setup.pageFooterLeft = u"操作员:"_s + session().UserName;
    setup.stretchRows = stretchRows;
    PreviewDatedGridPrint(grid, setup);
}

void PreviewDatedGridPrint(const WzDataGrid &grid, GridPrintSetup setup)
{
    // Tested before the date is fetched, so an empty grid causes no database access.
    if (grid.gridModel()->rowCount() == 0)
        return;
    try {
        // setup is a copy, so the date does not reach the caller's object. Any footer text already
        // set on the right is replaced.
        setup.pageFooterRight = u"打印日期："_s + GetServerDateText();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return;
    }
    PreviewGridPrint(grid, setup);
}
