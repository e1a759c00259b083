/*
 * Works out how many detail rows fill one page of a banded layout, falling back to 1 where no
 * usable detail height exists.
 */
#include "printing/FilledPages.h"

#include <algorithm>
#include <cmath>

int ReportRowsPerPage(const BandedLayout &layout)
{
    const LayoutBand *detail = layout.band(LayoutBand::Kind::Detail);
    if (!detail || detail->height <= 0)
        return 1;
    if (detail->rowsPerPage > 0)
        return detail->rowsPerPage;
    const LayoutBand *header = layout.band(LayoutBand::Kind::PageHeader);
    if (!header)
        header = layout.band(LayoutBand::Kind::Title);
    const qreal room = layout.pageSize.height() - layout.margins.top() - layout.margins.bottom()
        - (header ? header->height : 0);
    // A hundredth of a unit forgives the rounding of sizes converted from millimetres.
    const int fit = int(std::floor((room + 0.01) / detail->height));
    const bool footer = layout.band(LayoutBand::Kind::PageFooter) != nullptr;
    return std::max(1, footer ? fit - 1 : fit);
}
