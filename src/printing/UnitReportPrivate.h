#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// What PrintGrid hands to the grid-print window: the texts and the grid.
struct TGridData
{
    QString Title;
    QString SubTitle;
    QString Footer;
    QString Unused; // a fourth text that nothing reads
    QPointer<QWidget> Grid;
};

// The window's working values while it builds the sheet.
struct TPrivateReportInfo
{
    QString Title;
    int FirstDataRow = 0;
    int FirstColumn = 1;
    int TableColumns = 0;
    int GridColumns = 0;
    // Where the build ended: the last row written and the closing row after it.
    int LastWrittenRow = 0;
    int ClosingRow = 0;
};

// The one set of values PrintGrid fills and the window reads (also on "重新统计").
TGridData &GridData();
