#pragma once

#include "printing/PrintSheet.h"

struct SheetData;

// Writes rows 1 .. lastRow of the sheet (all columns of its used area) into a new
// .xlsx file with their texts, formats, merged ranges, widths and heights; numbers go in
// as numbers. The sheet is named sheetName (cleaned; "Sheet1" when empty). Returns false
// with the reason in *error.
bool WriteSheetXlsx(const PrintSheet &sheet, int lastRow, const QString &sheetName,
                    const QString &path, QString *error = nullptr);

// Puts a sheet read from a file into the print sheet: values as texts, widths,
// heights and merged ranges as far as the file gives them.
void LoadSheetData(const SheetData &data, PrintSheet *sheet);

// Asks where to write a workbook, proposing the title (cleaned, "Book1" when empty) in
// the home folder; ".xlsx" is added when the name has no such ending. Empty when the
// user cancelled.
QString AskWorkbookFileName(const QString &caption, const QString &title);
