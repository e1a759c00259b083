#pragma once

#include "printing/PrintSheet.h"
#include "printing/RecordedPages.h"

#include <QPageLayout>

// How a sheet goes onto paper.
struct SheetPrintOptions
{
    // Paper, orientation and margins (A4 portrait with a workbook's margins by default).
    QPageLayout page = defaultPage();
    // The rows and columns printed: 1 .. lastRow and 1 .. lastColumn (0: the sheet's
    // used area).
    int lastRow = 0;
    int lastColumn = 0;
    // ShrinkToWidth: a table wider than the paper is scaled down as a whole (texts too);
    // FillWidth: the columns are also widened to the paper's width, the texts keep
    // their size.
    enum class Fit { ShrinkToWidth, FillWidth };
    Fit fit = Fit::ShrinkToWidth;
    // Rows grow to the height of their wrapped texts.
    bool stretchRows = false;
    // A table wider than the portrait paper prints across landscape paper.
    bool landscapeWhenWide = false;
    // The smallest size (points) the sheet's texts shrink to for the table to fit the
    // paper's width (0: no limit). Past it the texts keep that size and the columns
    // that do not fit continue on further pages, the rows' pages first, each followed
    // by the continuations of its columns; the sheet's repeated rows and the first
    // repeatColumns columns stand on every one of them.
    qreal readablePoints = 0;
    int repeatColumns = 0;
    // Texts above and below the table on every page; "&[Page]" stands for the page
    // number and "&[Pages]" for the page count.
    QString headerLeft;
    QString headerCenter;
    QString headerRight;
    QString footerLeft;
    QString footerRight;
    QString headerFontName = QStringLiteral("宋体");
    qreal headerFontSize = 9;
    // The name of the print job.
    QString title;

    static QPageLayout defaultPage();
};

// The sheet cut into pages: rows flow down the page, the sheet's repeated rows stand at
// the top of every page after the first, a row never splits.
RecordedDocument LayoutSheetPages(const PrintSheet &sheet, const SheetPrintOptions &options);

// Sizes of the sheet in tenths of a millimetre.
qreal sheetColumnWidthMm10(int widthUnits);
qreal sheetRowHeightMm10(int twips);
