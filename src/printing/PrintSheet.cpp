/*
 * Keeps a sheet as a sparse hash of cells beside its merges, sizes and defaults, and turns cell
 * texts into what their number formats show. Reads go through cell() and fall back to defaults
 * without creating anything; writes go through cellRef(), which creates the cell on first use.
 * Writing a cell does not move the used area, so the code that fills the sheet sets maxRow and
 * maxColumn itself.
 */
#include "printing/PrintSheet.h"

#include "components/GridColumn.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Assigning a fresh sheet also resets the default font and size, the used area, the fixed rows and
// the repeated rows, not just the cells.
void PrintSheet::clear()
{
    *this = PrintSheet();
}

const SheetCell *PrintSheet::cell(int row, int column) const
{
    const auto it = m_cells.constFind(key(row, column));
    return it == m_cells.cend() ? nullptr : &it.value();
}

// The reference points into the hash, and inserting another cell may move the entries. Don't hold
// it, or a pointer from cell(), across a call that can create a cell.
SheetCell &PrintSheet::cellRef(int row, int column)
{
    return m_cells[key(row, column)];
}

QString PrintSheet::text(int row, int column) const
{
    const SheetCell *c = cell(row, column);
    return c ? c->text : QString();
}

void PrintSheet::setText(int row, int column, const QString &text)
{
    cellRef(row, column).text = text;
}

CellFormat PrintSheet::format(int row, int column) const
{
    const SheetCell *c = cell(row, column);
    return c ? c->format : CellFormat();
}

// Lists positions row by row whether or not a cell is stored there; a range whose end lies before
// its start gives an empty list.
QList<QPair<int, int>> PrintSheet::cellsIn(const QRect &range) const
{
    QList<QPair<int, int>> out;
    for (int r = range.top(); r <= range.bottom(); ++r) {
        for (int c = range.left(); c <= range.right(); ++c)
            out.append({r, c});
    }
    return out;
}

void PrintSheet::merge(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // QPoint takes x before y, hence the column before the row. The width is last - first + 1, so
    // a single cell measures 1 by 1 and needs no merge.
    const QRect range(QPoint(firstColumn, firstRow), QPoint(lastColumn, lastRow));
    if (range.width() <= 1 && range.height() <= 1)
        return;
    // A new range replaces those it overlaps.
    m_merges.removeOverlapping(range);
    m_merges.add(range);
}

QRect PrintSheet::mergeAt(int row, int column) const
{
    return m_merges.at(row, column);
}

int PrintSheet::columnWidth(int column) const
{
    // Only columns given a width are in the map. A stored 0 is a width of its own and does not
    // fall back to the default.
    return m_widths.value(column, m_defaultColumnWidth);
}

void PrintSheet::setColumnWidth(int column, int width)
{
    m_widths[column] = std::max(0, width);
}

int PrintSheet::rowHeight(int row) const
{
    return m_heights.value(row, m_defaultRowHeight);
}

void PrintSheet::setRowHeight(int row, int twips)
{
    m_heights[row] = std::max(0, twips);
}

QString PrintSheet::fontNameOf(const CellFormat &f) const
{
    return f.fontName.isEmpty() ? m_defaultFont : f.fontName;
}

qreal PrintSheet::fontSizeOf(const CellFormat &f) const
{
    return f.fontSize > 0 ? f.fontSize : m_defaultFontSize;
}

void PrintSheet::setRepeatRows(int first, int last)
{
    m_repeatFirst = first;
    m_repeatLast = last;
}

// Borders live in the cell formats, so this creates each cell of the range that is not stored yet.
// None and All overwrite the four sides; Outside and Inside only add lines, so applying both, in
// either order, frames each cell fully.
void PrintSheet::setBorders(const QRect &range, Borders borders)
{
    for (int r = range.top(); r <= range.bottom(); ++r) {
        for (int c = range.left(); c <= range.right(); ++c) {
            CellFormat &f = cellRef(r, c).format;
            const bool top = r == range.top();
            const bool bottom = r == range.bottom();
            const bool left = c == range.left();
            const bool right = c == range.right();
            switch (borders) {
            case Borders::None:
                f.borderLeft = f.borderTop = f.borderRight = f.borderBottom = false;
                break;
            case Borders::All:
                f.borderLeft = f.borderTop = f.borderRight = f.borderBottom = true;
                break;
            case Borders::Outside:
                f.borderTop = f.borderTop || top;
                f.borderBottom = f.borderBottom || bottom;
                f.borderLeft = f.borderLeft || left;
                f.borderRight = f.borderRight || right;
                break;
            // An inner line is set from both of its sides: in a 2 by 2 range the top left cell
            // gains its bottom and right lines, and its neighbours gain the matching top and left
            // ones.
            case Borders::Inside:
                f.borderTop = f.borderTop || !top;
                f.borderBottom = f.borderBottom || !bottom;
                f.borderLeft = f.borderLeft || !left;
                f.borderRight = f.borderRight || !right;
                break;
            }
        }
    }
}

bool isSheetNumber(const QString &text)
{
    // One to fifteen digits may stand before the point, and a point needs digits on both sides:
    // "0.5" is a number, while ".5", "5.", "+5" and "1,000" are texts.
    static const QRegularExpression number(u"^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"_s);
    return number.match(text).hasMatch();
}

QString formattedCellText(const QString &text, SheetNumberFormat format)
{
    // Past this check the text matches the number pattern, which lets the percent case below move
    // characters without testing them.
    if (format == SheetNumberFormat::General || !isSheetNumber(text))
        return text;
    switch (format) {
    case SheetNumberFormat::Currency:
        return u"¥"_s + formatDecimalText(text, u"#,##0.00"_s);
    case SheetNumberFormat::Thousands:
        return formatDecimalText(text, u"#,##0.00"_s);
    case SheetNumberFormat::Percent: {
        // The decimal point moves two places without a binary number in between.
        QString digits = text;
        const bool negative = digits.startsWith(u'-');
        if (negative)
            digits.remove(0, 1);
        qsizetype point = digits.indexOf(u'.');
        if (point < 0) {
            point = digits.size();
            digits += u'.';
        }
        // The two added zeros make sure there are two digits to move: "3" becomes whole "300" with
        // no fraction left, "12.5" becomes whole "1250" and fraction "0".
        QString fraction = digits.mid(point + 1) + u"00"_s;
        QString whole = digits.left(point) + fraction.left(2);
        fraction = fraction.mid(2);
        QString shifted = whole + u'.' + (fraction.isEmpty() ? u"0"_s : fraction);
        // The move can leave zeros in front: "0.05" gives "005.00" and is cut to "5.00". The zero
        // right before the point stays, so "0.001" ends as "0.100".
        while (shifted.size() > 1 && shifted.startsWith(u'0') && shifted.at(1) != u'.')
            shifted.remove(0, 1);
        return formatDecimalText((negative ? u"-"_s : QString()) + shifted, u"0.00"_s) + u"%"_s;
    }
    case SheetNumberFormat::General:
        break;
    }
    return text;
}

QString cleanSheetName(const QString &title)
{
    QString name = title;
    static const QRegularExpression refused(u"[\\[\\]:*?/\\\\]"_s);
    // Refused characters go first, so blanks they leave at the ends are trimmed too. A title made
    // only of such characters gives an empty name.
    name.remove(refused);
    name = name.trimmed().left(31);
    return name;
}
