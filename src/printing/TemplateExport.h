#pragma once

#include "printing/PrintSheet.h"
#include "printing/TemplateItems.h"

// A text drawn above or below a template's grid, kept for the export sheet.
struct Ttitle
{
    QString Text;
    int FontSize = 9;
    bool Bold = false;
    int Top = 0;
    int Height = 0;
    bool AboveGrid = false;
};

// The copy of a template's output that the preview exports as a workbook: the titles,
// the caption row and every detail and totals row as drawn. Widths are the drawn cell
// widths x 13.83 and heights the drawn heights x 5.63 (tenths of a millimetre to the
// workbook's units).
class TemplateExport
{
public:
    // A caption row of the grid drawn: the titles above the grid first, one per row,
    // then the captions of the shown columns with their drawn widths and heights.
    void captionRow(const QList<Ttitle> &titles, const QStringList &captions,
                    const QList<int> &widths, int height, const TemplateFont &font,
                    const QList<int> &alignments);
    // One detail or totals row as drawn.
    void row(const QStringList &texts);
    // The rows of a page are done: their columns aligned, their font and height set; the
    // titles below the grid follow.
    void endPage(const QList<int> &alignments, const TemplateFont &font, int rowHeight,
                 const QList<Ttitle> &titles);

    const PrintSheet &sheet() const { return m_sheet; }
    bool isEmpty() const { return m_sheet.maxRow() == 0; }

private:
    void titleRows(const QList<Ttitle> &titles, bool above);

    PrintSheet m_sheet;
    int m_blockStart = 0; // first row of the current page's block
    int m_columns = 0;
};

// The export's units: 0.1 mm x 13.83 is a width in 1/256 character; 0.1 mm x 5.63 a
// height in twips.
inline constexpr double kExportWidthFactor = 13.83;
inline constexpr double kExportHeightFactor = 5.63;
