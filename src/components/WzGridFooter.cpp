/*
 * Paints the footer cells from what the header and the model hold at that moment, keeping no copy
 * of widths or texts. Signals of either one merely schedule a repaint, and the paint asks both
 * again, so the order in which they change does not matter.
 */
#include "components/WzGridFooter.h"

#include "components/WzGridModel.h"

#include <QHeaderView>
#include <QPainter>

WzGridFooter::WzGridFooter(QHeaderView *header, WzGridModel *model, QWidget *parent)
    : QWidget(parent), m_header(header), m_model(model)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto repaint = [this] {
        update();
    };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    connect(model, &WzGridModel::footersChanged, this, repaint);
}

QSize WzGridFooter::sizeHint() const
{
    // Text height plus 8 pixels, so the row grows with the font: a 16-pixel line gives 24.
    return {100, fontMetrics().height() + 8};
}

void WzGridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        // The header sits over the same viewport the footer spans, so its viewport
        // positions are the footer's own.
        const QRect cell(m_header->sectionViewportPosition(logical), 0,
                         m_header->sectionSize(logical), height());
        if (cell.right() < 0 || cell.left() > width())
            continue;
        // The separator comes before the test for an empty text, so columns without a footer still
        // get their cell edge.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.right(), 0, cell.right(), height());
        const QString text = m_model->footerText(logical);
        if (text.isEmpty())
            continue;
        // The column decides left, centre or right; its vertical part is dropped because footer
        // texts are centred in height.
        const Qt::Alignment horizontal
            = m_model->column(logical).alignment & Qt::AlignHorizontal_Mask;
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(horizontal | Qt::AlignVCenter), text);
    }
}
