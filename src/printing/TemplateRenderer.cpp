/*
 * Lays a template out as drawing calls on the recorder, one master record at a time. RenderRecord
 * picks the page model: whole pages through RenderPages, a matrix of cells through RenderCells, or
 * static items alone when there is no grid. Both grid paths call prepareGridRows first and then
 * repeat gridPart until the detail query is at its end. The grid's FirstColumn and LastColumn
 * carry the column window between parts: FitColumns sets its end, gridPart its next start.
 */
#include "printing/TemplateRenderer.h"

#include "printing/PrintFonts.h"
#include "printing/TPrintTemplate.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kLinePen = 2; // lines of the static items: 0.2 mm
constexpr qreal kMinFont = 6;

Qt::Alignment vertical(int align)
{
    switch (align) {
    case 0:
        return Qt::AlignTop;
    case 1:
        return Qt::AlignBottom;
    default:
        return Qt::AlignVCenter;
    }
}

} // namespace

QFont templateFont(const TemplateFont &font, qreal size)
{
    return PrintFont(font.name, size > 0 ? size : 9, font.bold, font.italic);
}

TemplateRenderer::TemplateRenderer(TPrintTemplate &tpl, PageRecorder &recorder,
                                   TemplateExport *exportSheet)
    : m_tpl(tpl), m_recorder(recorder), m_export(exportSheet)
{
}

QSizeF TemplateRenderer::paperSize() const
{
    return QSizeF(std::clamp(m_tpl.PaperWidth, 1, 32767), std::clamp(m_tpl.PaperHeight, 1, 32767));
}

void TemplateRenderer::newPage()
{
    m_recorder.newPage(paperSize());
    m_tpl.CurrentPage = m_recorder.pageCount();
}

void TemplateRenderer::RenderTemplate()
{
    newPage();
    if (m_tpl.MasterQuery)
        m_tpl.MasterQuery->first();
    int column = 0;
    int row = 0;
    RenderRecord(column, row, false);
}

void TemplateRenderer::RenderRecord(int &cellColumn, int &cellRow, bool allItems)
{
    if (m_recorder.pageCount() == 0)
        newPage();
    // Whether another master record follows decides if a page is begun after this one, so the last
    // record leaves no blank page behind it.
    const bool masterGoesOn = m_tpl.MasterQuery && m_tpl.MasterQuery->isOpen()
        && m_tpl.MasterQuery->hasNext();
    if (m_tpl.Model == 0) {
        if (m_tpl.Grids.isEmpty())
            DrawStaticItems({0, 0}, allItems);
        else
            RenderPages(m_tpl.Grids.first(), {0, 0}, allItems);
        if (masterGoesOn)
            newPage();
        return;
    }
    if (m_tpl.Model != 1)
        return;
    if (!m_tpl.Grids.isEmpty()) {
        RenderCells(m_tpl.Grids.first(), cellColumn, cellRow, allItems);
        return;
    }
    const QSizeF paper = paperSize();
    // Cells have whole-number sizes: paper 2100 wide with 3 columns gives 700 each, so column 2
    // starts at 1400. A count of 0 or less means one cell over the full length.
    const int cellWidth = m_tpl.CellCols > 0 ? int(paper.width()) / m_tpl.CellCols : int(paper.width());
    const int cellHeight = m_tpl.CellRows > 0 ? int(paper.height()) / m_tpl.CellRows
                                              : int(paper.height());
    DrawStaticItems(QPointF(cellColumn * cellWidth, cellRow * cellHeight), allItems);
    // Cells fill from left to right, then downwards: with 3 columns, column 2 counts up to 3 and
    // wraps to column 0 of the next row. The caller keeps the position for the next record.
    if (++cellColumn >= std::max(1, m_tpl.CellCols)) {
        cellColumn = 0;
        ++cellRow;
    }
    if (cellRow >= std::max(1, m_tpl.CellRows)) {
        cellRow = 0;
        if (masterGoesOn)
            newPage();
    }
}

