/*
 * Shows a sheet in a table view and lays a second table view over its top for the fixed rows. Both
 * views share one model and one selection, and both get the same sizes and spans from
 * applySizes(). The overlay hides the rows that are not fixed, follows the main view's horizontal
 * scrolling and is placed anew whenever the main view's geometry changes. The delegate adds the
 * cell borders, which the model delivers as bits.
 */
#include "printing/SheetView.h"

#include "printing/PrintSheet.h"
#include "printing/SheetModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

// Draws a cell as the model describes it, then its borders.
class SheetDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model first; the changes below would be
        // overwritten if they came before it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(SheetModel::WrapRole).toBool())
            option->features |= QStyleOptionViewItem::WrapText;
        else
            option->features &= ~QStyleOptionViewItem::WrapText;
        // A text that is too long is cut at the cell's edge instead of ending in dots.
        option->textElideMode = Qt::ElideNone;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base class paints background and text first, so the borders end up on top of them.
        QStyledItemDelegate::paint(painter, option, index);
        const int borders = index.data(SheetModel::BordersRole).toInt();
        if (!borders)
            return;
        painter->save();
        painter->setPen(QPen(Qt::black, 1));
        const QRect r = option.rect;
        if (borders & 1)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (borders & 2)
            painter->drawLine(r.topLeft(), r.topRight());
        if (borders & 4)
            painter->drawLine(r.topRight(), r.bottomRight());
        if (borders & 8)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

void prepareView(QTableView *view)
{
    view->setShowGrid(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setWordWrap(true);
    // With the style's usual minimum, columns of width 0 and narrow ones at a small zoom would
    // come out wider than the sheet asks for.
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setMinimumSectionSize(0);
    // A view does not own its delegate; the parent given here is what deletes it.
    view->setItemDelegate(new SheetDelegate(view));
}

} // namespace

SheetView::SheetView(QWidget *parent) : QTableView(parent)
{
    prepareView(this);
    m_frozen = new QTableView(this);
    prepareView(m_frozen);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->horizontalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->hide();
    // Keeps the overlay in front of the main view's cells.
    viewport()->stackUnder(m_frozen);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged,
            m_frozen->horizontalScrollBar(), &QScrollBar::setValue);
}

SheetView::~SheetView() = default;

void SheetView::setSheet(PrintSheet *sheet)
{
    m_sheet = sheet;
    delete m_model;
    m_model = new SheetModel(sheet, this);
    setModel(m_model);
    m_frozen->setModel(m_model);
    // Setting a model gives a view a new selection model, so the shared one is handed over after
    // both views have the model.
    m_frozen->setSelectionModel(selectionModel());
    reload();
}

void SheetView::applySizes(QTableView *view)
{
    const qreal zoom = m_percent / 100.0;
    for (int c = 1; c <= m_sheet->maxColumn(); ++c) {
        // Sizes are converted to pixels at 96 to the inch and then zoomed: a row of 300 twips is
        // 20 pixels high at 100 percent and 30 at 150.
        const int px = int(std::lround(m_sheet->columnWidth(c) / qreal(kWidthUnitsPerPixel) * zoom));
        view->setColumnWidth(c - 1, px);
    }
    for (int r = 1; r <= m_sheet->maxRow(); ++r) {
        const int px = int(std::lround(m_sheet->rowHeight(r) * 96.0 / kTwipsPerInch * zoom));
        view->setRowHeight(r - 1, px);
    }
    // Spans set earlier would otherwise stay behind when a range is no longer merged.
    view->clearSpans();
    for (const QRect &m : m_sheet->merges())
        view->setSpan(m.top() - 1, m.left() - 1, m.height(), m.width());
}

void SheetView::reload()
{
    if (!m_sheet)
        return;
    // The reset comes first so that both views know the new row and column counts before sizes are
    // set for them.
    m_model->reload();
    m_model->setZoom(m_percent / 100.0);
    applySizes(this);
    applySizes(m_frozen);
    const int fixed = std::min(m_sheet->fixedRows(), m_sheet->maxRow());
    // Goes over all rows, not just the fixed ones, since the number of fixed rows may have changed
    // since the last call.
    for (int r = 0; r < m_sheet->maxRow(); ++r)
        m_frozen->setRowHidden(r, r >= fixed);
    // Shown before it is placed, because placeFrozenView() does nothing for a hidden overlay.
    m_frozen->setVisible(fixed > 0);
    placeFrozenView();
}

void SheetView::refreshCells()
{
    if (m_model)
        m_model->cellsChanged();
}

void SheetView::setZoomPercent(int percent)
{
    // The pixel sizes depend on the zoom as well as the fonts, so the whole layout is redone.
    m_percent = std::clamp(percent, 10, 400);
    reload();
}

QList<QRect> SheetView::selectedRanges() const
{
    QList<QRect> out;
    if (!selectionModel())
        return out;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        out << QRect(QPoint(range.left() + 1, range.top() + 1),
                     QPoint(range.right() + 1, range.bottom() + 1));
    if (out.isEmpty() && currentIndex().isValid())
        out << QRect(currentIndex().column() + 1, currentIndex().row() + 1, 1, 1);
    return out;
}

void SheetView::placeFrozenView()
{
    if (!m_sheet || !m_frozen->isVisible())
        return;
    int height = 0;
    for (int r = 0; r < std::min(m_sheet->fixedRows(), m_sheet->maxRow()); ++r)
        height += rowHeight(r);
    // The row headers must be equally wide in both views, or the fixed rows would stand shifted
    // against the columns below.
    m_frozen->verticalHeader()->setFixedWidth(verticalHeader()->width());
    m_frozen->setGeometry(frameWidth(), frameWidth() + horizontalHeader()->height(),
                          viewport()->width() + verticalHeader()->width(), height);
}

void SheetView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozenView();
}

void SheetView::updateGeometries()
{
    // The base class may resize the headers here, and the overlay's position depends on them.
    QTableView::updateGeometries();
    placeFrozenView();
}

void SheetView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    m_frozen->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}
