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

// Reads a workbook file: ".xlsx" (Office Open XML) or ".xls" (the older binary format,
// values only), told apart by their contents. Returns false with a reason in *error.
bool ReadWorkbookFile(const QString &path, WorkbookData *out, QString *error = nullptr);

// A number read from a sheet as the text a user typed: shortest form, no exponent for
// ordinary sizes.
QString sheetNumberText(double value);
