/*
 * Draws one page's part of a template grid into the recorder and, when m_export is set, copies the
 * same texts to the export sheet. DrawGridHeader draws the captions, and DrawGridRows draws detail
 * rows from the current row of GridQuery until the page is full or the rows end. The row cursor
 * and the totals in the grid's columns outlive a call, which is how a grid continues on the next
 * page. drawTotalsRow serves both kinds of totals, with index 0 for the page and 1 for the grand
 * total, and takes its texts from totalsText and EvalTotalExpr.
 */
#include "printing/TemplateRenderer.h"

#include "printing/TPrintTemplate.h"

using namespace Qt::StringLiterals;

// The grid of a template on one page: merged captions, rows that grow with their
// texts, group lines, rules, filler rows, page totals and the grand total.

namespace {
constexpr qreal kGridPen = 1;

// The decimals a number is written with ("120.50" has 2, "3" none).
int decimalsOf(const QString &number)
{
    const qsizetype point = number.indexOf(u'.');
    if (point < 0)
        return 0;
    int n = 0;
    for (qsizetype i = point + 1; i < number.size() && number[i].isDigit(); ++i)
        ++n;
    return n;
}
} // namespace

void TemplateRenderer::DrawGridHeader(TxxGrid &grid, const QPointF &position, bool allItems)
{
    // The Merged flags are stored in the grid and stay set after a header is drawn; without this
    // reset the next header would skip those heads and leave them blank.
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
            // Merges downwards first: equal captions directly below join this cell. Heads "Date",
            // "Date" give h = 2 and one cell of 2 x FixHeight.
            int h = 1;
            while (l + h < col.Heads.size() && col.Heads[l + h].Caption == text
                   && !col.Heads[l + h].Merged)
                ++h;
            for (int j = l; j < l + h; ++j)
                col.Heads[j].Merged = true;
            qreal width = col.Width;
            int last = k;
            // Then merges to the right while the neighbour has the same caption at level l. The
            // run stops at the first difference, so equal captions with another between them stay
            // two cells. Lower heads of a neighbour are marked just where their caption matches
            // too; the others are drawn later as cells of their own.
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
            // Captions are centred in a ruled grid; without vertical lines they follow the
            // column's alignment, so that they stand over their values.
            const int align = vLines ? 2 : col.Align;
            DrawCellText(text, inner, grid.Font1, align);
            m_recorder.setPen(templateColor(grid.LineColor), kGridPen);
            if (vLines)
                m_recorder.drawLine(cellRect.topRight(), cellRect.bottomRight());
            if (hLines)
                m_recorder.drawLine(cellRect.bottomLeft(), cellRect.bottomRight());
            // The sheet has one caption row, so a later cell over the same column replaces the
            // earlier text: a column with its own "Amount" above its own "Tax" is exported as
            // "Tax".
            for (int kk = k; kk <= last; ++kk) {
                exportCaptions[kk] = text;
                exportAligns[kk] = align;
            }
        }
    }
    const qreal bottom = position.y() + levels * grid.FixHeight;
    // The added 1 keeps the border visible when BorderWidth is 0.
    m_recorder.setPen(templateColor(grid.BorderColor), grid.BorderWidth + 1);
    if (vLines) {
        m_recorder.drawLine(QPointF(position.x(), position.y()), QPointF(position.x(), bottom));
        m_recorder.drawLine(QPointF(right, position.y()), QPointF(right, bottom));
    }
    // A grid with a group marker column gets its lines above and below the captions even when
    // horizontal rules are off.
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

// Whether the column has something to show in this totals row. Its PageType must allow the row;
// after that a count or sum qualifies even without a text, while a DataType 0 column needs one.
bool TemplateRenderer::hasTotalsContent(const TxxGridCol &column, int which) const
{
    const bool right = which == 0 ? (column.PageType == 0 || column.PageType == 2)
                                  : (column.PageType == 1 || column.PageType == 2);
    return right
        && (!column.Totals[which].Text.isEmpty() || column.DataType == 1 || column.DataType == 2);
}

