/*
 * A table view that shows a source model through WzGridModel and adds movable columns, fitted
 * widths, sort marks, a filter and a footer. A column has two numbers: the logical one indexes the
 * model, m_widths and m_designWidths, while the position is its place on screen; the header
 * converts between them. Widths follow the contents while m_fitToContents holds, and m_resizing
 * tells the grid's own resizing from the user's. When the model is reset or gains rows, the cursor
 * is restored and the columns are fitted again.
 */
#include "components/WzDataGrid.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/TDBgridEhAgent.h"
#include "components/TDbGridEhFilter.h"
#include "components/WzGridFooter.h"
#include "components/WzGridHeader.h"
#include "components/WzGridModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

WzDataGrid::WzDataGrid(QWidget *parent)
    : QTableView(parent), m_model(new WzGridModel(this)), m_header(new WzGridHeader(this))
{
    setHorizontalHeader(m_header);
    // The view creates its selection model here, so this has to come before the connection to
    // selectionModel() below.
    setModel(m_model);
    m_footer = new WzGridFooter(m_header, m_model, this);
    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(this);
    m_filter = new TDbGridEhFilter(this);
    m_filter->setDbGridEh(this);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSortingEnabled(false);
    // One row at a time unless a window asks for picking several.
    setSelectionMode(SingleSelection);

    connect(m_header, &QHeaderView::sectionClicked, this, &WzDataGrid::titleClicked);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a section resizes it to 0. Ignoring that keeps the column's real width in
        // m_widths for when it is shown again.
        if (size > 0 && logical < m_widths.size() && !m_header->isSectionHidden(logical)) {
            m_widths[logical] = size;
            // The user sized a column: from now on the widths are the user's.
            if (!m_resizing)
                m_fitToContents = false;
        }
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            qOverload<>(&QWidget::update));
    connect(m_model, &WzGridModel::footersChanged, this, [this] {
        const bool shown = m_footerVisible && m_model->hasFooter();
        // isHidden is compared rather than isVisible, which would also be false while the grid
        // itself is not on screen yet.
        if (shown != !m_footer->isHidden()) {
            m_footer->setVisible(shown);
            updateGeometries();
        }
    });
    // A new query or filter starts on the first row, in the column the cursor was in.
    connect(m_model, &QAbstractItemModel::modelReset, this, &WzDataGrid::restoreCurrentCell);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &WzDataGrid::restoreCurrentCell);
    connect(m_model, &QAbstractItemModel::modelReset, this, &WzDataGrid::fitColumnsToContents);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &WzDataGrid::fitColumnsToContents);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index leaves the remembered column alone, so restoreCurrentCell can
                // go back to it when rows return.
                if (current.isValid())
                    m_selectedLogical = current.column();
            });
    m_footer->setVisible(false);
}

WzDataGrid::~WzDataGrid() = default;

void WzDataGrid::setSourceModel(QAbstractItemModel *source)
{
    m_model->setSourceModel(source);
}

QAbstractItemModel *WzDataGrid::sourceModel() const
{
    return m_model->sourceModel();
}

void WzDataGrid::setColumns(const QList<WzGridColumn> &columns)
{
    m_model->setColumns(columns);
    m_widths.clear();
    m_designWidths.clear();
    m_fitToContents = true;
    const QScopedValueRollback ours(m_resizing, true);
    for (int logical = 0; logical < columns.size(); ++logical) {
        // Undoes earlier moves. Going from left to right, each column lands on the position equal
        // to its logical number, and those already placed stay where they are.
        m_header->moveSection(m_header->visualIndex(logical), logical);
        const int width = scaledWidth(columns[logical].width);
        m_widths << width;
        m_designWidths << width;
        m_header->setSectionHidden(logical, false);
        resizeLogical(logical, width);
        m_header->setSectionHidden(logical, !columns[logical].visible);
    }
    m_selectedLogical = -1;
    // The loop stops at the first visible column; with none visible the value stays -1 and
    // restoreCurrentCell takes the leftmost position.
    for (int logical = 0; logical < columns.size() && m_selectedLogical < 0; ++logical) {
        if (columns[logical].visible)
            m_selectedLogical = logical;
    }
    restoreCurrentCell();
    fitColumnsToContents();
    updateGeometries();
}

