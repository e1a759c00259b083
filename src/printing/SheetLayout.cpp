/*
 * Turns a sheet into recorded pages in tenths of a millimetre. LayoutSheetPages builds a
 * SheetPainter, whose constructor settles the paper, the scales and the column edges, and run()
 * then cuts the rows into pages and draws them. The edges are kept as one list per page across,
 * and m_columnX holds the list in use; measuring and drawing both read it, so it has to be set
 * before either. Row heights are worked out once, in paginate(), and travel to the drawing methods
 * inside the RowSlots.
 */
#include "printing/SheetLayout.h"

#include "printing/PrintFonts.h"

#include <QPageSize>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// rowHeight() reserves this unscaled, while drawCell() shrinks it with the text and uses half of
// it above and below. As the text scale is at most 1, the drawn text has at least the room it was
// measured for.
constexpr qreal kCellPadding = 8; // 0.8 mm each side

// One row as placed on one page. A repeated row has a slot on several pages, so the row number
// alone does not tell where it stands.
struct RowSlot
{
    int row = 0;
    qreal top = 0;
    qreal height = 0;
};

// The closing bracket is part of the mark, so "&[Page]" does not match inside "&[Pages]" and the
// order of the two replacements does not matter. On page 2 of 6, "&[Page] / &[Pages]" becomes "2 /
// 6".
QString pageText(QString text, int page, int pages)
{
    text.replace(u"&[Page]"_s, QString::number(page));
    text.replace(u"&[Pages]"_s, QString::number(pages));
    return text;
}

class SheetPainter
{
public:
    // The steps depend on each other: the table's width decides the orientation, the orientation
    // decides the printable area, and the area decides the scales and the column edges that the
    // rest of the class reads.
    SheetPainter(const PrintSheet &sheet, const SheetPrintOptions &options)
        : m_sheet(sheet), m_options(options)
    {
        m_lastRow = options.lastRow > 0 ? options.lastRow : sheet.maxRow();
        m_lastColumn = options.lastColumn > 0 ? options.lastColumn : sheet.maxColumn();
        QPageLayout page = options.page;
        qreal tableWidth = 0;
        for (int c = 1; c <= m_lastColumn; ++c)
            tableWidth += sheetColumnWidthMm10(sheet.columnWidth(c));
        setPaper(page);
        // The width is compared with the portrait area, so setPaper() runs once before this test
        // and again after turning the page; without the second call the scales would still use the
        // portrait width.
        if (options.landscapeWhenWide && tableWidth > m_area.width()
            && page.orientation() == QPageLayout::Portrait) {
            page.setOrientation(QPageLayout::Landscape);
            setPaper(page);
        }
        // A sheet without visible columns has no width to divide by and keeps scale 1. With an
        // area of 1744.4 and a table of 872.2 the ratio is 2: the text scale stays 1, and the
        // columns are doubled for FillWidth but keep their size for ShrinkToWidth.
        const qreal ratio = tableWidth > 0 ? m_area.width() / tableWidth : 1;
        m_textScale = std::min<qreal>(1, ratio);
        m_columnScale = options.fit == SheetPrintOptions::Fit::FillWidth ? ratio : m_textScale;
        QList<QList<int>> bands;
        const qreal points = sheet.defaultFontSize();
        if (options.readablePoints > 0 && points * m_textScale < options.readablePoints) {
            // Shrinking further would leave the texts too small to read: they keep the
            // readable size and the columns go on on further pages.
            m_textScale = std::min<qreal>(1, options.readablePoints / points);
            m_columnScale = m_textScale;
            // columnBands() adds up unscaled widths, so the area is divided by the scale first:
            // 1744.4 at 8 / 11 holds columns worth about 2398.6.
            bands = columnBands(m_area.width() / m_textScale);
        } else {
            QList<int> all;
            for (int c = 1; c <= m_lastColumn; ++c)
                all << c;
            bands << all;
        }
        for (const QList<int> &band : std::as_const(bands)) {
            qreal x = m_area.left();
            // The doubled first entry makes xs[c] the left and xs[c + 1] the right edge of column
            // c. Widths 100 and 50 at scale 1 from x = 177.8 give 177.8, 177.8, 277.8, 327.8. A
            // column outside the band adds an edge but no width, which is how drawRow() knows to
            // skip it.
            QList<qreal> xs {x, x}; // columns count from 1
            for (int c = 1; c <= m_lastColumn; ++c) {
                if (band.contains(c))
                    x += sheetColumnWidthMm10(sheet.columnWidth(c)) * m_columnScale;
                xs << x;
            }
            m_bands << xs;
        }
        m_columnX = m_bands.first();
        // Two line heights: drawHeaderFooter() puts the text into the outer one, and the inner one
        // stays empty as a gap to the table.
        m_headerHeight = hasHeader() ? headerFontHeight() * 2 : 0;
        m_footerHeight = hasFooter() ? headerFontHeight() * 2 : 0;
    }

