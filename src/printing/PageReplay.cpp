/*
 * Replays recorded page items through a QPainter for three outputs: an image, a printer and a PDF.
 * All three share paintPage, which turns layout units into device dots as dpi / unitsPerInch, so
 * each caller passes the resolution its device really reports. Printing and PDF output also share
 * pageLayoutOf, which must be applied before the painter begins and again before each later page.
 * The image path has no page layout and sizes its pixels directly from the recorded page.
 */
#include "printing/PageReplay.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextOption>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAlignMask = int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);

// Wrapping and clipping are flags stored in the item beside the alignment bits; kAlignMask takes
// out just the alignment before it goes to Qt.
void paintText(QPainter &painter, const PageItem &item, const QRectF &rect)
{
    painter.setFont(item.font);
    painter.setPen(item.color);
    QTextOption option(Qt::Alignment(item.flags & kAlignMask));
    option.setWrapMode((item.flags & TextWrap) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                               : QTextOption::NoWrap);
    // The clip is intersected with one already set on the painter, and the save and restore keep
    // it from affecting the items that follow.
    if (item.flags & TextClip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(rect, item.text, option);
        painter.restore();
    } else {
        painter.drawText(rect, item.text, option);
    }
}

} // namespace

void paintPage(QPainter &painter, const RecordedPage &page, qreal unitsPerInch, qreal dpiX,
               qreal dpiY)
{
    // With 1440 units per inch on a 96 dpi device the factor is 1/15, so x = 1440 lands on dot 96.
    // Coordinates are multiplied here instead of scaling the painter, because a font sized in
    // points already follows the device's resolution and would be scaled twice.
    const qreal fx = dpiX / unitsPerInch;
    const qreal fy = dpiY / unitsPerInch;
    auto map = [&](const QRectF &r) {
        return QRectF(r.x() * fx, r.y() * fy, r.width() * fx, r.height() * fy);
    };
    auto pen = [&](const PageItem &item) {
        // The width follows the horizontal factor alone: 10 units of 1440 per inch are 0.67 dots
        // at 96 dpi and become 1, but 8.3 dots at 1200 dpi.
        QPen p(item.color);
        // A hairline of the layout stays visible on a coarse screen.
        p.setWidthF(std::max<qreal>(1.0, item.penWidth * fx));
        p.setCapStyle(Qt::SquareCap);
        return p;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Items are painted in recorded order and later ones cover earlier ones, so a fill has to be
    // recorded before the text that stands on it.
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            paintText(painter, item, map(item.rect));
            break;
        case PageItem::Kind::Line:
            painter.setPen(pen(item));
            painter.drawLine(QLineF(item.line.x1() * fx, item.line.y1() * fy,
                                    item.line.x2() * fx, item.line.y2() * fy));
            break;
        case PageItem::Kind::Rect:
            painter.setPen(pen(item));
            // Without this the outline would be filled with whatever brush the caller left on the
            // painter.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(map(item.rect));
            break;
        case PageItem::Kind::Fill:
            painter.fillRect(map(item.rect), item.color);
            break;
        case PageItem::Kind::Picture:
            painter.drawImage(map(item.rect), item.image);
            break;
        }
    }
    painter.restore();
}

QImage renderPageImage(const RecordedDocument &doc, int index, qreal dpi)
{
    // An index outside the document gives a null image.
    if (index < 0 || index >= doc.pageCount())
        return {};
    const RecordedPage &page = doc.pages[index];
    const qreal f = dpi / doc.unitsPerInch;
    // 11906 units at 1440 per inch and 96 dpi give 793.7, rounded to 794 pixels. At least one
    // pixel is kept each way, since a painter cannot begin on an empty image.
    const QSize px(std::max(1, int(std::lround(page.size.width() * f))),
                   std::max(1, int(std::lround(page.size.height() * f))));
    QImage image(px, QImage::Format_RGB32);
    // The image must carry the same resolution as the coordinates, or point-sized text would not
    // fit its rectangles; 96 dpi becomes 3780 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, doc.unitsPerInch, dpi, dpi);
    return image;
}

QPageLayout pageLayoutOf(const RecordedPage &page, qreal unitsPerInch)
{
    const qreal toMm = 25.4 / unitsPerInch;
    const qreal w = std::max<qreal>(1, page.size.width()) * toMm;
    const qreal h = std::max<qreal>(1, page.size.height()) * toMm;
    const bool landscape = w > h;
    // QPageSize describes the upright sheet and the orientation turns it, so 297 x 210 mm is
    // passed as 210 x 297 with Landscape. A square page counts as portrait.
    const QSizeF portrait = landscape ? QSizeF(h, w) : QSizeF(w, h);
    // The paper the print was laid out on: a size near a standard one (217 x 279.9 mm
    // lies within a few points of Letter) keeps its own measure rather than becoming it.
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool printPages(QPrinter &printer, const RecordedDocument &doc, int first, int last,
                const std::function<void(int pageNumber)> &progress,
                const std::function<bool()> &stop)
{
    // The range is cut to the pages that exist: -2 to 99 of five pages prints 0 to 4. An empty
    // document ends here with false.
    first = std::max(0, first);
    last = std::min(last, doc.pageCount() - 1);
    if (first > last)
        return false;
    // Full page puts the painter's origin at the paper's corner, where the recorded coordinates
    // start, and not at the printable area.
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    printer.setPageLayout(pageLayoutOf(doc.pages[first], doc.unitsPerInch));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const qreal dpi = printer.resolution();
    for (int i = first; i <= last; ++i) {
        // begin() has already opened the first page, so a new one is started only from the second
        // on, after its layout is set.
        if (i > first) {
            printer.setPageLayout(pageLayoutOf(doc.pages[i], doc.unitsPerInch));
            if (!printer.newPage())
                return false;
        }
        paintPage(painter, doc.pages[i], doc.unitsPerInch, dpi, dpi);
        if (progress)
            progress(i + 1);
        // stop is asked after the last page too, so a job can still be abandoned once all pages
        // are painted.
        if (stop && stop()) {
            printer.abort();
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool writePdf(const QString &path, const RecordedDocument &doc, QString *error)
{
    // Checked before the file is opened, because opening for writing would empty an existing file.
    if (doc.isEmpty()) {
        if (error)
            *error = u"没有可以输出的页面"_s;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setTitle(doc.title);
    writer.setCreator(u"库存物资管理子系统"_s);
    writer.setPageLayout(pageLayoutOf(doc.pages.first(), doc.unitsPerInch));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = u"无法写入PDF文件"_s;
        return false;
    }
    const qreal dpi = writer.resolution();
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayoutOf(doc.pages[i], doc.unitsPerInch));
            writer.newPage();
        }
        paintPage(painter, doc.pages[i], doc.unitsPerInch, dpi, dpi);
    }
    // Ending the painter completes the PDF and needs the file still open. The error is read after
    // close() so that a failed final flush is reported.
    painter.end();
    file.close();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