// The text is evaluated as an expression just when it equals the column's Field; any other text is
// printed as it stands.
QString TemplateRenderer::totalsText(const TxxGrid &grid, const TxxGridCol &column, int which) const
{
    const TotalsCell &cell = column.Totals[which];
    switch (column.DataType) {
    case 1:
        return QString::number(cell.Count);
    case 2:
        // A sum is written with the decimals its cells were written with, so that a
        // column of amounts totals "167986.20", not "167986.2".
        return cell.Decimals > 0 ? QString::number(cell.Sum, 'f', cell.Decimals)
                                 : templateNumberText(cell.Sum);
    default:
        break;
    }
    if (!cell.Text.isEmpty() && cell.Text == column.Field)
        return EvalTotalExpr(grid, cell.Text, which);
    return cell.Text;
}

// Evaluates an expression over the totals of other columns, taken from the same totals row
// (which). splitTemplateExpression supplies one operator and its items, and the items are worked
// off from left to right. Columns are found by Field without regard to letter case, and the first
// match counts.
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
    // A DataType 0 column yields its raw Text, not the result of its own expression, so
    // expressions do not nest.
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
            // When joining, an item that names no column is kept as literal text, unlike in the
            // arithmetic below.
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
            // The first item is the starting value and the rest are taken from it: 10, 3 and 2
            // give 5. A value that is no number counts as 0.
            result = i == 0 ? (ok ? v : 0) : result - (ok ? v : 0);
        } else if (op == u"*"_s) {
            // Rounds after every factor, not just at the end, so the order of the items can affect
            // the result. A factor that is no number makes the product 0.
            result = roundHalfEven2(result * (ok ? v : 0));
        } else {
            // A later value that is no number divides by 1, and a zero divisor is passed over;
            // both keep the result finite. 10 and 4 give 2.5.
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

// Draws one totals row at top and returns the height used, or 0 when no shown column has content,
// in which case nothing is drawn or exported. The totals are left as they are; DrawGridRows clears
// them afterwards.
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
            // Vertical lines begin at the left edge of the first column with content, so the empty
            // columns before it stay open. From there on each column gets its right edge, empty or
            // not.
            if (vLines && !started)
                m_recorder.drawLine(QPointF(x, top), QPointF(x, top + height));
            started = true;
        }
        if (vLines && started) {
            m_recorder.setPen(templateColor(grid.LineColor), kGridPen);
            m_recorder.drawLine(QPointF(x + c.Width, top), QPointF(x + c.Width, top + height));
        }
        // Empty cells are added too, so that the exported texts stay under their captions.
        texts << text;
        x += c.Width;
    }
    if (m_export)
        m_export->row(texts);
    return height;
}