    RecordedDocument run()
    {
        m_recorder.setTitle(m_options.title);
        // The rows are paged before anything is drawn, because the page count must be known for
        // the header of the first page. Three pages of rows with two column bands give a total of
        // 6.
        const QList<QList<RowSlot>> pages = paginate();
        const int total = int(pages.size() * m_bands.size());
        int number = 0;
        for (const QList<RowSlot> &rows : pages) {
            for (const QList<qreal> &band : std::as_const(m_bands)) {
                // drawRow() takes its columns from m_columnX, so the band is switched before the
                // page's rows are drawn. The same slots serve all bands, which keeps rows at the
                // same height across continued pages.
                m_columnX = band;
                m_recorder.newPage(m_paper);
                drawHeaderFooter(++number, total);
                for (const RowSlot &slot : rows)
                    drawRow(slot, rows);
            }
        }
        m_columnX = m_bands.first();
        return m_recorder.takeDocument();
    }

private:
    // Sets the paper size and the printable area together, both in tenths of a millimetre.
    void setPaper(const QPageLayout &page)
    {
        m_paper = page.fullRect(QPageLayout::Millimeter).size() * 10;
        const QMarginsF m = page.margins(QPageLayout::Millimeter) * 10;
        // The rectangle starts at the margin corner with the full paper size, so both margins are
        // taken off its far edges. A4 portrait with side margins of 17.78 mm gives a left edge of
        // 177.8 and a width of 2100 - 355.6 = 1744.4.
        m_area = QRectF(QPointF(m.left(), m.top()), m_paper).adjusted(0, 0, -m.left() - m.right(),
                                                                     -m.top() - m.bottom());
    }

    // The columns of each page across: the repeated columns, then as many of the others
    // as the width (unscaled) holds, at least one.
    QList<QList<int>> columnBands(qreal width) const
    {
        QList<int> repeated;
        qreal repeatedWidth = 0;
        // At least one column is left out of the repeated ones when the sheet has columns, so
        // there is something to continue with.
        const int repeat = std::clamp(m_options.repeatColumns, 0, std::max(0, m_lastColumn - 1));
        for (int c = 1; c <= repeat; ++c) {
            repeated << c;
            repeatedWidth += sheetColumnWidthMm10(m_sheet.columnWidth(c));
        }
        QList<QList<int>> bands;
        int c = repeat + 1;
        // With a width of 1000, a repeated column of 200 and others of 500, 400 and 300, the first
        // band holds 200 + 500, since another 400 would make 1100. The second holds 200 + 400 +
        // 300 = 900.
        while (c <= m_lastColumn) {
            QList<int> band = repeated;
            qreal used = repeatedWidth;
            bool any = false;
            for (; c <= m_lastColumn; ++c) {
                const qreal w = sheetColumnWidthMm10(m_sheet.columnWidth(c));
                if (w <= 0)
                    continue;
                // A column is refused only after another one was taken, so a column wider than the
                // paper gets a band to itself and the outer loop moves on. The 0.01 absorbs
                // rounding from the scaling.
                if (any && used + w > width + 0.01)
                    break;
                band << c;
                used += w;
                any = true;
            }
            if (any)
                bands << band;
        }
        // Happens when the columns left over are all hidden or the sheet has none. The constructor
        // takes m_bands.first(), so the list must not be empty.
        if (bands.isEmpty())
            bands << repeated;
        return bands;
    }

