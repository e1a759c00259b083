#include "printing/TemplateRenderer.h"

#include "printing/PrintFonts.h"
#include "printing/TPrintTemplate.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kLinePen = 2; // lines of the static items: 0.2 mm
constexpr qreal kGridPen = 1;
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
    const int cellWidth = m_tpl.CellCols > 0 ? int(paper.width()) / m_tpl.CellCols : int(paper.width());
    const int cellHeight = m_tpl.CellRows > 0 ? int(paper.height()) / m_tpl.CellRows
                                              : int(paper.height());
    DrawStaticItems(QPointF(cellColumn * cellWidth, cellRow * cellHeight), allItems);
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

void TemplateRenderer::gridPart(TxxGrid &grid, const QPointF &offset, bool allItems)
{
    DrawStaticItems(offset, allItems);
    FitColumns(grid);
    const QPointF position = QPointF(grid.Left, grid.Top) + offset;
    if (grid.PrintHeader || allItems)
        DrawGridHeader(grid, position, allItems);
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
    const qreal slot = std::floor(box.width() / characters.size());
    for (int k = 0; k < characters.size(); ++k)
        m_recorder.drawText(QRectF(box.left() + k * slot, box.top(), slot, box.height()),
                            characters[k], int(Qt::AlignHCenter | vertical(vAlign)));
}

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
    m_recorder.setFont(templateFont(font, font.size));
}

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

void TemplateRenderer::DrawGridHeader(TxxGrid &grid, const QPointF &position, bool allItems)
{
    for (TxxGridCol &c : grid.Columns) {
        for (TGridHead &h : c.Heads)
            h.Merged = false;
    }
    const QList<int> columns = shownColumns(grid, allItems);
    const int levels = grid.levels();
    const bool vLines = grid.PrintVLine || allItems;
    const bool hLines = grid.PrintHLine || allItems;
    QList<qreal> xs;
    qreal x = position.x();
    for (int i : columns) {
        xs << x;
        x += grid.Columns[i].Width;
    }
    const qreal right = x;
    QStringList exportCaptions(columns.size());
    QList<int> exportAligns(columns.size(), 0);

    for (int k = 0; k < columns.size(); ++k) {
        TxxGridCol &col = grid.Columns[columns[k]];
        for (int l = 0; l < levels && l < col.Heads.size(); ++l) {
            if (col.Heads[l].Merged)
                continue;
            const QString text = col.Heads[l].Caption;
            int h = 1;
            while (l + h < col.Heads.size() && col.Heads[l + h].Caption == text
                   && !col.Heads[l + h].Merged)
                ++h;
            for (int j = l; j < l + h; ++j)
                col.Heads[j].Merged = true;
            qreal width = col.Width;
            int last = k;
            for (int kk = k + 1; kk < columns.size(); ++kk) {
                TxxGridCol &next = grid.Columns[columns[kk]];
                if (l >= next.Heads.size() || next.Heads[l].Caption != text || next.Heads[l].Merged)
                    break;
                for (int j = l; j < l + h && j < next.Heads.size(); ++j) {
                    if (next.Heads[j].Caption == text)
                        next.Heads[j].Merged = true;
                }
                width += next.Width;
                last = kk;
            }
            const QRectF cellRect(xs[k], position.y() + l * grid.FixHeight, width, h * grid.FixHeight);
            const QRectF inner(cellRect.x() + 4, cellRect.y() + 4, cellRect.width() - 6,
                               cellRect.height() - 6);
            m_recorder.fillRect(inner, templateColor(grid.FixColor));
            const int align = vLines ? 2 : col.Align;
            DrawCellText(text, inner, grid.Font1, align);
            m_recorder.setPen(templateColor(grid.LineColor), kGridPen);
            if (vLines)
                m_recorder.drawLine(cellRect.topRight(), cellRect.bottomRight());
            if (hLines)
                m_recorder.drawLine(cellRect.bottomLeft(), cellRect.bottomRight());
            for (int kk = k; kk <= last; ++kk) {
                exportCaptions[kk] = text;
                exportAligns[kk] = align;
            }
        }
    }
    const qreal bottom = position.y() + levels * grid.FixHeight;
    m_recorder.setPen(templateColor(grid.BorderColor), grid.BorderWidth + 1);
    if (vLines) {
        m_recorder.drawLine(QPointF(position.x(), position.y()), QPointF(position.x(), bottom));
        m_recorder.drawLine(QPointF(right, position.y()), QPointF(right, bottom));
    }
    if (hLines || grid.groupMarkerColumn() >= 0)
        m_recorder.drawLine(QPointF(position.x(), position.y()), QPointF(right, position.y()));
    if (grid.groupMarkerColumn() >= 0)
        m_recorder.drawLine(QPointF(position.x(), bottom), QPointF(right, bottom));
    if (m_export) {
        QList<int> widths;
        for (int i : columns)
            widths << grid.Columns[i].Width;
        m_export->captionRow(m_titles, exportCaptions, widths, levels * grid.FixHeight, grid.Font1,
                             exportAligns);
    }
}