// Puts the detail query on the first row of this master record. The filter needs the field in both
// queries; otherwise the rows are taken from the first on, unfiltered. On false both callers
// return before gridPart, so that record's static items are not drawn either.
bool TemplateRenderer::prepareGridRows(TxxGrid &grid)
{
    TemplateQuery *rows = m_tpl.GridQuery.get();
    if (!grid.Visible || !rows || !rows->isOpen())
        return false;
    const TemplateQuery *master = m_tpl.MasterQuery.get();
    if (!grid.MasterField.isEmpty() && master && master->isOpen() && master->hasField(grid.MasterField)
        && rows->hasField(grid.MasterField))
        rows->filterTo(grid.MasterField, master->value(grid.MasterField));
    else
        rows->first();
    return !rows->eof();
}

// Draws one page or cell of the grid. FitColumns must run before the header and the rows, because
// shown() reads the LastColumn it sets. The static items repeat with each part.
void TemplateRenderer::gridPart(TxxGrid &grid, const QPointF &offset, bool allItems)
{
    DrawStaticItems(offset, allItems);
    FitColumns(grid);
    const QPointF position = QPointF(grid.Left, grid.Top) + offset;
    if (grid.PrintHeader || allItems)
        DrawGridHeader(grid, position, allItems);
    // Without detail rows the query is moved past its last row, since RenderPages and RenderCells
    // loop until its end and would otherwise not stop.
    if (grid.PrintDetail || allItems)
        DrawGridRows(grid, position, allItems);
    else
        m_tpl.GridQuery->setPosition(m_tpl.GridQuery->rowCount());
    // The next part of a grid wider than its area starts at the last column shown,
    // which shows again; a single column too wide for the area still moves on.
    int lastPrintable = -1;
    int firstShown = -1; // the first column of the window that is not a fixed one
    for (int i = 0; i < grid.Columns.size(); ++i) {
        const TxxGridCol &c = grid.Columns[i];
        if (!c.Visible || !(c.Printed || allItems))
            continue;
        lastPrintable = i;
        if (firstShown < 0 && i >= grid.FirstColumn && !c.Fixed)
            firstShown = i;
    }
    // With printable columns 0 to 5, none of them fixed, and 0 to 3 shown, the next part starts at
    // 3. If column 3 stood alone, LastColumn equals firstShown and the next part starts at 4. Once
    // column 5 was shown, the window returns to 0.
    if (grid.LastColumn >= lastPrintable)
        grid.FirstColumn = 0;
    else if (grid.LastColumn > firstShown)
        grid.FirstColumn = grid.LastColumn;
    else
        grid.FirstColumn = grid.LastColumn + 1;
}

void TemplateRenderer::RenderPages(TxxGrid &grid, const QPointF &offset, bool allItems)
{
    if (!prepareGridRows(grid))
        return;
    grid.FirstColumn = 0;
    while (true) {
        gridPart(grid, offset, allItems);
        if (m_tpl.GridQuery->eof())
            break;
        newPage();
    }
}

void TemplateRenderer::RenderCells(TxxGrid &grid, int &cellColumn, int &cellRow, bool allItems)
{
    if (!prepareGridRows(grid))
        return;
    const QSizeF paper = paperSize();
    const int cellWidth = m_tpl.CellCols > 0 ? int(paper.width()) / m_tpl.CellCols : int(paper.width());
    const int cellHeight = m_tpl.CellRows > 0 ? int(paper.height()) / m_tpl.CellRows
                                              : int(paper.height());
    grid.FirstColumn = 0;
    while (!m_tpl.GridQuery->eof()) {
        // Wrapping waits until another part is to be drawn, so filling the last cell of a page
        // does not bring an empty page after it.
        if (cellColumn >= std::max(1, m_tpl.CellCols)) {
            cellColumn = 0;
            ++cellRow;
        }
        if (cellRow >= std::max(1, m_tpl.CellRows)) {
            cellRow = 0;
            newPage();
        }
        gridPart(grid, QPointF(cellColumn * cellWidth, cellRow * cellHeight), allItems);
        ++cellColumn;
    }
}

