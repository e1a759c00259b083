#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class WzDataGrid;

// What a grid export writes: the shown columns in grid order, the rows shown, the
// footer row, and the report's title, subtitle and closing line.
struct GridSheet
{
    enum class Kind { Text, Integer, Number };
    struct Column
    {
        QString caption; // "upper|lower" for a two-level title
        int width = 80; // pixels in the grid
        QString numberFormat;
        Kind kind = Kind::Text;
    };
    QString title;
    QString subtitle;
    QString closingLine;
    QList<Column> columns;
    QList<QVariantList> rows;
    bool hasFooter = false;
    QVariantList footer; // numbers for counts and sums, texts otherwise
};

// One title cell of the sheet's header, rows and columns counted from the header's
// first row and the first column, both ends included.
struct HeaderCell
{
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    QString text;
};
// The header of the captions: one row when no caption has an upper part; otherwise two,
// an upper caption once over the neighbouring columns that share it, a plain caption
// over both rows. No two cells overlap.
QList<HeaderCell> headerCells(const QStringList &captions);

GridSheet gridSheet(const WzDataGrid &grid, const QString &title, const QString &subtitle,
                    const QString &closingLine);

// Writes the sheet as a new .xlsx file. Returns false with the reason in *error.
bool writeGridWorkbook(const QString &path, const GridSheet &sheet, QString *error);

// Exports the grid's rows as a report-like workbook under a name the user chooses
// (proposed: title + "_" + yyMMddhhmmss). An existing file is replaced only after the
// user agrees. Errors are shown in the error dialog. Returns the file written, or an
// empty text when nothing was written.
QString ExportGridToExcel(const QString &title, const QString &subtitle, const QString &closingLine,
                          WzDataGrid &grid);
