/*
 * Records drawing calls as page items and measures texts in the units the drawing uses. Each draw
 * call copies its arguments and the current font, colour or pen into an item, which add() appends
 * to the current page; a later change of font or pen leaves recorded items as they are. newPage()
 * has to come before the first drawing. Measuring runs at a fixed resolution and is converted by
 * unitsPerInch / kMeasuringDpi, and takeDocument() hands the pages over at the end.
 */
#include "printing/RecordedPages.h"

#include "printing/PrintFonts.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr qreal kMeasuringDpi = 1200.0;

// The paint device fonts are measured on.
const QImage &measuringDevice()
{
    // One pixel is enough, since only the resolution of the image matters to the font metrics.
    // QImage keeps it in dots per metre: 1200 / 0.0254 is 47244.09, rounded to 47244.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(std::lround(kMeasuringDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace

qreal measuringDpi()
{
    return kMeasuringDpi;
}

QStringList RecordedPage::texts() const
{
    QStringList out;
    for (const PageItem &item : items) {
        if (item.kind == PageItem::Kind::Text)
            out << item.text;
    }
    return out;
}

QList<PageItem> RecordedPage::textItems() const
{
    QList<PageItem> out;
    for (const PageItem &item : items) {
        if (item.kind == PageItem::Kind::Text)
            out << item;
    }
    return out;
}

QStringList RecordedDocument::texts() const
{
    QStringList out;
    for (const RecordedPage &page : pages)
        out << page.texts();
    return out;
}

PageRecorder::PageRecorder(qreal unitsPerInch) : m_font(PrintFont({}, 9))
{
    m_doc.unitsPerInch = unitsPerInch;
}

// The page goes to the end of the document even when an earlier page is the current one.
void PageRecorder::newPage(const QSizeF &size)
{
    RecordedPage page;
    page.size = size;
    m_doc.pages << page;
    m_current = m_doc.pageCount() - 1;
}

// Lets drawing return to a page already recorded. An index outside the document is ignored and the
// current page stays.
void PageRecorder::setCurrentPage(int index)
{
    if (index >= 0 && index < m_doc.pageCount())
        m_current = index;
}

QSizeF PageRecorder::pageSize() const
{
    return m_current >= 0 ? m_doc.pages[m_current].size : QSizeF();
}

void PageRecorder::setPen(const QColor &color, qreal width)
{
    m_penColor = color;
    m_penWidth = width;
}

void PageRecorder::add(PageItem item)
{
    // Drawing before the first page starts one of the size of the last paper, as a
    // canvas does; without one nothing can be placed.
    if (m_current < 0)
        return;
    m_doc.pages[m_current].items << std::move(item);
}

void PageRecorder::drawText(const QRectF &rect, const QString &text, int flags)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = rect;
    item.text = text;
    item.font = m_font;
    item.color = m_textColor;
    item.flags = flags;
    add(std::move(item));
}

void PageRecorder::drawLine(const QPointF &from, const QPointF &to)
{
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.line = QLineF(from, to);
    item.color = m_penColor;
    item.penWidth = m_penWidth;
    add(std::move(item));
}

void PageRecorder::drawRect(const QRectF &rect)
{
    PageItem item;
    item.kind = PageItem::Kind::Rect;
    item.rect = rect;
    item.color = m_penColor;
    item.penWidth = m_penWidth;
    add(std::move(item));
}

void PageRecorder::fillRect(const QRectF &rect, const QColor &color)
{
    PageItem item;
    item.kind = PageItem::Kind::Fill;
    item.rect = rect;
    item.color = color;
    add(std::move(item));
}

void PageRecorder::drawImage(const QRectF &rect, const QImage &image)
{
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.rect = rect;
    // QImage shares its pixels between copies, so recording one picture on many pages does not
    // multiply its memory.
    item.image = image;
    add(std::move(item));
}

qreal PageRecorder::textWidth(const QString &text) const
{
    const QFontMetricsF fm(m_font, &measuringDevice());
    // Pixels become units through inches: 600 pixels at 1200 to the inch are half an inch, which
    // is 127 units at 254 to the inch.
    return fm.horizontalAdvance(text) * unitsPerInch() / kMeasuringDpi;
}

