#pragma once

#include "components/GridColumn.h"
#include "stocktake/StocktakePrints.h"

#include <QList>
#include <QString>

class CountLineModel;
class PendingEditDelegate;
class QObject;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QWidget;
class SqlSession;
class WzDataGrid;
struct WzParameters;

// What the count-sheet windows share: the columns of a stored sheet's lines, the column
// rules they apply when shown, and the P&L print of a sheet.

// The stored lines as the audit and query windows show them (VW_WZ_PDMX00).
QList<WzGridColumn> SheetLineColumns(bool withCode);
// "规格"/"型号" or "规格+型号" by the site, extra fields in use, retail columns only
// with WZ_SFXSJCL "Y", amounts in the system's decimals.
void ApplySheetColumnRules(WzDataGrid &grid, const WzParameters &params);

// What the P&L family's header shows.
struct ProfitLossTexts
{
    QString hospital, maker, today, department, sheetDate, sheetNumber, total, remark;
    QString category; // site "3"
};
// Fills and previews the P&L table of the sheet in the form of the site (or the gains or
// losses form); a failure shows "打印出现故障!请稍后重试!".
void PreviewProfitLoss(SqlSession &db, qint64 sheetId, ProfitLossForm form, bool hideZero,
                       const ProfitLossTexts &texts);
// "YYYY年MM月DD日" of the server's date.
QString ServerDateInWords(SqlSession &db);

// What the count sheet's header shows.
struct CountSheetTexts
{
    QString hospital, department, date, number;
};
// Fills and previews the count sheet of a sheet (0: the empty count sheet), without the
// lines of zero book quantity when skipZeroBook, with the signature row by
// WZ_PDDDYSFZJYZD (fullSignature: the full row as designed); a failure shows
// "打印出现故障!请稍后重试!".
void PreviewCountSheet(SqlSession &db, qint64 sheetId, bool skipZeroBook, bool fullSignature,
                       const CountSheetTexts &texts);

// The columns of the count windows' lines (CountLineModel's fields), per package; the
// counted quantity and the reason typed, with detailsTyped also the batch number and the
// extra fields.
QList<WzGridColumn> CountEntryColumns(bool detailsTyped);
// Amounts in the system's decimals, retail columns only with WZ_SFXSJCL "Y", the size
// columns by the site, the extra fields in use.
void ApplyCountEntryColumnRules(WzDataGrid &grid, const WzParameters &params);

// The count sheet's date ("YYYY年MM月DD日") and number; false when there is no such sheet.
// Throws DbError.
bool ReadCountSheetHeader(SqlSession &db, qint64 sheetId, QString *date, QString *number);
// The count sheet of a stored sheet as the login storeroom prints it (the signature row by
// WZ_PDDDYSFZJYZD); nothing for sheet 0.
void PreviewStoredCountSheet(SqlSession &db, qint64 sheetId, bool skipZeroBook);
// The empty count sheet of the login storeroom, dated today, the signature row as designed.
void PreviewEmptyCountSheet(SqlSession &db);

// The count windows' browse and modify modes: 修改/退出/刷新 against 保存/取消 (found by
// name in the window), the lines typed only while modifying, the status text.
void SetCountEntryState(QWidget &window, CountLineModel &lines, WzDataGrid &grid, bool modify);
// The counted-quantity cell of the current line (the first) takes the focus.
void FocusCountColumn(WzDataGrid &grid, const CountLineModel &lines);
// The storeroom's open sheets into the list (numbers, ids behind them), the first chosen.
// Throws DbError.
void FillOpenSheets(SqlSession &db, qint64 storeroom, QComboBox &list);

// Enter in the count grid (or its cell editor) posts the cell and moves to the next
// line, same column; the key is then taken (set to 0). False for any other key or sender.
bool CountGridEnterKey(QObject *sender, WzDataGrid &grid, PendingEditDelegate &delegate, int &key);

// A caption and the framed label beside it, in a window's header row; the label is named
// name and returned for the window to fill.
QLabel *AddHeaderText(QWidget *parent, QHBoxLayout *row, const QString &caption,
                      const QString &name, int minimumWidth = 90);