bool TemplateRenderer::hasTotalsContent(const TxxGridCol &column, int which) const
{
    const bool right = which == 0 ? (column.PageType == 0 || column.PageType == 2)
                                  : (column.PageType == 1 || column.PageType == 2);
    return right
        && (!column.Totals[which].Text.isEmpty() || column.DataType == 1 || column.DataType == 2);
}

QString TemplateRenderer::totalsText(const TxxGrid &grid, const TxxGridCol &column, int which) const
{
    const TotalsCell &cell = column.Totals[which];
    switch (column.DataType) {
    case 1:
        return QString::number(cell.Count);
    case 2:
        return templateNumberText(cell.Sum);
    default:
        break;
    }
    if (!cell.Text.isEmpty() && cell.Text == column.Field)
        return EvalTotalExpr(grid, cell.Text, which);
    return cell.Text;
}

QString TemplateRenderer::EvalTotalExpr(const TxxGrid &grid, const QString &expression,
                                        int which) const
{
    QStringList items;
    const QString op = splitTemplateExpression(expression, &items);
    auto column = [&grid](const QString &item) -> const TxxGridCol * {
        const QString name = item.trimmed();
        for (const TxxGridCol &c : grid.Columns) {
            if (!c.Field.isEmpty() && c.Field.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        }
        return nullptr;
    };
    auto valueText = [&](const TxxGridCol &c) {
        const TotalsCell &cell = c.Totals[which];
        switch (c.DataType) {
        case 1:
            return QString::number(cell.Count);
        case 2:
            return templateNumberText(cell.Sum);
        default:
            return cell.Text;
        }
    };
    if (op.isEmpty())
        return expression; // a text of its own
    if (op == u"||"_s) {
        QString out;
        for (const QString &item : std::as_const(items)) {
            const TxxGridCol *c = column(item);
            out += c ? valueText(*c) : item;
        }
        return out;
    }
    double result = 0;
    bool first = true;
    if (op == u"*"_s)
        result = 1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TxxGridCol *c = column(items[i]);
        if (!c) {
            first = false;
            continue; // items that match no column are skipped
        }
        bool ok = false;
        const double v = valueText(*c).toDouble(&ok);
        if (op == u"+"_s) {
            result += ok ? v : 0;
        } else if (op == u"-"_s) {
            result = i == 0 ? (ok ? v : 0) : result - (ok ? v : 0);
        } else if (op == u"*"_s) {
            result = roundHalfEven2(result * (ok ? v : 0));
        } else {
            const double divisor = ok ? v : 1;
            if (i == 0 && first)
                result = ok ? v : 0;
            else if (divisor != 0)
                result = roundHalfEven2(result / divisor);
        }
        first = false;
    }
    return templateNumberText(roundHalfEven2(result));
}

qreal TemplateRenderer::drawTotalsRow(TxxGrid &grid, const QPointF &position, qreal top, int which,
                                      bool vLines, const QList<int> &columns)
{
    bool any = false;
    for (int i : columns)
        any = any || hasTotalsContent(grid.Columns[i], which);
    if (!any)
        return 0;
    const qreal height = grid.DetailHeight;
    qreal x = position.x();
    bool started = false;
    QStringList texts;
    for (int i : columns) {
        const TxxGridCol &c = grid.Columns[i];
        QString text;
        if (hasTotalsContent(c, which)) {
            text = totalsText(grid, c, which);
            DrawCellText(text, QRectF(x + 5, top, c.Width - 10, height), grid.Font2, c.Align);
            m_recorder.setPen(templateColor(grid.LineColor), kGridPen);
            if (vLines && !started)
                m_recorder.drawLine(QPointF(x, top), QPointF(x, top + height));
            started = true;
        }
        if (vLines && started) {
            m_recorder.setPen(templateColor(grid.LineColor), kGridPen);
            m_recorder.drawLine(QPointF(x + c.Width, top), QPointF(x + c.Width, top + height));
        }
        texts << text;
        x += c.Width;
    }
    if (m_export)
        m_export->row(texts);
    return height;
}

