#pragma once

#include <QList>
#include <QString>

#include <optional>

// The size each sheet of an .xls file states for itself (its DIMENSIONS record: rows and
// columns, counted from the first), read from the file's compound document without
// loading a single cell: the library that loads the cells sets aside room for every cell
// of that size before anything else, so the size is looked at first.
struct XlsSheetSize
{
    quint32 rows = 0;
    quint32 columns = 0;
};

// The sizes of the worksheets in file order; nothing when the file is no compound
// document holding a workbook stream that can be read.
std::optional<QList<XlsSheetSize>> ReadXlsSheetSizes(const QString &path);