void TemplateRenderer::drawItemText(const QString &text, const QRectF &box, const TemplateFont &font,
                                    int hAlign, int vAlign, bool disperse)
{
    m_recorder.setFont(templateFont(font, font.size));
    m_recorder.setTextColor(templateColor(font.color));
    if (text.isEmpty())
        return;
    if (!disperse) {
        m_recorder.drawText(box, text, int(templateHAlign(hAlign) | vertical(vAlign)) | TextClip);
        return;
    }
    // One slot of the box per character, each character centred in its slot.
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            characters << text.mid(i, 2);
            ++i;
        } else {
            characters << QString(text[i]);
        }
    }
    // Rounded down: a box 100 wide with 3 characters gives slots of 33 and leaves 1 unit free at
    // the right. The text is not empty here, so the divisor is at least 1.
    const qreal slot = std::floor(box.width() / characters.size());
    for (int k = 0; k < characters.size(); ++k)
        m_recorder.drawText(QRectF(box.left() + k * slot, box.top(), slot, box.height()),
                            characters[k], int(Qt::AlignHCenter | vertical(vAlign)));
}

// Joins items at nearly the same height into one title line. With a line at Top 100, an item at
// 115 is appended and one at 120 starts its own line. The line keeps the Top, font and height of
// its first item, and texts join in the order of the calls, not from left to right.
void TemplateRenderer::AddExportTitle(const QString &text, int fontSize, bool bold, int top,
                                      int height)
{
    for (Ttitle &t : m_titles) {
        if (std::abs(t.Top - top) < 20) {
            t.Text += u"    "_s + text;
            return;
        }
    }
    const bool above = !m_tpl.Grids.isEmpty() && top < m_tpl.Grids.first().Top;
    m_titles << Ttitle {text, fontSize, bold, top, height, above};
}

void TemplateRenderer::DrawStaticItems(const QPointF &offset, bool allItems)
{
    // Emptied on each call, so the titles are those of the page or cell drawn last.
    m_titles.clear();
    m_tpl.CurrentPage = m_recorder.pageCount();
    for (const TxxLine &l : std::as_const(m_tpl.Lines)) {
        if (!l.Visible || (!l.Printed && !allItems))
            continue;
        m_recorder.setPen(templateColor(l.Color), kLinePen);
        const QPointF from = QPointF(l.Left, l.Top) + offset;
        const QPointF to = l.Direction == 1 ? from + QPointF(l.Length, 0) : from + QPointF(0, l.Length);
        m_recorder.drawLine(from, to);
    }
    for (const TxxLabel &l : std::as_const(m_tpl.Labels)) {
        if (!l.Visible || (!l.Printed && !allItems))
            continue;
        const QString text = m_tpl.LabelText(l);
        drawItemText(text, QRectF(l.Left, l.Top, l.Width, l.Height).translated(offset), l.Font,
                     l.HAlign, l.VAlign, l.Disperse);
        AddExportTitle(text, l.Font.size, l.Font.bold, l.Top, l.Height);
    }
    for (const TxxEdit &e : std::as_const(m_tpl.Edits)) {
        if (!e.Visible || (!e.Printed && !allItems))
            continue;
        const QString text = m_tpl.EditText(e);
        drawItemText(text, QRectF(e.Left, e.Top, e.Width, e.Height).translated(offset), e.Font,
                     e.HAlign, e.VAlign, e.Disperse);
        AddExportTitle(text, e.Font.size, e.Font.bold, e.Top, e.Height);
    }
    std::sort(m_titles.begin(), m_titles.end(),
              [](const Ttitle &a, const Ttitle &b) { return a.Top < b.Top; });
    // The first line takes in the blank space above it: Top 150 and Height 60 become a height of
    // 210. The sort must come first, as labels are collected before edits.
    if (!m_titles.isEmpty() && m_titles.first().AboveGrid)
        m_titles.first().Height += m_titles.first().Top;
}

bool TemplateRenderer::shown(const TxxGrid &grid, int column, bool allItems) const
{
    const TxxGridCol &c = grid.Columns[column];
    if (!c.Visible || (!c.Printed && !allItems))
        return false;
    return c.Fixed || (column >= grid.FirstColumn && column <= grid.LastColumn);
}

QList<int> TemplateRenderer::shownColumns(const TxxGrid &grid, bool allItems) const
{
    QList<int> out;
    for (int i = 0; i < grid.Columns.size(); ++i) {
        if (shown(grid, i, allItems))
            out << i;
    }
    return out;
}