qreal PageRecorder::lineHeight() const
{
    const QFontMetricsF fm(m_font, &measuringDevice());
    return fm.height() * unitsPerInch() / kMeasuringDpi;
}

int PageRecorder::wrappedLineCount(const QString &text, qreal width) const
{
    if (text.isEmpty())
        return 1;
    // The reverse conversion, units to pixels. At least one pixel keeps the line width positive
    // when the caller passes a width of zero or less.
    const qreal widthPx = std::max<qreal>(1, width * kMeasuringDpi / unitsPerInch());
    // A line break in the text starts a line, as the painter draws it.
    QString flat = text;
    // QTextLayout does not break lines at '\n', only at the Unicode line separator. Both are one
    // character, so positions in the text stay the same.
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flat, m_font, &measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it has to be set before the next
        // createLine(), which returns an invalid line once the text is used up.
        line.setLineWidth(widthPx);
        ++lines;
    }
    layout.endLayout();
    return std::max(1, lines);
}

qreal PageRecorder::wrappedHeight(const QString &text, qreal width) const
{
    return wrappedLineCount(text, width) * lineHeight();
}

QString PageRecorder::elidedText(const QString &text, qreal width) const
{
    const QFontMetricsF fm(m_font, &measuringDevice());
    return fm.elidedText(text, Qt::ElideRight, width * kMeasuringDpi / unitsPerInch());
}

QFont PageRecorder::fontFitting(const QString &text, qreal width, qreal smallestPoints) const
{
    QFont f = m_font;
    qreal points = f.pointSizeF();
    // The lambda holds f by reference and so measures each smaller size the loop sets. From 9
    // points with a smallest size of 7.7 the steps are 8.5, 8 and 7.7; at the smallest size the
    // font is returned even if the text is still too wide.
    const auto wide = [&] { return QFontMetricsF(f, &measuringDevice()).horizontalAdvance(text)
                                       * unitsPerInch() / kMeasuringDpi
                                   > width; };
    while (points > smallestPoints && wide()) {
        points = std::max(smallestPoints, points - 0.5);
        f.setPointSizeF(points);
    }
    return f;
}

// At least one digit is required: "1,250.00" and "-3" are figures, while "-", an empty text and
// "12kg" are not.
bool IsFigureText(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (c != u'.' && c != u'-' && c != u'+' && c != u',' && !c.isSpace())
            return false;
    }
    return digit;
}

QString PageRecorder::textKeepingEnd(const QString &text, const QSizeF &box, bool wrap) const
{
    const QFontMetricsF fm(m_font, &measuringDevice());
    const qreal widthPx = std::max<qreal>(1, box.width() * kMeasuringDpi / unitsPerInch());
    QString flat = text;
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flat, m_font, &measuringDevice());
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    bool tooWide = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthPx);
        // Without wrapping a line can run past the width it was given, which the number of lines
        // alone would not show. Half a pixel of tolerance absorbs rounding.
        tooWide = tooWide || line.naturalTextWidth() > widthPx + 0.5;
        QString part = flat.mid(line.textStart(), line.textLength());
        // A line's text includes the separator that ended it. Left in place, it would break the
        // line again once the parts are joined below.
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back() == u' '))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    // Only whole lines count: a box 100 units high with lines of 30 fits 3. A box lower than one
    // line still gets one, and unwrapped text has just one whatever the height.
    const int fit = wrap ? std::max(1, int((box.height() + 0.5) / lineHeight())) : 1;
    if (lines.size() <= fit && !tooWide)
        return text;
    if (fit == 1)
        return fm.elidedText(lines.join(QString()), Qt::ElideMiddle, widthPx);
    QStringList kept = lines.mid(0, fit - 1);
    kept << fm.elidedText(lines.mid(fit - 1).join(QString()), Qt::ElideLeft, widthPx);
    return kept.join(u'\n');
}

RecordedDocument PageRecorder::takeDocument()
{
    RecordedDocument doc = std::move(m_doc);
    // A moved-from document has no dependable content, so a new one takes its place with the same
    // units. The current page goes back to -1, as its index would point at pages that are gone;
    // font, colours and pen carry over to the next document.
    m_doc = RecordedDocument();
    m_doc.unitsPerInch = doc.unitsPerInch;
    m_current = -1;
    return doc;
}
