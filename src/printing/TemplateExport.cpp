/*
 * Builds the workbook copy of a printed grid by appending rows to one sheet, page after page.
 * captionRow starts a page's block with the titles above and the captions, row appends the drawn
 * texts, and endPage formats that block and adds the titles below. Every appended row is recorded
 * with setMaxRow, and the next one goes to maxRow() + 1. m_blockStart links the calls: it is the
 * first row endPage formats, and 0 between pages.
 */
#include "printing/TemplateExport.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Rounds to the nearest unit: a height of 60 gives 337.8, so 338.
int twips(double tenthsMm)
{
    return int(std::lround(tenthsMm * kExportHeightFactor));
}

} // namespace

// Each title is merged across m_columns, so captionRow must raise m_columns before it calls this;
// with no columns known yet a title takes one cell.
void TemplateExport::titleRows(const QList<Ttitle> &titles, bool above)
{
    for (const Ttitle &t : titles) {
        if (t.AboveGrid != above)
            continue;
        const int r = m_sheet.maxRow() + 1;
        CellFormat f;
        f.fontName = u"宋体"_s;
        f.fontSize = t.FontSize;
        f.bold = t.Bold;
        f.hAlign = t.Bold ? Qt::AlignHCenter : Qt::AlignLeft;
        f.vAlign = Qt::AlignVCenter;
        m_sheet.setText(r, 1, t.Text);
        for (int c = 1; c <= std::max(1, m_columns); ++c)
            m_sheet.cellRef(r, c).format = f;
        m_sheet.merge(r, 1, r, std::max(1, m_columns));
        m_sheet.setRowHeight(r, twips(t.Height));
        m_sheet.setMaxRow(r);
    }
}

void TemplateExport::captionRow(const QList<Ttitle> &titles, const QStringList &captions,
                                const QList<int> &widths, int height, const TemplateFont &font,
                                const QList<int> &alignments)
{
    m_columns = std::max(m_columns, int(captions.size()));
    m_sheet.setMaxColumn(std::max(m_sheet.maxColumn(), m_columns));
    for (int c = 0; c < widths.size(); ++c)
        m_sheet.setColumnWidth(c + 1, int(std::lround(widths[c] * kExportWidthFactor)));
    titleRows(titles, true);
    const int r = m_sheet.maxRow() + 1;
    for (int c = 0; c < captions.size(); ++c) {
        m_sheet.setText(r, c + 1, captions[c]);
        CellFormat &f = m_sheet.cellRef(r, c + 1).format;
        f.fontName = font.name;
        f.fontSize = font.size;
        f.bold = font.bold;
        f.italic = font.italic;
        f.hAlign = templateHAlign(alignments.value(c));
        f.vAlign = Qt::AlignVCenter;
    }
    m_sheet.setRowHeight(r, twips(height));
    m_sheet.setMaxRow(r);
    // Starts below the captions, so that endPage leaves their font and alignment alone.
    m_blockStart = r + 1;
}

void TemplateExport::row(const QStringList &texts)
{
    const int r = m_sheet.maxRow() + 1;
    // Without a caption row on this page, its first row opens the block.
    if (m_blockStart == 0)
        m_blockStart = r;
    for (int c = 0; c < texts.size(); ++c)
        m_sheet.setText(r, c + 1, texts[c]);
    m_columns = std::max(m_columns, int(texts.size()));
    m_sheet.setMaxColumn(std::max(m_sheet.maxColumn(), m_columns));
    m_sheet.setMaxRow(r);
}

void TemplateExport::endPage(const QList<int> &alignments, const TemplateFont &font,
                             int rowHeight, const QList<Ttitle> &titles)
{
    for (int r = std::max(1, m_blockStart); r <= m_sheet.maxRow() && m_blockStart > 0; ++r) {
        for (int c = 1; c <= m_columns; ++c) {
            CellFormat &f = m_sheet.cellRef(r, c).format;
            f.hAlign = templateHAlign(alignments.value(c - 1));
            f.fontName = font.name;
            f.fontSize = font.size;
            f.bold = font.bold;
        }
        m_sheet.setRowHeight(r, twips(rowHeight));
    }
    // Reset before the titles are added, so they keep their own format and the next page opens a
    // new block.
    m_blockStart = 0;
    titleRows(titles, false);
}
