#pragma once

#include "components/GridRoutines.h"
#include "components/LineListModel.h"
#include "components/LookupRules.h"
#include "components/PendingEditDelegate.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"

#include <QObject>

#include <algorithm>
#include <functional>

// The keys of a line-entry grid while its window edits the lines, for a key the window
// previews (sender is the control it went to):
// - Enter in the grid or in its cell editor posts the cell being edited, gives the grid
//   the focus and calls enter (where the cursor goes next is the window's);
// - Ins in the grid inserts an empty line at the current one, the cursor on its
//   nameField;
// - Ctrl+Del in the grid removes the current line, the cursor in its column on the line
//   that took its place.
// The key is used up (0) by each of them; None for any other key or sender.
enum class LineGridKey { None, Enter, Inserted, Removed };

inline LineGridKey LineGridKeyDown(QObject *sender, WzDataGrid &grid, LineRows &lines,
                            PendingEditDelegate &delegate, int &key,
                            Qt::KeyboardModifiers shift, const QString &nameField,
                            const std::function<void()> &enter)
{
    auto *widget = qobject_cast<QWidget *>(sender);
    if (!widget || (widget != &grid && !grid.isAncestorOf(widget)))
        return LineGridKey::None;
    if (lookupEnterKey(key)) {
        delegate.commitPendingEdit();
        grid.setFocus();
        enter();
        key = 0;
        return LineGridKey::Enter;
    }
    if (sender != &grid)
        return LineGridKey::None;
    if (key == Qt::Key_Insert && shift == Qt::NoModifier) {
        MoveToCell(grid, lines.insertEmptyLine(std::max(0, CurrentGridRow(grid))), nameField);
        key = 0;
        return LineGridKey::Inserted;
    }
    if (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)) {
        key = 0;
        const int row = CurrentGridRow(grid);
        if (row < 0 || row >= lines.lineCount())
            return LineGridKey::None;
        const QString field = grid.columnFieldName(grid.selectedGridColumn());
        lines.removeLine(row);
        if (lines.lineCount() > 0)
            MoveToCell(grid, std::min(row, lines.lineCount() - 1), field);
        return LineGridKey::Removed;
    }
    return LineGridKey::None;
}