// Sets LastColumn to the last column that fits from FirstColumn on; fixed columns left of the
// window use up width too. With FirstColumn 0, Width 1000 and columns of 400, the sums run 400,
// 800, 1200, so LastColumn is 1. The starting value, one before FirstColumn, means that nothing
// fitted.
void TemplateRenderer::FitColumns(TxxGrid &grid)
{
    int total = 0;
    grid.LastColumn = grid.FirstColumn - 1;
    int firstInWindow = -1;
    for (int i = 0; i < grid.Columns.size(); ++i) {
        const TxxGridCol &c = grid.Columns[i];
        if (!c.Visible || !c.Printed || !(c.Fixed || i >= grid.FirstColumn))
            continue;
        if (firstInWindow < 0 && i >= grid.FirstColumn)
            firstInWindow = i;
        total += c.Width;
        if (total > grid.Width)
            break;
        grid.LastColumn = i;
    }
    // A column wider than the area is shown alone rather than not at all.
    if (grid.LastColumn < grid.FirstColumn && firstInWindow >= 0)
        grid.LastColumn = firstInWindow;
}

void TemplateRenderer::DrawCellText(const QString &text, const QRectF &cell, const TemplateFont &font,
                                    int align)
{
    if (text.isEmpty() || cell.width() <= 0 || cell.height() <= 0)
        return;
    qreal size = std::max<qreal>(kMinFont, font.size > 0 ? font.size : 9);
    auto use = [&] { m_recorder.setFont(templateFont(font, size)); };
    use();
    while (cell.height() < m_recorder.lineHeight() && size > kMinFont) {
        --size;
        use();
    }
    const int bytes = GbkByteLength(text);
    // Half a full-width character is reckoned per GBK byte: 10 bytes at a character width of 40
    // make 200. Only when that exceeds the cell width is the text really wrapped and measured.
    auto overflows = [&] {
        const qreal estimate = bytes * m_recorder.textWidth(u"高"_s) / 2;
        return estimate > cell.width() && m_recorder.wrappedHeight(text, cell.width()) > cell.height();
    };
    while (overflows() && size > kMinFont) {
        --size;
        use();
    }
    QString shownText = text;
    Qt::Alignment v = Qt::AlignVCenter;
    const int fitting = std::max(1, int(cell.height() / m_recorder.lineHeight()));
    if (m_recorder.wrappedLineCount(text, cell.width()) > fitting) {
        if (size <= kMinFont)
            v = Qt::AlignTop;
        // The longest beginning that still fits, with "…" at its end.
        qsizetype low = 0;
        qsizetype high = text.size();
        while (low < high) {
            // Rounded up so that low = mid moves on: with low 4 and high 5, rounding down would
            // give 4 again and the loop might not end.
            const qsizetype mid = (low + high + 1) / 2;
            if (m_recorder.wrappedLineCount(text.left(mid) + u"…"_s, cell.width()) <= fitting)
                low = mid;
            else
                high = mid - 1;
        }
        shownText = text.left(low) + u"…"_s;
    }
    m_recorder.setTextColor(templateColor(font.color));
    m_recorder.drawText(cell, shownText, int(templateHAlign(align) | v) | TextWrap | TextClip);
    // Back to the template's size, because GrowRowHeight measures with whatever font is set.
    m_recorder.setFont(templateFont(font, font.size));
}

// Reckons the lines from the byte length instead of wrapping the text. An estimate of 900 in a
// cell 400 wide gives 3 lines; at a line height of 40, a row of 60 grows to 124, 4 units of it
// spare. The result is not below rowHeight, so it can be passed in again for the next cell.
qreal TemplateRenderer::GrowRowHeight(const QString &text, qreal cellWidth, qreal rowHeight)
{
    if (text.isEmpty() || cellWidth <= 0)
        return rowHeight;
    const qreal estimate = GbkByteLength(text) * m_recorder.textWidth(u"高"_s) / 2;
    if (estimate <= cellWidth)
        return rowHeight;
    const qreal lines = std::ceil(estimate / cellWidth);
    const qreal lineHeight = m_recorder.lineHeight();
    return lines * lineHeight > rowHeight ? lines * lineHeight + 4 : rowHeight;
}
