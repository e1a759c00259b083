#pragma once

#include "components/GridColumn.h"
#include "components/ToolButton.h"
#include "stocktake/StocktakePrints.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <initializer_list>

class CountLineModel;
class PendingEditDelegate;
class QAbstractItemModel;
class QObject;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolBar;
class QVBoxLayout;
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
    // The footer's first two signatures; empty: as the layout has them.
    QString firstSignature, secondSignature;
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

// 修改/退出/刷新 enabled while browsing, 保存/取消 while modifying (found by name in the
// window).
void EnableEditButtons(QWidget &window, bool modify);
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
// The same without a frame.
QLabel *AddPlainText(QWidget *parent, QHBoxLayout *row, const QString &caption,
                     const QString &name, int minimumWidth = 90);

// The buttons of the stocktake windows' tool bars.
enum class StocktakeButton {
    Refresh, Edit, Delete, Save, Cancel, Confirm, Find, Option, Print, PrintGrid, EmptyPrint, Exit,
    Help // kept hidden
};

// What every stocktake window's 查找(&L) (the filter of its grid DBGridEh1), 选项(&O) (the
// grid's column chooser) and 退出(&X) do, and 帮助(&H), kept hidden.
void AddWindowButton(QToolBar *bar, QWidget *window, StocktakeButton button);
// The buttons at the end of a window's tool bar, in the order given, each running the
// window's handler of its name (TBtnRefreshClick for 刷新(&R), ...), those of
// AddWindowButton excepted.
template <class Window>
void AddStocktakeButtons(QToolBar *bar, Window *w, std::initializer_list<StocktakeButton> buttons)
{
    using namespace Qt::StringLiterals;
    using B = StocktakeButton;
    for (B b : buttons) {
        if (b == B::Refresh)
            AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, w, &Window::TBtnRefreshClick);
        else if (b == B::Print)
            AddToolButton(bar, u"TBtnPrint"_s, u"打印(&P)"_s, w, &Window::TBtnPrintClick);
        else if (b == B::Find || b == B::Option || b == B::Exit || b == B::Help)
            AddWindowButton(bar, w, b);
        if constexpr (requires { &Window::TBtnEditClick; }) {
            if (b == B::Edit)
                AddToolButton(bar, u"TBtnEdit"_s, u"修改(&E)"_s, w, &Window::TBtnEditClick);
            else if (b == B::Save)
                AddToolButton(bar, u"TBtnSave"_s, u"保存(&S)"_s, w, &Window::TBtnSaveClick);
            else if (b == B::Cancel)
                AddToolButton(bar, u"TBtnCancel"_s, u"取消(&C)"_s, w, &Window::TBtnCancelClick);
            else if (b == B::EmptyPrint)
                AddToolButton(bar, u"TBtnEmptyPrint"_s, u"空打(&K)"_s, w, &Window::TBtnEmptyPrintClick);
        }
        if constexpr (requires { &Window::TBtnDeleteClick; }) {
            if (b == B::Delete)
                AddToolButton(bar, u"TBtnDelete"_s, u"删除(&D)"_s, w, &Window::TBtnDeleteClick);
        }
        if constexpr (requires { &Window::TBtnPrintGridClick; }) {
            if (b == B::PrintGrid)
                AddToolButton(bar, u"TBtnPrintGrid"_s, u"打印(&T)"_s, w, &Window::TBtnPrintGridClick);
        }
        if constexpr (requires { &Window::TBtnConfirmClick; }) {
            if (b == B::Confirm)
                AddToolButton(bar, u"TBtnConfirm"_s, u"确认(&Q)"_s, w, &Window::TBtnConfirmClick);
        }
    }
}

// The window's frame: the tool bar on top, then the header row (a panel named Panel1),
// returned with the layout the window adds its grid to.
struct StocktakeFrame
{
    QVBoxLayout *layout = nullptr;
    QToolBar *toolBar = nullptr;
    QWidget *header = nullptr;
    QHBoxLayout *row = nullptr;
};
// The tool bar is empty for the window to fill; the header row follows it.
StocktakeFrame MakeStocktakeFrame(QWidget *window);

// "盘点单号" and the drop-down list of sheets (ECmb_PDDH) in a header row.
QComboBox *AddSheetList(QWidget *parent, QHBoxLayout *row, int minimumWidth);
// The sheets (id, number) into the list, the first chosen, without a change signal.
void ShowSheets(QComboBox &list, const QList<QPair<qint64, QString>> &sheets);

// The window's grid (DBGridEh1) below the header, its rows coloured alternately (unless
// told otherwise), with the
// record navigator on the tool bar (the current column kept while moving).
WzDataGrid *AddStocktakeGrid(QWidget *window, const StocktakeFrame &frame,
                             const QList<WzGridColumn> &columns, QAbstractItemModel *model,
                             bool alternateColours = true);
// The same grid over count lines, typed through the returned delegate; a refused count
// is shown as a warning.
PendingEditDelegate *AddCountGrid(QWidget *window, const StocktakeFrame &frame,
                                  const QList<WzGridColumn> &columns, CountLineModel *lines,
                                  WzDataGrid **grid);

// Insert and Ctrl+Delete, which add or remove no line in these grids: taken (key 0).
bool TakeLineKeys(int &key, Qt::KeyboardModifiers shift);

// A read on the main session whose transaction is rolled back once it has read, then
// then (when given) runs; a database error ends the transaction all the same and goes to
// the error dialog ("错误"). Whether it all ran.
bool ReadAndRollBack(const std::function<void()> &read, const std::function<void()> &then = {});
