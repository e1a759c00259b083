/*
 * Builds the shared parts of the requisition windows: column sets, tool bar, error display and a
 * pair of grids with requisitions above and their lines below. readList fills the upper grid and
 * makes its first row current; that change of row triggers showLines, which reads the lines of the
 * current requisition into the lower grid. Moving through the list with the navigator or the mouse
 * takes the same path. A current number of 0 stands for no requisition and leaves the lower grid
 * empty.
 */
#include "stockout/RequisitionWidgets.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/GridRoutines.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentFlow.h"
#include "documents/DocumentQuerySql.h"
#include "stockout/RequisitionRules.h"
#include "stockout/RequisitionStore.h"

#include <QItemSelectionModel>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

QList<WzGridColumn> RequisitionItemColumns()
{
    return {WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"消耗品名称"_s, 220), FooterKind::Text,
                       u"合  计"_s),
            ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 200),
            WithFooter(ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 140), FooterKind::Count),
            ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
            ReadOnlyColumn(u"WZSXMC"_s, u"类型"_s, 80),
            ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 50),
            HiddenColumn(NumberColumn(u"WZDJ00"_s, u"零售价"_s, 70))};
}

QList<WzGridColumn> ConfirmRequisitionColumns()
{
    WzGridColumn state = ReadOnlyColumn(u"QLZT00"_s, u"状态"_s, 60);
    // Two names are enough because ConfirmRequisitionList returns only states '0' and '3'.
    state.pickList = {{u"0"_s, u"已开单"_s}, {u"3"_s, u"已退回"_s}};
    return {ReadOnlyColumn(u"QLBMMC"_s, u"请领科室"_s, 100),
            ReadOnlyColumn(u"CKBMMC"_s, u"请领仓库"_s, 100),
            YmdColumn(u"QLRQ00"_s, u"请领日期"_s, 90),
            ReadOnlyColumn(u"QLRXM0"_s, u"请领人"_s, 70),
            state};
}

QList<WzGridColumn> ConfirmRequisitionLineColumns()
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"消耗品名称"_s, 220), FooterKind::Text,
                   u"合  计"_s),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 200),
        WithFooter(ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 140), FooterKind::Count),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
        ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 80),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 50),
        NumberColumn(u"WZSL00"_s, u"请领数量"_s, 70),
    };
    // The extra fields are added in every case; ApplyRequisitionLineFieldRules adjusts them to the
    // parameters.
    return columns << ExtFieldColumns();
}

QList<WzGridColumn> QueryRequisitionColumns()
{
    // The state list has no names for returned and voided requisitions.
    WzGridColumn state = ReadOnlyColumn(u"QLZT00"_s, u"请领状态"_s, 60);
    state.pickList = {{u"0"_s, u"已开单"_s}, {u"1"_s, u"已审核"_s}, {u"2"_s, u"已处理"_s}};
    return {ReadOnlyColumn(u"CKBMMC"_s, u"请领仓库"_s, 100),
            WithFooter(ReadOnlyColumn(u"QLRXM0"_s, u"请领人"_s, 70), FooterKind::Count),
            YmdColumn(u"QLRQ00"_s, u"请领日期"_s, 90),
            ReadOnlyColumn(u"QLSJ00"_s, u"请领时间"_s, 70),
            state,
            YmdColumn(u"QRRQ00"_s, u"确认日期"_s, 90),
            ReadOnlyColumn(u"QRSJ00"_s, u"确认时间"_s, 70),
            ReadOnlyColumn(u"QRRXM0"_s, u"确认人"_s, 70)};
}

QList<WzGridColumn> QueryRequisitionLineColumns(const QString &priceFormat)
{
    QList<WzGridColumn> columns {
        ReadOnlyColumn(u"WZMC00"_s, u"物质名称"_s, 220),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 200),
        WithFooter(ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 140), FooterKind::Count),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
        ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 80),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 50),
        NumberColumn(u"WZDJ00"_s, u"单价(元)"_s, 70, priceFormat),
        NumberColumn(u"WZSL00"_s, u"请领数"_s, 60),
        NumberColumn(u"SFSL00"_s, u"实发数"_s, 60),
    };
    return columns << ExtFieldColumns();
}

// The column sets carry the size and model both as two columns and as the joined GGXH00. Variant
// "9" shows the joined one and the others show the two, so the same information does not appear
// twice.
void ApplyRequisitionLineFieldRules(WzDataGrid &grid, const WzParameters &params)
{
    const bool joined = params.WZ_YYGXH.trimmed() == u"9"_s;
    ShowGridField(grid, u"WZGG00"_s, !joined);
    ShowGridField(grid, u"WZXH00"_s, !joined);
    ShowGridField(grid, u"GGXH00"_s, joined);
    ApplyExtFieldColumns(grid, params);
}

