#pragma once

#include "printing/RecordedPages.h"

#include <QImage>
#include <QWidget>

class QListWidget;
class QScrollArea;
class QSplitter;
class PageView;
class ThumbnailDelegate;

// The page area of every preview: thumbnails of the pages at the left, the current
// page at the chosen zoom on the right. Pages count from 1.
class PagePreview : public QWidget
{
    Q_OBJECT
public:
    enum class Zoom { WholePage, PageWidth, PageHeight, Percent };

    explicit PagePreview(QWidget *parent = nullptr);
    ~PagePreview() override;

    // The document is copied; the first page becomes current.
    void setDocument(const RecordedDocument &doc);
    const RecordedDocument &document() const { return m_doc; }
    int pageCount() const { return m_doc.pageCount(); }

    int currentPage() const { return m_current; }
    // Moved into 1 .. page count; nothing without pages.
    void setCurrentPage(int page);

    Zoom zoomMode() const { return m_zoom; }
    // The zoom in percent as it stands (worked out for the fitting modes).
    int zoomPercent() const;
    void setZoom(Zoom mode, int percent = 100);

    QListWidget *thumbnails() const { return m_thumbs; }
    QScrollArea *scrollArea() const { return m_scroll; }

Q_SIGNALS:
    void currentPageChanged(int page);
    // The zoom changed by the mouse wheel or keys, not through setZoom.
    void zoomChangedByUser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillThumbnails();
    void updatePageView();
    qreal screenDpi() const;

    RecordedDocument m_doc;
    int m_current = 0;
    Zoom m_zoom = Zoom::Percent;
    int m_percent = 100;
    QSplitter *m_splitter;
    QListWidget *m_thumbs;
    ThumbnailDelegate *m_thumbnailDelegate = nullptr;
    QScrollArea *m_scroll;
    PageView *m_view;
};
