#pragma once

#include "components/GridColumn.h"
#include "components/ToolButton.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class DbError;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QSplitter;
class QSqlQueryModel;
class QToolBar;
class QWidget;
class TfrmDB;
class DocumentListModel;
class WzDataGrid;
struct FlowDocument;
struct DocumentListQuery;
struct WzParameters;
enum class ReversalProcedure;

// What the confirmation and audit windows share: the design columns of their grids, the
// column rules both apply when they are shown, their tool buttons, date pickers and
// list navigator.

QList<WzGridColumn> ConfirmListColumns();
QList<WzGridColumn> ConfirmLineColumns(const QString &amountFormat);
QList<WzGridColumn> AuditListColumns();
QList<WzGridColumn> AuditLineColumns(const QString &amountFormat);
// The first columns of a stock-in's lines in the stock-in windows: 发票号 over the total's
// caption "合计：", 发票日期 counting the lines, then 物品名称, 规格+型号, 规格 and 型号.
QList<WzGridColumn> StockInLineHeadColumns();

// Shows or hides the column of a field; nothing when the grid has no such column.
void ShowGridField(WzDataGrid &grid, const QString &fieldName, bool visible);
void SetGridFieldCaption(WzDataGrid &grid, const QString &fieldName, const QString &caption);

// The extra fields XZZD01 to XZZD04 whose caption entry is not "N" are shown, titled
// with the trimmed entry.
void ApplyExtFieldColumns(WzDataGrid &grid, const WzParameters &params);

// Re-reads a read-only query model on the main session. Throws DbError, leaving the
// model as it was.
void ReadLinesModel(QSqlQueryModel &model, const DocumentListQuery &query);

// The rows of the grid the user selected, in the order he selected them.
QList<int> SelectedGridRows(const WzDataGrid &grid);

// The chosen stock-in date of site variant "3" on a confirmation window's header row:
// the label "入库日期" (LabelRKDate, set in label) and the picker RKDate, both hidden.
QDateEdit *AddStockInDatePicker(QWidget *header, QHBoxLayout *row, QLabel *&label);
// The document's chosen stock-in date ('YYYYMMDD') in the picker without announcing
// it; nothing for an empty document or a text that is no date.
void ShowStockInDate(QDateEdit *picker, const FlowDocument &doc);
// Both dates of a range on the server's day, which comes back.
QDate ShowServerDay(QDateEdit *start, QDateEdit *end);
// A date picker with a drop-down calendar, showing "YYYY.MM.DD".
QDateEdit *MakeDatePicker(QWidget *parent, const QString &name);
// The header row "caption [start] (&1) -- [end] (&2)" with the pickers DateStart and
// DateEnd; what else the header shows goes after them on the returned layout.
QHBoxLayout *MakeDateRangeRow(QWidget *header, const QString &caption, QDateEdit *&start,
                              QDateEdit *&end);
// The header of the correction windows: their spaced heading in large type, then the
// date range row (MakeDateRangeRow) with the given caption.
QWidget *MakeHeadingDateRow(QWidget *owner, const QString &heading, const QString &dateCaption,
                            QDateEdit *&start, QDateEdit *&end);
// Alt+1 and Alt+2 focus the start and end dates; the key is then taken (set to 0).
void FocusDateRangeKey(int &key, Qt::KeyboardModifiers shift, QDateEdit *start, QDateEdit *end);
// The keys of a correction window: Tab moves across the lines grid (GridTabNavigate); in
// the lines grid the Down key on the last line, Insert and Ctrl+Delete do nothing; Alt+1
// and Alt+2 focus the dates. A key taken is set to 0.
void CorrectionWindowKeys(QWidget *window, WzDataGrid &lines, QObject *sender, int &key,
                          Qt::KeyboardModifiers shift, QDateEdit *start, QDateEdit *end);
// The size columns by the site variant: "9" shows size and model joined (GGXH00), any
// other the two apart (GG0000, WZXH00).
void ApplySizeColumns(WzDataGrid &grid, const WzParameters &params);
// The navigator over a list (first, prior, next, last); moveTo makes a row current.
void AddListNavigator(QToolBar *toolBar, WzDataGrid *grid,
                      const std::function<void(int row)> &moveTo);

// The program's data module; throws DbError when there is none.
TfrmDB &DocumentDataModule();
// A database error in the error dialog: its message, the server's text behind it.
void ShowDocumentDbError(const DbError &error);

class DocumentFlowPanes;

// The panes of a correction window: one document current at a time, reversed documents
// and lines in red, several lines to pick; changed runs when the current document changes
// or a mouse button is pressed on the list, and the tool bar gets the list's navigator.
std::unique_ptr<DocumentFlowPanes> MakeReversalPanes(QWidget *owner, QToolBar *toolBar,
                                                     const QList<WzGridColumn> &listColumns,
                                                     const QList<WzGridColumn> &lineColumns,
                                                     const std::function<void()> &changed);
// Whether the current document of the panes is a reversal document (GZKID0 set).
bool CurrentDocumentIsReversal(const DocumentFlowPanes &panes);

// What prints a document of a correction window: its id and 1 for a reversal note, 0
// for the document's own note.
using CorrectionPrint = std::function<void(const QString &docId, int reversal)>;
// 更正 of the correction windows over the reversal procedure: the lines chosen under the
// current document are reversed in one transaction; with none chosen the user is told
// noLineMessage, an error goes to the error dialog. After "冲销成功." and Yes to the print
// question the reversal document prints. Returns whether lines were reversed (the
// window then reads its list again). Nothing for an empty list.
bool ReverseChosenLines(DocumentFlowPanes &panes, ReversalProcedure procedure,
                        const QString &noLineMessage, const CorrectionPrint &print);

// The document list above and the lines of its current document below, as the
// confirmation and audit windows show them. The widgets and models belong to the owner.
class DocumentFlowPanes
{
public:
    DocumentFlowPanes(QWidget *owner, const QList<WzGridColumn> &listColumns,
                     const QList<WzGridColumn> &lineColumns);

    // The tool bar and the header over the two grids, filling the owner.
    void layOut(QWidget *owner, QToolBar *toolBar, QWidget *header);

    // The document of the current row; an empty one (id 0) when there is none.
    FlowDocument currentDocument() const;
    // The documents of those grid rows, in that order.
    QList<FlowDocument> documentsAt(const QList<int> &rows) const;
    // Makes the grid row current without touching the selection.
    void makeRowCurrent(int row);
    // Shows the lines the query reads, or none; a database error goes to the error dialog.
    void showLines(const DocumentListQuery *query);
    // Shows the lines of the document that linesQuery reads for its id; none for an empty
    // document (id 0).
    void showLinesOf(qint64 docId,
                     const std::function<DocumentListQuery(qint64 docId)> &linesQuery);
    // The rules both windows apply to the line columns when shown: markup and retail
    // price by their switches, the size columns by the site variant.
    void applyLineFieldRules(const WzParameters &params);
    // Focus on the list, its filter cleared, the list read again by read (which throws
    // DbError; the error goes to the error dialog).
    void reread(const std::function<void()> &read);

    WzDataGrid *list = nullptr;
    WzDataGrid *lines = nullptr;
    DocumentListModel *docs = nullptr;
    QSqlQueryModel *lineRows = nullptr;
    QSplitter *splitter = nullptr;
};
