#include "printing/FilledPages.h"

#include <algorithm>
#include <cmath>

int DetailRowsPerPage(const BandedLayout &layout, LayoutBand::Kind headerKind)
{
    const LayoutBand *detail = layout.band(LayoutBand::Kind::Detail);
    if (!detail || detail->height <= 0)
        return 1;
    const LayoutBand *header = layout.band(headerKind);
    const LayoutBand *footer = layout.band(LayoutBand::Kind::PageFooter);
    const qreal room = layout.pageSize.height() - layout.margins.top() - layout.margins.bottom()
        - (header ? header->height : 0) - (footer ? footer->height : 0);
    // The report places a band while it ends within a hundredth of the page's limit.
    return std::max(1, int(std::floor((room + 0.01) / detail->height)));
}

ReportDataset PadToWholePages(const ReportDataset &rows, int rowsPerPage, const QStringList &fields)
{
    ReportDataset padded = rows;
    if (padded.fields.isEmpty())
        padded.fields = fields;
    const int perPage = std::max(1, rowsPerPage);
    const int pages = std::max(1, (padded.rowCount() + perPage - 1) / perPage);
    while (padded.rowCount() < pages * perPage)
        padded.rows << QVariantList(padded.fields.size());
    return padded;
}
