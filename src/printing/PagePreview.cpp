/*
 * Shows a recorded document as a list of thumbnails beside one large page picture. The current
 * page, counted from 1 with 0 for no document, and the zoom mode are the shared state; a change to
 * either ends in updatePageView, which renders the page again at the resulting resolution. Page
 * changes from the list, the wheel or a caller meet in setCurrentPage, which keeps list and
 * picture in step and emits currentPageChanged. Thumbnails are drawn on demand by the list's
 * delegate, which reads the same document.
 */
#include "printing/PagePreview.h"

#include "printing/PageReplay.h"

#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Shows one page picture with a thin shadow on grey.
class PageView : public QWidget
{
public:
    // No automatic background is needed, as paintEvent fills the whole widget itself.
    explicit PageView(QWidget *parent) : QWidget(parent) { setAutoFillBackground(false); }

    void setImage(const QImage &image)
    {
        m_image = image;
        // The scroll area takes its scrolling range from this size, so the widget must follow each
        // picture: 600 by 800 pixels become 624 by 824 with the margins.
        resize(m_image.size() + QSize(2 * kMargin, 2 * kMargin));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        if (m_image.isNull())
            return;
        // Drawn before the picture, which covers all of it but a strip of 3 pixels at the right
        // and bottom.
        p.fillRect(QRect(QPoint(kMargin + 3, kMargin + 3), m_image.size()), QColor(60, 60, 60));
        p.drawImage(QPoint(kMargin, kMargin), m_image);
    }

private:
    static constexpr int kMargin = 12;
    QImage m_image;
};

// Draws a page's thumbnail when its row is first painted, and keeps it: a document of
// hundreds of pages opens without drawing every page small.
class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    ThumbnailDelegate(const RecordedDocument &doc, QListWidget *list)
        : QStyledItemDelegate(list), m_doc(doc), m_list(list)
    {
    }

    // The pictures are kept by page number alone, so they must go when the document changes, or
    // the new one would show the old one's pages.
    void clear() { m_icons.clear(); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = m_list->iconSize();
        // Qt asks for this option for size hints as well as for painting, so each row measured
        // would have its page drawn. The uniform row height set in PagePreview avoids that.
        option->icon = icon(index.row());
    }

private:
    QIcon icon(int page) const
    {
        if (page < 0 || page >= m_doc.pageCount())
            return {};
        auto it = m_icons.constFind(page);
        if (it == m_icons.cend()) {
            // Drawn larger and scaled down, so that small print greys out instead of
            // turning into blots.
            const QSizeF size = m_doc.pages[page].size;
            // The resolution that makes the picture about 440 pixels high, four times the icon: a
            // page of 11 inches is drawn at 40 dpi. The lower bound of 1 keeps a page without
            // height from dividing by zero.
            const qreal inches = std::max<qreal>(1, size.height()) / m_doc.unitsPerInch;
            const QImage image = renderPageImage(m_doc, page, 440.0 / inches)
                                     .scaled(m_list->iconSize(), Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
            it = m_icons.insert(page, QIcon(QPixmap::fromImage(image)));
        }
        return it.value();
    }

    // Refers to the preview's own document, so a document assigned there is seen here without
    // being passed on.
    const RecordedDocument &m_doc;
    QListWidget *m_list;
    // Mutable because the pictures are added while painting, through const methods.
    mutable QHash<int, QIcon> m_icons;
};

PagePreview::PagePreview(QWidget *parent)
    : QWidget(parent),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_thumbs(new QListWidget(m_splitter)),
      m_scroll(new QScrollArea(m_splitter)),
      m_view(new PageView(m_scroll))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    m_thumbs->setObjectName(u"ThumbnailPreview1"_s);
    m_thumbs->setViewMode(QListView::ListMode);
    m_thumbs->setIconSize(QSize(80, 110));
    m_thumbs->setMinimumWidth(110);
    m_thumbs->setSpacing(4);
    // Every row as high as the first: the list never asks the others for their size.
    m_thumbs->setUniformItemSizes(true);
    // The list does not take ownership of a delegate set on it; this one is deleted with the list
    // because the list is its parent.
    m_thumbnailDelegate = new ThumbnailDelegate(m_doc, m_thumbs);
    m_thumbs->setItemDelegate(m_thumbnailDelegate);
    m_scroll->setObjectName(u"PrintPreview"_s);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    m_splitter->addWidget(m_thumbs);
    m_splitter->addWidget(m_scroll);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({113, 900});
    // The filter sees the viewport's wheel events before the scroll area does, and its size
    // changes, such as those from dragging the splitter, which leave this widget's own size alone.
    m_scroll->viewport()->installEventFilter(this);
    // Rows count from 0 and pages from 1; row -1 means that no row is current.
    connect(m_thumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            setCurrentPage(row + 1);
    });
}

PagePreview::~PagePreview() = default;

void PagePreview::setDocument(const RecordedDocument &doc)
{
    m_doc = doc;
    m_current = m_doc.isEmpty() ? 0 : 1;
    fillThumbnails();
    updatePageView();
    Q_EMIT currentPageChanged(m_current);
}