    bool hasHeader() const
    {
        return !m_options.headerLeft.isEmpty() || !m_options.headerCenter.isEmpty()
            || !m_options.headerRight.isEmpty();
    }
    bool hasFooter() const
    {
        return !m_options.footerLeft.isEmpty() || !m_options.footerRight.isEmpty();
    }
    QFont headerFont() const
    {
        return PrintFont(m_options.headerFontName, m_options.headerFontSize);
    }
    // Measuring leaves the header font set in the recorder, so whoever draws or measures next sets
    // its own font first.
    qreal headerFontHeight()
    {
        m_recorder.setFont(headerFont());
        return m_recorder.lineHeight();
    }

    // Shared by rowHeight() and drawCell(), so that a row is measured in the font its texts start
    // out with.
    QFont cellFont(const CellFormat &f) const
    {
        QFont font = PrintFont(m_sheet.fontNameOf(f), m_sheet.fontSizeOf(f) * m_textScale, f.bold,
                               f.italic);
        font.setUnderline(f.underline);
        font.setStrikeOut(f.strikeOut);
        return font;
    }

    // The height on paper, in the text scale rather than the column scale, so widened columns do
    // not make rows taller. A result of 0 or less marks a hidden row, which paginate() leaves out.
    qreal rowHeight(int row)
    {
        const qreal base = sheetRowHeightMm10(m_sheet.rowHeight(row)) * m_textScale;
        if (!m_options.stretchRows || base <= 0)
            return base;
        qreal needed = base;
        for (int c = 1; c <= m_lastColumn; ++c) {
            // Merged cells do not stretch the row: their text has the whole range to stand in, not
            // just this column.
            const SheetCell *cell = m_sheet.cell(row, c);
            if (!cell || cell->text.isEmpty() || !m_sheet.mergeAt(row, c).isNull())
                continue;
            const qreal width = m_columnX[c + 1] - m_columnX[c] - 2 * kCellPadding;
            if (width <= 0)
                continue;
            m_recorder.setFont(cellFont(cell->format));
            needed = std::max(needed, m_recorder.wrappedHeight(cell->text, width) + 2 * kCellPadding);
        }
        return needed;
    }

    QList<QList<RowSlot>> paginate()
    {
        QList<QList<RowSlot>> pages;
        const qreal top = m_area.top() + m_headerHeight;
        const qreal bottom = m_area.bottom() - m_footerHeight;
        QList<RowSlot> page;
        qreal y = top;
        bool bodyOnPage = false; // a row other than the repeated ones stands on the page
        const int repeatFirst = m_sheet.repeatFirstRow();
        const int repeatLast = m_sheet.repeatLastRow();
        // Closes the current page and opens the next one, with the repeated rows at its top.
        auto startPage = [&](int nextRow) {
            pages << page;
            page.clear();
            y = top;
            bodyOnPage = false;
            // While nextRow still belongs to the repeated rows, or comes before them, they have
            // yet to be printed in their normal place; adding them here would print them twice.
            if (repeatFirst <= 0 || nextRow <= repeatLast)
                return;
            for (int r = repeatFirst; r <= repeatLast; ++r) {
                const qreal h = rowHeight(r);
                if (h <= 0)
                    continue;
                page << RowSlot {r, y, h};
                y += h;
            }
        };
        for (int r = 1; r <= m_lastRow; ++r) {
            const qreal h = rowHeight(r);
            if (h <= 0)
                continue;
            // A row that does not fit goes to the next page, unless the page holds
            // nothing of its own yet (it would not fit on any page).
            if (y + h > bottom + 0.01 && bodyOnPage)
                startPage(r);
            page << RowSlot {r, y, h};
            y += h;
            bodyOnPage = true;
        }
        // A sheet without visible rows still yields one empty page, on which the header and footer
        // can stand.
        if (!page.isEmpty() || pages.isEmpty())
            pages << page;
        return pages;
    }

