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

void PageRecorder::newPage(const QSizeF &size)
{
    RecordedPage page;
    page.size = size;
    m_doc.pages << page;
    m_current = m_doc.pageCount() - 1;
}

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
    item.image = image;
    add(std::move(item));
}

qreal PageRecorder::textWidth(const QString &text) const
{
    const QFontMetricsF fm(m_font, &measuringDevice());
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
    const qreal widthPx = std::max<qreal>(1, width * kMeasuringDpi / unitsPerInch());
    QTextLayout layout(text, m_font, &measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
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

RecordedDocument PageRecorder::takeDocument()
{
    RecordedDocument doc = std::move(m_doc);
    m_doc = RecordedDocument();
    m_doc.unitsPerInch = doc.unitsPerInch;
    m_current = -1;
    return doc;
}