int WzDataGrid::scaledWidth(int designWidth) const
{
    // The design font: 9 points at 96 dpi, a Chinese character 12 pixels wide. Numbers
    // and dates that need more in a wider face get it from the fit to the contents.
    const QFontMetricsF fm(font());
    // Scales up but never down: where the character is 15 pixels wide, a design width of 80
    // becomes 100; where it is 11 wide, it stays 80.
    return qRound(designWidth * std::max(1.0, fm.horizontalAdvance(u"库"_s) / 12.0));
}

void WzDataGrid::resizeLogical(int logical, int width)
{
    // The rollback puts back the value it found, so when setColumns or setGridColumnVisible has
    // already set the flag, it is still true after this returns.
    const QScopedValueRollback ours(m_resizing, true);
    m_header->resizeSection(logical, width);
}

void WzDataGrid::fitColumnsToContents()
{
    // Fitting ends once the user drags a column or a stored layout is applied; setColumns turns it
    // on again.
    if (!m_fitToContents || m_model->columnCount() == 0)
        return;
    // Titles and the rows at hand (a long list is judged by its first rows), never
    // narrower than the design and never wider than a third of a wide screen.
    constexpr int kRowsLooked = 200;
    constexpr int kMostWidth = 520;
    const QFontMetrics cells(font());
    const QFontMetrics titles(m_header->font());
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    const int rows = std::min(m_model->rowCount(), kRowsLooked);
    for (int logical = 0; logical < m_model->columnCount(); ++logical) {
        if (logical >= m_designWidths.size() || m_header->isSectionHidden(logical))
            continue;
        // Only the lower part of a split caption is measured, so a long upper part does not widen
        // the column.
        int needed = titles.horizontalAdvance(splitCaption(m_model->column(logical).caption).lower);
        for (int r = 0; r < rows; ++r)
            needed = std::max(
                needed, cells.horizontalAdvance(m_model->index(r, logical).data().toString()));
        // The limit applies to the contents, not to the design width. With a padding of 16 and a
        // design width of 60, contents of 100 give 116 and contents of 600 give 520, while a
        // design width of 560 stays 560.
        const int width
            = std::max(m_designWidths[logical], std::min(needed + padding, kMostWidth));
        if (width != m_widths.value(logical)) {
            m_widths[logical] = width;
            resizeLogical(logical, width);
        }
    }
}