    void drawHeaderFooter(int page, int pages)
    {
        m_recorder.setFont(headerFont());
        m_recorder.setTextColor(Qt::black);
        const qreal h = m_headerHeight / 2;
        if (hasHeader()) {
            const QRectF r(m_area.left(), m_area.top(), m_area.width(), h);
            m_recorder.drawText(r, pageText(m_options.headerLeft, page, pages),
                                Qt::AlignLeft | Qt::AlignVCenter);
            if (!m_options.headerCenter.isEmpty())
                m_recorder.drawText(r, pageText(m_options.headerCenter, page, pages),
                                    Qt::AlignHCenter | Qt::AlignVCenter);
            m_recorder.drawText(r, pageText(m_options.headerRight, page, pages),
                                Qt::AlignRight | Qt::AlignVCenter);
        }
        if (hasFooter()) {
            const QRectF r(m_area.left(), m_area.bottom() - m_footerHeight / 2, m_area.width(),
                           m_footerHeight / 2);
            m_recorder.drawText(r, pageText(m_options.footerLeft, page, pages),
                                Qt::AlignLeft | Qt::AlignVCenter);
            m_recorder.drawText(r, pageText(m_options.footerRight, page, pages),
                                Qt::AlignRight | Qt::AlignVCenter);
        }
    }

    // The height of a merged range's rows as they stand on this page.
    qreal mergedHeight(const RowSlot &slot, const QRect &merge, const QList<RowSlot> &page) const
    {
        qreal h = 0;
        for (const RowSlot &s : page) {
            // Counts the rows of the range from this slot down that stand on this page. For a
            // range over rows 4 to 6 with row 6 on the next page, the result is the height of rows
            // 4 and 5.
            if (s.row >= slot.row && s.row <= merge.bottom() && s.top >= slot.top)
                h += s.height;
        }
        return std::max(h, slot.height);
    }

    void drawRow(const RowSlot &slot, const QList<RowSlot> &page)
    {
        for (int c = 1; c <= m_lastColumn; ++c) {
            QRectF rect(m_columnX[c], slot.top, m_columnX[c + 1] - m_columnX[c], slot.height);
            const QRect merge = m_sheet.mergeAt(slot.row, c);
            const SheetCell *cell = m_sheet.cell(slot.row, c);
            if (!merge.isNull()) {
                // The top left cell draws for the whole range; the others would paint over it.
                if (merge.left() != c || merge.top() != slot.row)
                    continue;
                // The edge list ends at m_lastColumn + 1, so a range reaching beyond the printed
                // columns is cut to them before it is used as an index.
                const int lastColumn = std::min(merge.right(), m_lastColumn);
                rect.setRight(m_columnX[lastColumn + 1]);
                rect.setHeight(mergedHeight(slot, merge, page));
                // A text across the whole table without a frame (a title) stands across
                // the page even where the page shows only some of the columns.
                const bool acrossTable = merge.left() <= 1 && merge.right() >= m_lastColumn;
                if (acrossTable && m_bands.size() > 1 && cell && !hasBorder(cell->format)) {
                    rect.setLeft(m_area.left());
                    rect.setRight(m_area.right());
                }
            }
            // Leaves out hidden columns and those belonging to another band, whose two edges
            // coincide.
            if (rect.width() <= 0 || !cell)
                continue;
            drawCell(*cell, rect, !merge.isNull());
        }
    }

    static bool hasBorder(const CellFormat &f)
    {
        return f.borderTop || f.borderBottom || f.borderLeft || f.borderRight;
    }