QToolBar *MakeRequisitionToolBar(QWidget *owner, std::initializer_list<RequisitionToolButton> buttons)
{
    QToolBar *toolBar = MakeWindowToolBar(owner);
    for (const RequisitionToolButton &b : buttons) {
        QToolButton *button
            = MakeToolButton(toolBar, QString::fromUtf16(b.name), QString::fromUtf16(b.caption));
        // The buttons leave the focus where the user works.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(64);
        // A button without a handler is still shown but does nothing when clicked. With owner as
        // the context, the connection ends when owner is destroyed.
        if (b.handler)
            QObject::connect(button, &QToolButton::clicked, owner, b.handler);
        // A widget in a QToolBar is shown or hidden through the action that addWidget returns;
        // calling setVisible on the button itself would not work reliably.
        toolBar->addWidget(button)->setVisible(b.visible);
    }
    return toolBar;
}

void AddRequisitionNavigator(QToolBar *toolBar, WzDataGrid *list)
{
    AddListNavigator(toolBar, list, [list](int row) {
        // The column is kept while the row moves. With nothing current the column is -1, and max
        // turns that into 0 so that the index is valid.
        list->setCurrentIndex(
            list->gridModel()->index(row, std::max(0, list->currentIndex().column())));
    });
}

// A refused change has its own message and details and is shown as it is. Any other error appears
// under the general save message, with the server's text as the detail.
void ShowRequisitionError(const DbError &error)
{
    if (error.message() == RequisitionChangedMessage())
        ShowErrorDialog(u"错误"_s, error);
    else
        ShowErrorDialog(u"错误"_s, SaveFailedMessage(), error.serverTextOrMessage());
}

RequisitionPanes::RequisitionPanes(QWidget *owner, const QList<WzGridColumn> &listColumns,
                                   const QList<WzGridColumn> &lineColumns)
{
    listRows = new QSqlQueryModel(owner);
    listRows->clear(); // until it runs, a query model offers rows to fetch for ever
    list = new WzDataGrid(owner);
    list->setObjectName(u"DBGridEh2"_s);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected, but the lower grid and currentNumber() follow only the current
    // one.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumns(listColumns);
    list->setSourceModel(listRows);

    lineRows = new QSqlQueryModel(owner);
    lineRows->clear();
    lines = new WzDataGrid(owner);
    lines->setObjectName(u"DBGridEh1"_s);
    lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines->setColumns(lineColumns);
    lines->setSourceModel(lineRows);

    splitter = new QSplitter(Qt::Vertical, owner);
    splitter->setObjectName(u"Splitter1"_s);
    splitter->addWidget(list);
    splitter->addWidget(lines);
    // The signal reports a change of row, so moving between columns does not read the lines again.
    // It is connected once the list has its model, since a Qt view gets a new selection model
    // along with a new model. The lambda holds this, so the panes must stay at the same address
    // for as long as the list can send signals.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, owner,
                     [this] { showLines(); });
}

qint64 RequisitionPanes::currentNumber() const
{
    // Without a current row, or with an empty or non-numeric value, the conversion gives 0, which
    // readList and showLines treat as nothing chosen.
    return currentValue(u"KSQLDH"_s).toLongLong();
}

QString RequisitionPanes::currentValue(const QString &field) const
{
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return {};
    // The grid can be filtered, so the row on screen need not be the row of the query; the record
    // must be read by the source row.
    const int row = list->gridModel()->sourceRow(current.row());
    if (row < 0 || row >= listRows->rowCount())
        return {};
    // An unknown field name gives an invalid value, which counts as null and so returns an empty
    // string like a null column.
    const QVariant value = listRows->record(row).value(field);
    return value.isNull() ? QString() : value.toString();
}

void RequisitionPanes::readList(const RequisitionQuery &query)
{
    // The old lines go first, so if the query throws, the lower grid does not keep lines from the
    // previous list. The error itself is left to the caller.
    clearLines();
    listRows->setQuery(hisDb().select(query.sql, query.params, kDateRangePlan));
    // A query model may load its rows in blocks. Fetching to the end makes the footer counts
    // complete and keeps rowCount() from cutting off later rows in currentValue.
    while (listRows->canFetchMore())
        listRows->fetchMore();
    // A filter left from the previous list could hide rows of the new one, including the row about
    // to become current.
    list->clearFilter();
    // The first requisition becomes the current one, which shows its lines.
    if (list->gridModel()->rowCount() > 0)
        list->setCurrentIndex(list->gridModel()->index(0, list->logicalColumn(0)));
    // With an empty result no row becomes current and showLines may not run, so the lines are
    // cleared here.
    if (currentNumber() == 0)
        clearLines();
}

void RequisitionPanes::showLines()
{
    const qint64 number = currentNumber();
    if (number == 0) {
        clearLines();
        return;
    }
    // This runs from a signal, and an exception must not pass through Qt's event handling, so the
    // error is shown here instead of being thrown on as in readList.
    try {
        // A window can set lineQuery to supply its own statement for the lines; otherwise the
        // standard list is used.
        const RequisitionQuery query = lineQuery ? lineQuery(number) : RequisitionLineList(number);
        lineRows->setQuery(hisDb().select(query.sql, query.params));
        while (lineRows->canFetchMore())
            lineRows->fetchMore();
    } catch (const DbError &e) {
        clearLines();
        ShowErrorDialog({}, e);
    }
}

void RequisitionPanes::clearLines()
{
    lineRows->clear();
}
