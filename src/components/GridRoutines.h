#pragma once

#include "common/text/HisPublic.h"
#include "components/GridColumn.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class IniFile;
class QKeyEvent;
struct TQueryOption;
class QWidget;
class TInputEditBDE;
class WzDataGrid;

// The shared routines of the document grids: finding columns, the Enter order of the
// stock-in grid, sorting by the sort markers, dates, colours, selected rows, Tab and
// editors over cells.

// Position of the first column showing the field, letter case ignored (layouts and
// business code reaching a column by field name); -1 when no column shows it.
int FindGridColumn(const WzDataGrid &grid, const QString &fieldName);
int FindGridColumn(const QList<GridColumnState> &columns, const QString &fieldName);
// The same with the field name compared exactly; -1 when no column shows it.
int FindGridColumnIndex(const WzDataGrid &grid, const QString &fieldName);

// The line-entry grids of the input windows: the row the cursor is on (-1 for none), and
// the cursor put on a row (when the grid has it) and a field's column, the grid focused.
int CurrentGridRow(const WzDataGrid &grid);
void MoveToCell(WzDataGrid &grid, int row, const QString &fieldName);

// Re-runs the grid's query ordered by its sort markers, in the order they were set
// ("up" descending). Only the field names of the grid's own columns reach the SQL;
// without markers the query runs unsorted. Nothing for a grid whose source is not a
// query. Database errors reach the caller as DbError.
void ApplyGridSortOrder(WzDataGrid &grid);
// The grid's sort markers that name a field of the grid's own columns: all that may
// reach a statement's ORDER BY.
QList<GridSortColumn> GridSortFields(const WzDataGrid &grid);

// The settings file of the stock-in grid in the program's folder.
QString ReturnKeyIniPath();
// Section and keys of the Enter order.
inline constexpr char16_t kEnterChainSection[] = u"WZRK_KEY";
inline constexpr char16_t kEnterChainStart[] = u"初始化";
// The default Enter order, in file order (key: a caption, value: the next caption).
QList<QPair<QString, QString>> defaultEnterChain();
// Writes the default Enter order when the file is missing or its section has no
// entries. Returns false when the file cannot be written.
bool EnsureEnterChain(const QString &path);

// Where Enter goes: result 0 with the column to select, or result 1 when the line is
// complete and nothing moves (column -1).
struct EnterStep
{
    int result = 0;
    int column = -1;
};
// Mode 0: the column named by "初始化" (default "发票号"). Mode 1: the column named by the
// current column's caption; no entry ends the line. A name no shown column carries sends
// the cursor to the first shown column; a hidden column is passed over by following the
// order on from it.
EnterStep nextEnterStep(const QList<GridColumnState> &columns, int current, int mode,
                        const IniFile &ini);
// The routine the stock-in grid calls on Enter: writes the defaults when needed, reads
// the file anew and moves the grid's cursor. Returns the step's result.
int NextEnterColumn(WzDataGrid &grid, int mode);

// A stored 'YYYYMMDD' value as the grid shows it ("YYYY.MM.DD"); other texts unchanged.
void DateFieldGetText(const QVariant &value, QString &text, bool displayText);

// The background of a grid row (from 0): two light blues in turn while the grid has
// rows and the user's option WZ_DJYS is on; otherwise unchanged.
void SetAlternateRowColor(const WzDataGrid &grid, int row, QColor &background);

// The field's value of every selected row, in the order the rows were selected, each
// followed by the separator (also the last). Empty without a selection.
QString JoinSelectedValues(const WzDataGrid &grid, const QString &fieldName,
                           const QString &separator);

// Tab in a grid: the key is always consumed (set to 0). When the grid has the focus the
// cursor moves one shown column to the right, or left with Shift; past the last column
// to the first of the next row, before the first to the last of the previous row.
void GridTabNavigate(QWidget *window, WzDataGrid &grid, int &key, Qt::KeyboardModifiers shift);

// A key pressed within a read-only list grid: Tab / Shift+Tab move across the shown
// columns (GridTabNavigate), Enter moves to the next line, Down on the last line, Ins and
// Ctrl+Del do nothing; each of them is consumed (key set to 0). False, the key untouched,
// when it did not come from within the grid.
bool ReadOnlyGridKey(QWidget *window, QObject *sender, WzDataGrid &grid, int &key,
                     Qt::KeyboardModifiers shift);

// The character a key press types (not one with Ctrl or Alt, nor a control key);
// nothing otherwise. Grids open their cell lookups on it.
std::optional<QChar> TypedCharacter(const QKeyEvent *key);

// Puts the edit (a sibling of the grid) over the grid's current cell, three pixels
// wider, shows it with the text and gives it the focus.
void ShowEditorOverCell(QWidget *edit, WzDataGrid &grid, const QString &text);

// Opens a material-name lookup over the grid's current cell: the user's lookup
// options go into the edit, it takes the info-tip colour, the row's "WZMC00" becomes a
// single blank while the lookup is open, and the edit shows the typed text.
void BeginNameLookupEdit(TInputEditBDE *edit, WzDataGrid &grid, const QString &text);
// Opens a material-name lookup as BeginNameLookupEdit does, with the query option given
// and nothing left of an earlier search; the edit lies above the grid.
void OpenNameLookup(TInputEditBDE *edit, const TQueryOption &option, WzDataGrid &grid,
                    const QString &text);
// The same for the approval number "PZWH00".
void BeginApprovalNoLookupEdit(TInputEditBDE *edit, WzDataGrid &grid, const QString &text);

// A key in a lookup that lies over a grid cell: the keys of its open pop-up are its own;
// Enter leaves the lookup with its pick (leave(true)) and still reaches the edit, whose
// pop-up posts one after a pick that must not come again before the next key; Escape
// drops the search, leaves the lookup (leave(false)) and gives the grid the focus.
// True when the key is used up (Escape).
bool CellLookupKeyDown(TInputEditBDE *lookup, QWidget *grid, int key,
                       const std::function<void(bool byEnter)> &leave);
