#pragma once

#include "components/GridColumn.h"

#include <QList>
#include <QString>

class QWidget;
class WzDataGrid;

// Grid layouts per user: column order, visibility and widths of a window's grids, kept
// in XT_ZDYLXS for the user in the login department.

// The system name every window of this program saves its layouts under.
inline constexpr char16_t kGridLayoutSystem[] = u"库存物资管理子系统";

// One stored column of a layout.
struct StoredGridColumn
{
    int position = 0;
    bool visible = true;
    QString fieldName;
    QString caption;
    int width = 0; // 0: none stored
};

// Applies stored rows, in ascending position, to the grid's columns: a row naming a
// field moves the first column of that field (letter case ignored) to its position and
// gives it the width; then the column at the position is shown unless the row says "N".
// A row whose position lies outside the columns, or whose field the grid no longer
// shows, is skipped. Captions are not restored.
void applyStoredLayout(QList<GridColumnState> &columns, QList<StoredGridColumn> rows);

// Replaces the stored layout of the grid (by its object name) by its current columns
// and commits. The commit ends any transaction open on the main session, so windows
// save layouts only outside their document work. Database errors reach the caller as
// DbError after the rollback.
void SaveGridLayout(const WzDataGrid &grid, const QString &systemName, const QString &windowName);
// Applies every stored layout of the window (by its object name) to its grids of those
// names. Database errors reach the caller as DbError.
void LoadGridLayout(const QString &systemName, QWidget *window);
