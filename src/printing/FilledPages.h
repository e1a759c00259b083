#pragma once

#include "printing/BandedLayout.h"
#include "printing/BandedReport.h"

#include <QStringList>

// Banded prints whose last page is ruled to its end: the detail rows are padded with
// empty ones up to a whole number of pages, so that the detail band's ruled boxes run
// down every page.

// How many detail bands fit on a page under the band of headerKind (a page header
// printed on every page, or the title of the first page) and above the page footer.
// At least 1.
int DetailRowsPerPage(const BandedLayout &layout, LayoutBand::Kind headerKind);

// The rows padded with empty ones up to a whole number of pages of rowsPerPage (one page
// at least; a page filled exactly gets no more). fields name the columns when the rows
// have none.
ReportDataset PadToWholePages(const ReportDataset &rows, int rowsPerPage,
                              const QStringList &fields = {});