void WzDataGrid::restoreCurrentCell()
{
    // A valid cursor is left alone, so rows inserted later do not move it back to the top.
    if (currentIndex().isValid() || m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    int logical = m_selectedLogical;
    if (logical < 0 || logical >= m_model->columnCount())
        logical = logicalColumn(0);
    // In a grid where rows are picked one by one, the cursor's row is not yet picked.
    const bool picking = selectionMode() == MultiSelection || selectionMode() == ExtendedSelection;
    const QModelIndex first = m_model->index(0, logical);
    if (picking)
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    else
        setCurrentIndex(first);
}

int WzDataGrid::gridColumnCount() const
{
    return m_model->columnCount();
}

int WzDataGrid::logicalColumn(int position) const
{
    // The header answers -1 for a position outside the columns, which the methods below use as
    // their range check.
    return m_header->logicalIndex(position);
}

int WzDataGrid::columnPosition(int logical) const
{
    return m_header->visualIndex(logical);
}

QString WzDataGrid::columnFieldName(int position) const
{
    const int logical = logicalColumn(position);
    return logical < 0 ? QString() : m_model->column(logical).fieldName;
}

QString WzDataGrid::columnCaption(int position) const
{
    const int logical = logicalColumn(position);
    return logical < 0 ? QString() : m_model->column(logical).caption;
}

void WzDataGrid::setColumnCaption(int position, const QString &caption)
{
    const int logical = logicalColumn(position);
    if (logical >= 0)
        m_model->setCaption(logical, caption);
}

bool WzDataGrid::isGridColumnVisible(int position) const
{
    const int logical = logicalColumn(position);
    return logical >= 0 && !m_header->isSectionHidden(logical);
}

void WzDataGrid::setGridColumnVisible(int position, bool visible)
{
    const int logical = logicalColumn(position);
    if (logical < 0 || m_header->isSectionHidden(logical) == !visible)
        return;
    // Showing the section gives it back the size it had when hidden, and the resize
    // handler would take that for the width.
    const int width = m_widths.value(logical);
    const QScopedValueRollback ours(m_resizing, true);
    m_header->setSectionHidden(logical, !visible);
    if (visible && width > 0)
        resizeLogical(logical, width);
}

int WzDataGrid::gridColumnWidth(int position) const
{
    // value() turns the -1 of an unknown position into a width of 0.
    return m_widths.value(logicalColumn(position));
}

// A hidden column just records the width, and setGridColumnVisible applies it later. Because
// resizeLogical sets m_resizing, this does not count as the user's sizing: while fitting is on,
// the next fit may change the width again.
void WzDataGrid::setGridColumnWidth(int position, int width)
{
    const int logical = logicalColumn(position);
    if (logical < 0 || width <= 0)
        return;
    m_widths[logical] = width;
    if (!m_header->isSectionHidden(logical))
        resizeLogical(logical, width);
}

void WzDataGrid::moveGridColumn(int from, int to)
{
    if (from != to && from >= 0 && to >= 0 && from < gridColumnCount() && to < gridColumnCount())
        m_header->moveSection(from, to);
}

// Lists the columns from left to right with the logical number as id, which is what
// applyColumnStates needs to rebuild the order.
QList<GridColumnState> WzDataGrid::columnStates() const
{
    QList<GridColumnState> states;
    for (int position = 0; position < gridColumnCount(); ++position) {
        const int logical = logicalColumn(position);
        const WzGridColumn &c = m_model->column(logical);
        states << GridColumnState {logical, c.fieldName, c.caption, m_widths.value(logical),
                                   !m_header->isSectionHidden(logical)};
    }
    return states;
}

void WzDataGrid::applyColumnStates(const QList<GridColumnState> &states)
{
    // A stored layout is the user's: its widths stay as they were stored.
    m_fitToContents = false;
    // Positions are filled from the left, so with distinct ids a move does not disturb those
    // already filled. For stored ids 2, 0, 1 over the order 0, 1, 2, the first step moves column 2
    // to the front and the other two are then in place.
    for (int position = 0; position < states.size(); ++position) {
        const int logical = states[position].id;
        if (logical < 0 || logical >= gridColumnCount())
            continue;
        moveGridColumn(columnPosition(logical), position);
        // By now the column stands at this position, so position addresses the right one. The
        // width goes before the visibility, because showing a column applies the width recorded in
        // m_widths.
        setGridColumnWidth(position, states[position].width);
        setGridColumnVisible(position, states[position].visible);
    }
}

WzGridColumn WzDataGrid::gridColumn(int position) const
{
    const int logical = logicalColumn(position);
    return logical < 0 ? WzGridColumn() : m_model->column(logical);
}

void WzDataGrid::replaceGridColumn(int position, const WzGridColumn &column)
{
    const int logical = logicalColumn(position);
    if (logical < 0)
        return;
    // setColumns resets order, widths and visibility, so the present arrangement is taken first
    // and put back afterwards. The new column therefore gets the old one's width and visibility,
    // and fitting to the contents is off from here on.
    const QList<GridColumnState> states = columnStates();
    QList<WzGridColumn> columns = m_model->columns();
    columns[logical] = column;
    setColumns(columns);
    applyColumnStates(states);
}

int WzDataGrid::selectedGridColumn() const
{
    // The column of the current cell wins; the remembered one answers while there is no current
    // cell, as in an empty grid.
    const int logical = currentIndex().isValid() ? currentIndex().column() : m_selectedLogical;
    return logical < 0 ? -1 : columnPosition(logical);
}

void WzDataGrid::setSelectedGridColumn(int position)
{
    const int logical = logicalColumn(position);
    if (logical < 0)
        return;
    // Remembered even when there are no rows, so that restoreCurrentCell starts in this column
    // once rows arrive.
    m_selectedLogical = logical;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, logical));
}

