#pragma once

#include "printing/BandedLayout.h"

#include <QString>

class BandedReport;
class WzDataGrid;

// Reports whose columns are known only at run time: the visible columns of a grid
// become the column headings and the detail fields of an otherwise fixed layout
// ("TfrmWZ_JSEJ_PRIV": title, storeroom, date range, signatures).
//
// Each visible column, in the grid's order, gets a ruled box on the header band with
// its title and one on the detail band with its field, the band's width shared in
// proportion to the grid's column widths; neighbouring boxes share their border line.
// Texts are 9 point; fields of number type are right-aligned, the others left-aligned.
// The grid's rows (every row it shows, by field name) become the detail band's
// dataset. The caption label is set to the caption. A grid without columns or without
// data leaves the bands as they are.
void BuildQuickRepFromGrid(const WzDataGrid &grid, BandedReport &report,
                           LayoutBand::Kind headerBand, LayoutBand::Kind detailBand,
                           const QString &captionLabel, const QString &caption);