// Draws rows from the current one of GridQuery and leaves the cursor on the first row that did not
// fit, where the next call goes on. Page totals restart when they are drawn; grand totals run on
// until the last row. If the cursor is already at the end on entry, no rows, fillers or totals are
// drawn, just the frame.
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
    // Empty at the end of the rows, so the last group differs from what follows and gets its
    // closing line too, unless its own value is empty.
    auto groupValue = [&]() {
        return marker < 0 || rows.eof() ? QString() : m_tpl.CellText(grid.Columns[marker]);
    };
    auto innerPen = [&] { m_recorder.setPen(templateColor(grid.LineColor), kGridPen); };
    auto borderPen = [&] { m_recorder.setPen(templateColor(grid.BorderColor), grid.BorderWidth + 1); };
    auto rule = [&](qreal y) {
        innerPen();
        m_recorder.drawLine(QPointF(left, y), QPointF(right, y));
    };
    // An Interval of 3 puts a rule after rows 3, 6 and 9; 0 puts one after every row.
    auto ruleDue = [&](int count) { return grid.Interval == 0 || count % grid.Interval == 0; };

    // The totals rows a page owes below its rows must stand inside the grid's area too,
    // or they run into the texts the template places under the grid: a row goes to the
    // next page when it and the totals rows due after it do not fit.
    bool pageContent = false;
    bool grandContent = false;
    for (int i : columns) {
        pageContent = pageContent || hasTotalsContent(grid.Columns[i], 0);
        grandContent = grandContent || hasTotalsContent(grid.Columns[i], 1);
    }
    const qreal pageTotalsHeight = pageContent ? grid.DetailHeight : 0;
    const qreal grandTotalsHeight = grandContent ? grid.DetailHeight : 0;
    const qreal owedMidway = grid.HasPageTotals ? pageTotalsHeight : 0;
    // Page totals are drawn after the last row whether or not HasPageTotals is set, so their
    // height is reserved here in both cases.
    const qreal owedAtEnd = pageTotalsHeight + grandTotalsHeight;

    qreal top = rowsTop;
    int onPage = 0;
    auto pageTotals = [&] {
        const qreal h = drawTotalsRow(grid, position, top, 0, vLines, columns);
        if (h > 0) {
            top += h;
            ++onPage;
            if (hLines && ruleDue(onPage))
                rule(top);
        }
        // Clears count, sum and decimals but keeps Text, which comes from the template and is
        // needed again on the next page.
        for (TxxGridCol &c : grid.Columns)
            c.Totals[0] = TotalsCell {c.Totals[0].Text};
    };
    m_recorder.setFont(templateFont(grid.Font2, grid.Font2.size));
    while (!rows.eof()) {
        m_recorder.setFont(templateFont(grid.Font2, grid.Font2.size));
        qreal height = grid.DetailHeight;
        QStringList texts;
        for (int i : columns) {
            const QString text = m_tpl.CellText(grid.Columns[i]);
            texts << text;
            // The height found so far goes into the next call, so one height covers all cells of
            // the row.
            height = GrowRowHeight(text, grid.Columns[i].Width - 10, height);
        }
        const qreal owed = rows.hasNext() ? owedMidway : owedAtEnd;
        // With a limit of 1000, top at 900 and all heights 50, a middle row owing page totals just
        // fits: 900 + 50 + 50. The last row, owing both totals, needs 1050 and moves on. The first
        // row of a page is drawn even if it is too tall; otherwise the cursor would never advance.
        if (onPage > 0 && top + height + owed > limit) {
            // The page is full: its totals, and the row starts the next page.
            if (grid.HasPageTotals)
                pageTotals();
            break;
        }
        // Read before rows.next(), to be compared with the following row's value once the cursor
        // has moved.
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
                // Sums the text as printed, so the total agrees with the figures on paper.
                // "120.50" and "3" give 123.5 with Decimals 2, printed as "123.50". A text that
                // does not parse, such as "1,200", adds nothing.
                const QString cell = texts[k].trimmed();
                const double v = cell.toDouble(&ok);
                for (TotalsCell &t : c.Totals) {
                    t.Sum += ok ? v : 0;
                    if (ok)
                        t.Decimals = std::max(t.Decimals, decimalsOf(cell));
                }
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

        if (rows.eof()) {
            if (grid.FillAll) {
                // Whole empty rows that fit above the totals: limit 1000, top 700, 100 owed and a
                // DetailHeight of 60 leave 200, so 3 rows. An overlong first row can make the
                // space negative, hence the lower bound of 0.
                const int fillers
                    = std::max(0, int((limit - top - owedAtEnd) / grid.DetailHeight));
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
                    // Fillers are ruled one by one regardless of Interval, and they are not
                    // exported.
                    if (hLines)
                        rule(top);
                }
            }
            pageTotals();
            top += drawTotalsRow(grid, position, top, 1, vLines, columns);
            // Cleared after printing, so that the next set of rows drawn with this grid starts
            // from zero.
            for (TxxGridCol &c : grid.Columns)
                c.Totals[1] = TotalsCell {c.Totals[1].Text};
            break;
        }
    }
    // The frame comes last because its lower edge is known only now; it encloses fillers and
    // totals as well.
    borderPen();
    if (vLines) {
        m_recorder.drawLine(QPointF(left, rowsTop), QPointF(left, top));
        m_recorder.drawLine(QPointF(right, rowsTop), QPointF(right, top));
    }
    if (hLines || marker >= 0)
        m_recorder.drawLine(QPointF(left, top), QPointF(right, top));
    // With a header, the line above the rows is already there from the captions; without one it is
    // drawn here.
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