    // merged: a text of a merged range that is wider than the range and does not wrap
    // is made smaller until it fits, so that no part of it stands outside the range
    // (and, being centred, off the paper).
    void drawCell(const SheetCell &cell, const QRectF &rect, bool merged = false)
    {
        const CellFormat &f = cell.format;
        // Fill, text and borders are drawn in this order so that the fill covers neither the text
        // nor the lines. White is skipped because it is taken as the colour of the paper.
        if (f.fill.isValid() && f.fill != QColor(Qt::white))
            m_recorder.fillRect(rect, f.fill);
        if (!cell.text.isEmpty()) {
            const QString text = formattedCellText(cell.text, f.numberFormat);
            Qt::Alignment h = f.hAlign;
            // Without an alignment of its own, a number goes right and other text left. The stored
            // text is tested, not the formatted one, which may carry signs added by the number
            // format.
            if (!h)
                h = isSheetNumber(cell.text) ? Qt::AlignRight : Qt::AlignLeft;
            int flags = int(h | f.vAlign) | TextClip;
            if (f.wrap)
                flags |= TextWrap;
            QFont font = cellFont(f);
            m_recorder.setFont(font);
            const qreal pad = kCellPadding * m_textScale;
            const QRectF box = rect.adjusted(pad, pad / 2, -pad, -pad / 2);
            const qreal width = m_recorder.textWidth(text);
            if (merged && !f.wrap && width > box.width() && box.width() > 0) {
                // A text 200 wide in a box of 100 goes from 10 points to 10 * 0.5 * 0.98 = 4.9.
                // The 2 percent leave some slack, as text widths do not follow the font size
                // exactly.
                font.setPointSizeF(font.pointSizeF() * box.width() / width * 0.98);
                m_recorder.setFont(font);
            }
            m_recorder.setTextColor(Qt::black);
            m_recorder.drawText(box, text, flags);
        }
        m_recorder.setPen(Qt::black, 1);
        if (f.borderTop)
            m_recorder.drawLine(rect.topLeft(), rect.topRight());
        if (f.borderBottom)
            m_recorder.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (f.borderLeft)
            m_recorder.drawLine(rect.topLeft(), rect.bottomLeft());
        if (f.borderRight)
            m_recorder.drawLine(rect.topRight(), rect.bottomRight());
    }

    // The sheet and the options are referenced, not copied, so both must outlive the painter.
    const PrintSheet &m_sheet;
    const SheetPrintOptions &m_options;
    PageRecorder m_recorder;
    int m_lastRow = 0;
    int m_lastColumn = 0;
    QSizeF m_paper;
    QRectF m_area;
    qreal m_textScale = 1;
    qreal m_columnScale = 1;
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
    // Column edges of the band in use, indexed as built in the constructor: column c runs from [c]
    // to [c + 1].
    QList<qreal> m_columnX;
    // The column edges of each page across (one entry unless the columns continue).
    QList<QList<qreal>> m_bands;
};

} // namespace

QPageLayout SheetPrintOptions::defaultPage()
{
    // A workbook's own margins: 0.7 inch left and right, 0.75 inch top and bottom.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(17.78, 19.05, 17.78, 19.05), QPageLayout::Millimeter);
}

// Goes through screen pixels at 96 to the inch, so 96 pixels of width become one inch, or 254
// tenths of a millimetre.
qreal sheetColumnWidthMm10(int widthUnits)
{
    return qreal(widthUnits) / kWidthUnitsPerPixel / 96.0 * kTenthMmPerInch;
}

// A twip is a twentieth of a point: 300 twips are 15 points, or about 52.9 tenths of a millimetre.
qreal sheetRowHeightMm10(int twips)
{
    return qreal(twips) / kTwipsPerInch * kTenthMmPerInch;
}

RecordedDocument LayoutSheetPages(const PrintSheet &sheet, const SheetPrintOptions &options)
{
    return SheetPainter(sheet, options).run();
}
