#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QSet>
#include <QString>
#include <QVariant>

// One worksheet of a workbook file as read: its values, and where the file says so its
// column widths, row heights and merged ranges. Rows and columns count from 1.
struct SheetData
{
    QString name;
    int rowCount = 0; // the last row and column that hold a value
    int columnCount = 0;
    QMap<QPair<int, int>, QVariant> cells; // (row, column) -> text or number
    QMap<int, double> columnWidths; // characters
    QSet<int> hiddenColumns;
    QMap<int, double> rowHeights; // points
    QList<QRect> merges; // QRect(column, row, width, height)

    QVariant value(int row, int column) const { return cells.value({row, column}); }
    // The value as text; a whole number without decimals ("12", not "12.0").
    QString text(int row, int column) const;
    // The width of a column in characters; 0 for a hidden column, -1 when the file
    // does not say.
    double columnWidth(int column) const;
};

struct WorkbookData
{
    QList<SheetData> sheets;
    // The sheet of that name (letter case ignored); null when there is none.
    const SheetData *sheet(const QString &name) const;
};

// How much a workbook file may hold before it is refused, so that a small crafted file
// cannot take the machine's memory or time: the size of each part of an .xlsx once
// unpacked (and of all parts together), and the used range of each sheet (rows times
// columns, counted from A1, merged ranges included); an .xlsx may hold no more shared
// strings than that many cells. What the sheet format itself does not allow is refused
// too: cells beyond its rows and columns, a cell of more than 32767 characters, merged
// ranges that overlap.
struct SheetLimits
{
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxCellCharacters = 32767;

    qint64 maxEntryBytes = 100LL * 1024 * 1024;
    qint64 maxTotalBytes = 400LL * 1024 * 1024;
    qint64 maxUsedCells = 1000000;

    // The defaults, or what Deployment.INI [SHEET] MAXENTRYMB and MAXCELLS set.
    static SheetLimits standard();
};

// Reads a workbook file: ".xlsx" (Office Open XML) or ".xls" (the older binary format,
// values only), told apart by their contents. Returns false with a reason in *error;
// *tooLarge tells a file refused by the limits above from one that cannot be read at all.
bool ReadWorkbookFile(const QString &path, WorkbookData *out, QString *error = nullptr,
                      bool *tooLarge = nullptr, const SheetLimits &limits = SheetLimits::standard());

// A number read from a sheet as the text a user typed: shortest form, no exponent for
// ordinary sizes.
QString sheetNumberText(double value);