void WzDataGrid::setSortMarkingEnabled(bool on)
{
    m_sortMarking = on;
}

QList<GridSortColumn> WzDataGrid::sortColumns() const
{
    QList<GridSortColumn> result;
    for (int logical : m_model->sortedColumns())
        result << GridSortColumn {m_model->column(logical).fieldName, m_model->sortMarker(logical)};
    return result;
}

void WzDataGrid::titleClicked(int logical)
{
    if (!m_sortMarking || logical < 0 || logical >= m_model->columnCount())
        return;
    // Repeated clicks on a title go round from no mark to Down, to Up and back to none.
    SortMarker next = SortMarker::Down;
    switch (m_model->sortMarker(logical)) {
    case SortMarker::None:
        next = SortMarker::Down;
        break;
    case SortMarker::Down:
        next = SortMarker::Up;
        break;
    case SortMarker::Up:
        next = SortMarker::None;
        break;
    }
    const bool keep = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    // The mark is set before ApplyGridSortOrder runs, since that is handed nothing but the grid.
    // Without m_sortQuery the click ends after the mark and the signal.
    m_model->setSortMarker(logical, next, keep);
    Q_EMIT sortMarkingChanged();
    if (!m_sortQuery)
        return;
    try {
        ApplyGridSortOrder(*this);
    } catch (const DbError &e) {
        // Handled here because a Qt slot must not let an exception escape into the signal delivery
        // that called it.
        ShowErrorDialog({}, e);
    }
}

void WzDataGrid::chooseColumns(const QString &windowName)
{
    m_agent->ShowColumnChooser();
    try {
        SaveGridLayout(*this, QString::fromUtf16(kGridLayoutSystem), windowName);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

bool WzDataGrid::filterByColumn()
{
    return m_filter->FilterByColumn();
}

void WzDataGrid::clearFilter()
{
    m_filter->ClearFilter();
}

void WzDataGrid::setFooterVisible(bool visible)
{
    // The wish is kept apart from the footer's actual state, so a footer asked for while the model
    // has none appears later through footersChanged.
    m_footerVisible = visible;
    m_footer->setVisible(visible && m_model->hasFooter());
    updateGeometries();
}

void WzDataGrid::setAlternateRowColours(bool on)
{
    m_model->setAlternateRowColours(on);
}

bool WzDataGrid::alternateRowColours() const
{
    return m_model->alternateRowColours();
}

void WzDataGrid::updateGeometries()
{
    // Has to run first: it sets the margins that make room for the titles, which are read below
    // and kept while only the bottom one changes.
    QTableView::updateGeometries();
    // The table gives the viewport the whole height below the titles; the footer takes
    // its row back from the bottom.
    const int footerHeight = m_footer && !m_footer->isHidden() ? m_footer->sizeHint().height() : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != footerHeight)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footerHeight);
    if (m_footer && footerHeight > 0) {
        const QRect area = viewport()->geometry();
        // QRect::bottom() is the last row inside the rectangle, so one more is the first row below
        // it: a viewport with top 24 and height 200 has bottom 223, and the footer starts at 224.
        m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), footerHeight);
    }
}
