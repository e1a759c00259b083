#pragma once

#include "components/GridColumn.h"

#include <QList>
#include <QString>

#include <functional>

class DbError;
class QDateEdit;
class QSqlQueryModel;
class QToolBar;
class QToolButton;
class QWidget;
class TfrmDB;
class WzDataGrid;
struct StockInListQuery;
struct WzParameters;

// What the confirmation and audit windows share: the design columns of their grids, the
// column rules both apply when they are shown, their tool buttons, date pickers and
// list navigator.

QList<WzGridColumn> ConfirmListColumns();
QList<WzGridColumn> ConfirmLineColumns(const QString &amountFormat);
QList<WzGridColumn> AuditListColumns();
QList<WzGridColumn> AuditLineColumns(const QString &amountFormat);

// Shows or hides the column of a field; nothing when the grid has no such column.
void ShowGridField(WzDataGrid &grid, const QString &fieldName, bool visible);
void SetGridFieldCaption(WzDataGrid &grid, const QString &fieldName, const QString &caption);

// The extra fields XZZD01 to XZZD04 whose caption entry is not "N" are shown, titled
// with the trimmed entry.
void ApplyExtFieldColumns(WzDataGrid &grid, const WzParameters &params);

// Re-reads a read-only query model on the main session. Throws DbError, leaving the
// model as it was.
void ReadLinesModel(QSqlQueryModel &model, const StockInListQuery &query);

// The rows of the grid the user selected, in the order he selected them.
QList<int> SelectedGridRows(const WzDataGrid &grid);

// A flat tool button showing its caption (with its Alt letter).
QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption);
// A date picker with a drop-down calendar, showing "YYYY.MM.DD".
QDateEdit *MakeDatePicker(QWidget *parent, const QString &name);
// The navigator over a list (first, prior, next, last); moveTo makes a row current.
void AddListNavigator(QToolBar *toolBar, WzDataGrid *grid,
                      const std::function<void(int row)> &moveTo);

// The program's data module; throws DbError when there is none.
TfrmDB &StockInDataModule();
// A database error in the error dialog: its message, the server's text behind it.
void ShowStockInDbError(const DbError &error);