void PagePreview::fillThumbnails()
{
    // Clearing and selecting would otherwise report row changes to setCurrentPage; setDocument
    // draws the page and announces it once afterwards.
    const QSignalBlocker block(m_thumbs);
    m_thumbs->clear();
    m_thumbnailDelegate->clear();
    // The pictures are drawn as the rows come into view (ThumbnailDelegate).
    for (int i = 0; i < m_doc.pageCount(); ++i) {
        auto *item = new QListWidgetItem(QString::number(i + 1), m_thumbs);
        item->setTextAlignment(Qt::AlignCenter);
    }
    if (m_current > 0)
        m_thumbs->setCurrentRow(m_current - 1);
}

void PagePreview::setCurrentPage(int page)
{
    if (m_doc.isEmpty())
        return;
    // A page out of range goes to the nearest one: in a document of 5 pages, 0 becomes 1 and 99
    // becomes 5.
    page = std::clamp(page, 1, m_doc.pageCount());
    if (page == m_current)
        return;
    m_current = page;
    {
        // The row may be moved by code here, so the list stays silent and the change is not
        // reported back.
        const QSignalBlocker block(m_thumbs);
        m_thumbs->setCurrentRow(page - 1);
    }
    updatePageView();
    Q_EMIT currentPageChanged(m_current);
}

qreal PagePreview::screenDpi() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}

int PagePreview::zoomPercent() const
{
    if (m_zoom == Zoom::Percent || m_doc.isEmpty() || m_current <= 0)
        return m_percent;
    const QSizeF size = m_doc.pages[m_current - 1].size;
    const qreal pageW = std::max<qreal>(1, size.width()) / m_doc.unitsPerInch * screenDpi();
    const qreal pageH = std::max<qreal>(1, size.height()) / m_doc.unitsPerInch * screenDpi();
    // Leaves room for PageView's margins, 12 pixels on each side, and 6 pixels more.
    const QSize area = m_scroll->viewport()->size() - QSize(30, 30);
    const qreal byWidth = area.width() / pageW;
    const qreal byHeight = area.height() / pageH;
    qreal f = 1;
    switch (m_zoom) {
    case Zoom::WholePage:
        f = std::min(byWidth, byHeight);
        break;
    case Zoom::PageWidth:
        f = byWidth;
        break;
    case Zoom::PageHeight:
        f = byHeight;
        break;
    case Zoom::Percent:
        break;
    }
    // A page of 816 by 1056 pixels in an area of 816 by 528 gives 100 for the page width and 50
    // for the whole page. The fraction is cut off, not rounded, so that the page does not outgrow
    // the area; below 5 percent it stops shrinking.
    return std::max(5, int(f * 100));
}

void PagePreview::setZoom(Zoom mode, int percent)
{
    m_zoom = mode;
    // The fitting modes ignore the percent passed and leave the last one stored.
    if (mode == Zoom::Percent)
        m_percent = std::clamp(percent, 5, 800);
    updatePageView();
}

void PagePreview::updatePageView()
{
    if (m_doc.isEmpty() || m_current <= 0) {
        m_view->setImage({});
        return;
    }
    // Zoom is applied as resolution, so the page is drawn anew and not stretched: 150 percent on a
    // 96 dpi screen renders at 144 dpi.
    const qreal dpi = screenDpi() * zoomPercent() / 100.0;
    m_view->setImage(renderPageImage(m_doc, m_current - 1, dpi));
}

void PagePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_zoom != Zoom::Percent)
        updatePageView();
}

bool PagePreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport()) {
        if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                const int step = wheel->angleDelta().y() > 0 ? 10 : -10;
                // Steps from the zoom now shown, so a page fitted at 50 percent goes to 60. This
                // must come before the mode changes, since zoomPercent would then return the
                // stored percent instead.
                m_percent = std::clamp(zoomPercent() + step, 5, 800);
                m_zoom = Zoom::Percent;
                updatePageView();
                Q_EMIT zoomChangedByUser();
                return true;
            }
            // Scrolling past the end of a page turns it.
            QScrollBar *bar = m_scroll->verticalScrollBar();
            // A page that fits has a scroll range of 0 and is at its top and bottom at once, so
            // the wheel turns it straight away in either direction.
            if (wheel->angleDelta().y() < 0 && bar->value() == bar->maximum()
                && m_current < pageCount()) {
                setCurrentPage(m_current + 1);
                bar->setValue(0);
                return true;
            }
            if (wheel->angleDelta().y() > 0 && bar->value() == 0 && m_current > 1) {
                setCurrentPage(m_current - 1);
                // The maximum is read after the page has changed, so that it is the new page's:
                // going back lands at its bottom, where reading upwards continues.
                bar->setValue(bar->maximum());
                return true;
            }
        } else if (event->type() == QEvent::Resize && m_zoom != Zoom::Percent) {
            updatePageView();
        }
    }
    return QWidget::eventFilter(watched, event);
}
