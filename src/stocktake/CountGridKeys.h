#pragma once

#include <Qt>

class PendingEditDelegate;
class QObject;
class QWidget;
class WzDataGrid;

// The keys at the edges of the count windows' grids, for a key the window previews
// (sender is the control it went to; only keys for the grid or its cell editor count):
// - Tab and Shift+Tab move one shown column on, across line ends; Tab on the last
//   column of the last line does nothing;
// - Down moves to the next line, same column, and on the last line does nothing: no
//   key adds a line except where the window inserts one with Ins;
// - Ctrl+Del and Ins do nothing (a window that inserts lines takes Ins first).
// A cell being typed is posted before the cursor moves. The key is used up (0) by each
// of them; false for any other key or sender.
bool CountGridEdgeKey(QWidget *window, QObject *sender, WzDataGrid &grid,
                      PendingEditDelegate *delegate, int &key, Qt::KeyboardModifiers shift);