void TemplateRenderer::DrawGridRows(TxxGrid &grid, const QPointF &position, bool allItems)
{
    TemplateQuery &rows = *m_tpl.GridQuery;
    const QList<int> columns = shownColumns(grid, allItems);
    const bool vLines = grid.PrintVLine || allItems;
    const bool hLines = grid.PrintHLine || allItems;
    const qreal limit = position.y() + grid.Height;
    const qreal rowsTop = position.y()
        + ((grid.PrintHeader || allItems) ? grid.levels() * grid.FixHeight : 0);
    qreal left = position.x();
    qreal right = left;
    for (int i : columns)
        right += grid.Columns[i].Width;
    const int marker = grid.groupMarkerColumn();
    auto groupValue = [&]() {
        return marker < 0 || rows.eof() ? QString() : m_tpl.CellText(grid.Columns[marker]);
    };
    auto innerPen = [&] { m_recorder.setPen(templateColor(grid.LineColor), kGridPen); };
    auto borderPen = [&] { m_recorder.setPen(templateColor(grid.BorderColor), grid.BorderWidth + 1); };
    auto rule = [&](qreal y) {
        innerPen();
        m_recorder.drawLine(QPointF(left, y), QPointF(right, y));
    };
    auto ruleDue = [&](int count) { return grid.Interval == 0 || count % grid.Interval == 0; };

    qreal top = rowsTop;
    int onPage = 0;
    m_recorder.setFont(templateFont(grid.Font2, grid.Font2.size));
    while (!rows.eof()) {
        m_recorder.setFont(templateFont(grid.Font2, grid.Font2.size));
        qreal height = grid.DetailHeight;
        QStringList texts;
        for (int i : columns) {
            const QString text = m_tpl.CellText(grid.Columns[i]);
            texts << text;
            height = GrowRowHeight(text, grid.Columns[i].Width - 10, height);
        }
        const QString group = groupValue();
        qreal x = left;
        for (int k = 0; k < columns.size(); ++k) {
            TxxGridCol &c = grid.Columns[columns[k]];
            DrawCellText(texts[k], QRectF(x + 5, top, c.Width - 10, height), grid.Font2, c.Align);
            if (c.DataType == 1) {
                ++c.Totals[0].Count;
                ++c.Totals[1].Count;
            } else if (c.DataType == 2) {
                bool ok = false;
                const double v = texts[k].trimmed().toDouble(&ok);
                c.Totals[0].Sum += ok ? v : 0;
                c.Totals[1].Sum += ok ? v : 0;
            }
            if (vLines) {
                innerPen();
                m_recorder.drawLine(QPointF(x + c.Width, top), QPointF(x + c.Width, top + height));
            }
            x += c.Width;
        }
        if (m_export)
            m_export->row(texts);
        rows.next();
        top += height;
        ++onPage;
        if (marker >= 0 && groupValue() != group) {
            borderPen();
            m_recorder.drawLine(QPointF(left, top), QPointF(right, top));
        }
        if (hLines && ruleDue(onPage))
            rule(top);

        const bool full = limit - top < grid.DetailHeight;
        if (rows.eof() || (grid.HasPageTotals && full)) {
            if (grid.FillAll && rows.eof()) {
                const int fillers = std::max(0, int((limit - top) / grid.DetailHeight));
                for (int n = 0; n < fillers; ++n) {
                    qreal fx = left;
                    for (int i : columns) {
                        fx += grid.Columns[i].Width;
                        if (vLines) {
                            innerPen();
                            m_recorder.drawLine(QPointF(fx, top), QPointF(fx, top + grid.DetailHeight));
                        }
                    }
                    top += grid.DetailHeight;
                    if (hLines)
                        rule(top);
                }
            }
            const qreal h = drawTotalsRow(grid, position, top, 0, vLines, columns);
            if (h > 0) {
                top += h;
                ++onPage;
                if (hLines && ruleDue(onPage))
                    rule(top);
            }
            for (TxxGridCol &c : grid.Columns) {
                c.Totals[0].Count = 0;
                c.Totals[0].Sum = 0;
            }
        }
        if (rows.eof()) {
            top += drawTotalsRow(grid, position, top, 1, vLines, columns);
            for (TxxGridCol &c : grid.Columns) {
                c.Totals[1].Count = 0;
                c.Totals[1].Sum = 0;
            }
            break;
        }
        if (full)
            break;
    }
    borderPen();
    if (vLines) {
        m_recorder.drawLine(QPointF(left, rowsTop), QPointF(left, top));
        m_recorder.drawLine(QPointF(right, rowsTop), QPointF(right, top));
    }
    if (hLines || marker >= 0)
        m_recorder.drawLine(QPointF(left, top), QPointF(right, top));
    if (hLines && !(grid.PrintHeader || allItems))
        m_recorder.drawLine(QPointF(left, rowsTop), QPointF(right, rowsTop));
    if (m_export) {
        QList<int> aligns;
        for (int i : columns)
            aligns << grid.Columns[i].Align;
        QList<Ttitle> below;
        for (const Ttitle &t : std::as_const(m_titles)) {
            if (!t.AboveGrid)
                below << t;
        }
        m_export->endPage(aligns, grid.Font2, grid.DetailHeight, below);
    }
}
