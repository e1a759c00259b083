/*
 * Handles a previewed key before the grid or its cell editor acts on it. A Tab or Down that moves
 * first posts the pending edit and puts the focus back on the grid, then changes the current cell.
 * The return value tells the window that the key was dealt with here.
 */
#include "stocktake/CountGridKeys.h"

#include "components/GridRoutines.h"
#include "components/PendingEditDelegate.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"

namespace {

// The position of the last shown column of the grid; -1 when none is shown.
int lastShownColumn(const WzDataGrid &grid)
{
    for (int p = grid.gridColumnCount() - 1; p >= 0; --p)
        if (grid.isGridColumnVisible(p))
            return p;
    return -1;
}

} // namespace

bool CountGridEdgeKey(QWidget *window, QObject *sender, WzDataGrid &grid,
                      PendingEditDelegate *delegate, int &key, Qt::KeyboardModifiers shift)
{
    auto *widget = qobject_cast<QWidget *>(sender);
    if (!widget || (widget != &grid && !grid.isAncestorOf(widget)))
        return false;
    const QModelIndex current = grid.currentIndex();
    const int rows = grid.gridModel()->rowCount();
    const bool lastLine = current.isValid() && current.row() == rows - 1;
    const auto post = [&] {
        if (delegate)
            delegate->commitPendingEdit();
        grid.setFocus();
    };
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Shift+Tab can arrive as Backtab or as Tab with Shift; both go to GridTabNavigate with
        // Shift set.
        const bool back = key == Qt::Key_Backtab || shift.testFlag(Qt::ShiftModifier);
        if (!back && lastLine && grid.selectedGridColumn() == lastShownColumn(grid)) {
            key = 0;
            return true;
        }
        post();
        GridTabNavigate(window, grid, key, back ? shift | Qt::ShiftModifier : shift);
        return true;
    }
    if (key == Qt::Key_Down && !shift.testFlag(Qt::ControlModifier)
        && !shift.testFlag(Qt::ShiftModifier)) {
        key = 0;
        // Without a current line, or on the last one, Down is swallowed and a pending edit stays
        // open, since post() is not reached.
        if (current.isValid() && !lastLine) {
            post();
            grid.setCurrentIndex(grid.gridModel()->index(current.row() + 1, current.column()));
        }
        return true;
    }
    if (key == Qt::Key_Insert || (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier))) {
        key = 0;
        return true;
    }
    return false;
}
