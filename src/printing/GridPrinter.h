#pragma once

#include "printing/RecordedPages.h"

#include <QPageLayout>
#include <QString>

class WzDataGrid;

// The grid printer of the dictionary windows: the grid as it is shown (visible columns
// in their order, the texts the cells show, two-level captions, the footer row) under
// a title, fitted to the width of the paper, with a text at the top right and texts at
// the bottom left and right of every page ("&[Page]" is the page number). A grid wider
// than portrait paper prints landscape; one that would still print below 7 points goes
// on with its columns on further pages, its first column and the captions repeated.
struct GridPrintSetup
{
    QString title;
    QString pageHeaderLeft;
    QString pageHeaderCenter;
    QString pageHeaderRight;
    QString pageFooterLeft;
    QString pageFooterRight;
    // Rows grow to show their whole text.
    bool stretchRows = false;
    QString fontName = QStringLiteral("宋体");
    // A4 portrait, margins of 2 mm.
    QPageLayout page = defaultPage();

    static QPageLayout defaultPage();
};

RecordedDocument RenderGridPrint(const WzDataGrid &grid, const GridPrintSetup &setup);

// Shows the grid's print preview; nothing when the grid shows no rows.
void PreviewGridPrint(const WzDataGrid &grid, const GridPrintSetup &setup);
// The same with "打印日期：" and the server's date at the bottom right of every page; a
// database error reading the date is shown instead.
void PreviewDatedGridPrint(const WzDataGrid &grid, GridPrintSetup setup);

// "打印(&P)" of the dictionary windows: the preview of the grid with the title
// HospitalName + printTitle, "第: &[Page] 页" at the top right of each page, "操作员:" and
// the user's name at the bottom left, "打印日期：" and the server's date at the bottom
// right; headerLeft and headerCenter, when given, at the top left and in the middle.
// Nothing when the grid is empty; a database error reading the date is shown.
//
//   PrintDictionaryGrid(*DBGridEh1, u"药品供货单位"_s);
//   PrintDictionaryGrid(*DBGridEh1, u"药品生产厂家"_s, true); // rows fit their text
void PrintDictionaryGrid(const WzDataGrid &grid, const QString &printTitle, bool stretchRows = false,
                         const QString &headerLeft = {}, const QString &headerCenter = {});
