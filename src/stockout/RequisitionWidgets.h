#pragma once

#include "components/GridColumn.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class DbError;
class QSplitter;
class QToolBar;
class QSqlQueryModel;
class QWidget;
class WzDataGrid;
struct RequisitionQuery;
struct WzParameters;

// What the requisition list windows share: their grids' design columns, the column
// rules of the parameters, reading a list and the errors of a state change.

// The item columns that open the lines of the requisition processing and the special
// requisition audit: 消耗品名称 over "合  计", the sizes counting the lines, model, type,
// unit and the hidden retail price.
QList<WzGridColumn> RequisitionItemColumns();
QList<WzGridColumn> ConfirmRequisitionColumns();
QList<WzGridColumn> ConfirmRequisitionLineColumns();
QList<WzGridColumn> QueryRequisitionColumns();
QList<WzGridColumn> QueryRequisitionLineColumns(const QString &priceFormat);

// Size and model apart, or together under site variant "9"; the extra fields in use
// shown with their captions.
void ApplyRequisitionLineFieldRules(WzDataGrid &grid, const WzParameters &params);

// One button of a window's tool bar: a flat text button calling its handler (none: it
// does nothing); a hidden one is kept out of sight.
struct RequisitionToolButton
{
    const char16_t *name;
    const char16_t *caption;
    std::function<void()> handler;
    bool visible = true;
};
QToolBar *MakeRequisitionToolBar(QWidget *owner, std::initializer_list<RequisitionToolButton> buttons);
// The navigator of a requisition list on its tool bar: it moves the current row and
// keeps the cursor's column.
void AddRequisitionNavigator(QToolBar *toolBar, WzDataGrid *list);

// A state change refused or failed: the "changed by another user" message with where
// the requisition stands, or the save error with the database's text.
void ShowRequisitionError(const DbError &error);

// The requisition list above (DBGridEh2, several rows selectable) and the lines of its
// current requisition below (DBGridEh1), split in the owner. The widgets and models
// belong to the owner.
class RequisitionPanes
{
public:
    RequisitionPanes(QWidget *owner, const QList<WzGridColumn> &listColumns,
                     const QList<WzGridColumn> &lineColumns);

    qint64 currentNumber() const;
    // A field of the current requisition's row; empty for none.
    QString currentValue(const QString &field) const;
    // The list read anew with its filter cleared; the first requisition becomes the
    // current one and its lines are shown. Throws DbError.
    void readList(const RequisitionQuery &query);
    // The lines of the current requisition (none without one); an error is shown.
    void showLines();
    void clearLines();

    // What the lines of a requisition are read by (RequisitionLineList unless a window
    // reads more).
    std::function<RequisitionQuery(qint64 number)> lineQuery;

    WzDataGrid *list = nullptr;
    WzDataGrid *lines = nullptr;
    QSqlQueryModel *listRows = nullptr;
    QSqlQueryModel *lineRows = nullptr;
    QSplitter *splitter = nullptr;
};
