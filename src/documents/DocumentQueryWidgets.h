#pragma once

#include "documents/DocumentQueryLists.h"

#include <QList>
#include <QString>

class QLabel;
class QLayout;
class QToolButton;
class QWidget;
class TExpandComboBox;
class WzDataGrid;

// Small building blocks the two stock-in query windows build their controls from.

// Puts the entries into the combo (texts shown, values beside them) and chooses the
// first, without announcing a change: the windows fill their cascades themselves.
void fillComboEntries(TExpandComboBox &combo, const QList<ComboEntry> &entries);

// A filter combo of a query window, at least width pixels wide.
TExpandComboBox *makeFilterCombo(QWidget *parent, const QString &name, int width);
// A label, leading to buddy when given.
QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy = nullptr);

// The category cascade of the query windows: a first-level choice refills the second
// level ("<全部>" and its categories) and resets the third; a second-level choice refills
// the third. A database error is shown and leaves the boxes as they were.
void refillSecondLevelCategories(const TExpandComboBox &level1, TExpandComboBox &level2,
                                 TExpandComboBox &level3);
void refillThirdLevelCategories(const TExpandComboBox &level2, TExpandComboBox &level3);

// Reads the rows of a list read by pages that are not read yet (a print or an export
// holds every row); false, the failure shown, when that fails.
bool readAllGridRows(WzDataGrid &grid);

// Prints the grid through PrintGrid with its first column showing the field statusName
// under the caption instead (a status as its name: the sheet takes stored values, not
// the grid's pick-list texts); the grid gets its column back afterwards.
void printGridWithStatusNames(WzDataGrid *grid, const QString &statusName,
                              const QString &caption, const QString &title,
                              const QString &subtitle, const QString &footer);

// A text-only tool button of the window's tool bar (MakeToolButton), added to the layout.
QToolButton *addToolButton(QWidget *parent, QLayout *layout, const QString &name,
                           const QString &text);
// The statement as the grid shows its rows: its ORDER BY replaced by the grid's sort
// markers, as ApplyGridSortOrder re-runs it; unchanged while no column is marked. A
// window that reads its list through this reads it once, already in the marked order.
QString gridOrderedStatement(const WzDataGrid &grid, const QString &sql);

// The navigator's buttons (首记录, 上一记录, 下一记录, 末记录) moving in the grid.
void addNavigator(QWidget *parent, QLayout *layout, WzDataGrid *grid);

// Where a navigator (of these windows or AddListNavigator) puts the current row of a
// grid with the given number of rows; -1 when it has none.
enum class NavigatorStep { First, Prior, Next, Last };
int navigatorRow(NavigatorStep step, int currentRow, int rows);
