#pragma once

#include "printing/PrintSheet.h"
#include "printing/UnitReportPrivate.h"

// How building the grid-print sheet ended.
enum class GridSheetResult {
    Built, // the whole sheet stands
    NoGrid, // no grid was given: nothing was built
    UnknownGrid, // the grid is of a kind the sheet cannot read
    NoRows, // the grid shows no rows: title, subtitle and captions stand
};

// Builds the sheet of the grid-print window from the grid and the three texts: the
// title over row 1, the subtitle in row 2, the captions above the first data row,
// one row per grid row, the footer values of a data grid, the footer text and a
// closing row. A data grid (WzDataGrid) keeps its visible columns' widths and
// alignments and its footer; any other table view prints its model's columns
// left-aligned. info receives the rows where it ended.
GridSheetResult BuildGridSheet(const TGridData &data, PrintSheet &sheet, TPrivateReportInfo &info);

// The rows PrintGrid numbers from: 4, one less without a title and one less without a
// subtitle; a subtitle always keeps row 2 for itself.
int gridSheetFirstDataRow(bool hasTitle, bool hasSubtitle);

// The text a value stands as in the grid's field: numbers without trailing zeros
// ("12.5000" -> "12.5"), dates as "YYYY.MM.DD".
QString gridFieldText(const QVariant &value, bool isNumber);
