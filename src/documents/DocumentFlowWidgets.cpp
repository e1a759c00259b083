/*
 * Builds what the document windows share: the list grid over the line grid, the header with its
 * dates, the navigator, the key rules and the reversal of chosen lines. In DocumentFlowPanes the
 * list's current row gives the FlowDocument whose id picks the lines query, and that query's rows
 * go into lineRows, the model under the lower grid. Row numbers passed between these functions are
 * grid rows, which go through sourceRow before docs is asked for a document. MakeReversalPanes
 * puts another line model under the same panes, and ReverseChosenLines works from the current
 * document and the selected lines. The panes' own methods show a DbError in a dialog, while
 * ReadLinesModel and DocumentDataModule let it out to the caller.
 */
#include "documents/DocumentFlowWidgets.h"

#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlow.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/DocumentReversal.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

QList<WzGridColumn> ConfirmListColumns()
{
    // RKRQ00 is in the set but hidden, so a window can turn it on by name with ShowGridField
    // instead of building other columns.
    return {ReadOnlyColumn(u"RCKDH0"_s, u"入库单号"_s, 100),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            ReadOnlyColumn(u"RCKBMC"_s, u"入库类别"_s, 80),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            HiddenColumn(ReadOnlyColumn(u"RKRQ00"_s, u"入库日期"_s, 66)),
            ReadOnlyColumn(u"FHBMMC"_s, u"供货单位"_s, 200),
            ReadOnlyColumn(u"CGYGXM"_s, u"采购员"_s, 70),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160)};
}

QList<WzGridColumn> ConfirmLineColumns(const QString &amountFormat)
{
    // The first two columns carry the footer's caption and the line count, and ZJE000 carries the
    // sum. amountFormat reaches ZJE000 alone. GGXH00, GG0000 and WZXH00 are all put in here;
    // applyLineFieldRules later leaves either the joined column or the two separate ones in view.
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 80), FooterKind::Text, u"合计："_s),
        WithFooter(YmdColumn(u"FPRQ00"_s, u"发票日期"_s, 70), FooterKind::Count),
        ReadOnlyColumn(u"WZMC00"_s, u"物质名称"_s, 133),
        ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 80),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 63),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"BZSL00"_s, u"数量"_s, 48),
        NumberColumn(u"CGJBZ0"_s, u"单价|(元)"_s, 69),
        WithFooter(NumberColumn(u"ZJE000"_s, u"总金额"_s, 70, amountFormat), FooterKind::Sum),
        NumberColumn(u"WZJCL0"_s, u"加成率"_s, 49),
        NumberColumn(u"LSJ000"_s, u"零售单价"_s, 65),
        ReadOnlyColumn(u"CJMC00"_s, u"厂家"_s, 160),
        ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 80),
        NumberColumn(u"YXQ000"_s, u"有效期(月)"_s, 81),
        YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 80),
        ReadOnlyColumn(u"ZBXH00"_s, u"中标序号"_s, 86),
        ReadOnlyColumn(u"QGKSMC"_s, u"请购科室"_s, 106),
    };
    // The extra fields have to be in the grid before ApplyExtFieldColumns runs: it looks them up
    // by name and passes silently over a field it does not find.
    columns << ExtFieldColumns();
    columns << ReadOnlyColumn(u"PZWH00"_s, u"注册证号"_s, 100)
            << HiddenColumn(ReadOnlyColumn(u"MJPH00"_s, u"灭菌批号"_s, 120))
            << HiddenColumn(ReadOnlyColumn(u"TXM000"_s, u"条形码"_s, 120))
            << NumberColumn(u"ZBDJ00"_s, u"中标单价"_s, 65)
            << ReadOnlyColumn(u"ZBDW00"_s, u"中标单位"_s, 100);
    return columns;
}

QList<WzGridColumn> AuditListColumns()
{
    // Unlike the confirmation list, this one shows the confirmation date QRRQ00 and has no RKRQ00
    // column.
    return {ReadOnlyColumn(u"RCKDH0"_s, u"入库单号"_s, 100),
            ReadOnlyColumn(u"RCKBMC"_s, u"入库类型"_s, 80),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            YmdColumn(u"QRRQ00"_s, u"确认日期"_s, 80),
            ReadOnlyColumn(u"CGYGXM"_s, u"采购员"_s, 70),
            ReadOnlyColumn(u"FHBMMC"_s, u"供货单位"_s, 200),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160)};
}

QList<WzGridColumn> StockInLineHeadColumns()
{
    return {
        WithFooter(ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 80), FooterKind::Text, u"合计："_s),
        WithFooter(YmdColumn(u"FPRQ00"_s, u"发票日期"_s, 70), FooterKind::Count),
        ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 63),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
    };
}

QList<WzGridColumn> AuditLineColumns(const QString &amountFormat)
{
    // A change to the head columns shows here too. The rest differs from ConfirmLineColumns in
    // more than order: PH0000, for example, is captioned 批次 here and 批号 there.
    QList<WzGridColumn> columns = StockInLineHeadColumns();
    columns << QList<WzGridColumn> {
        ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 80),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"CGJBZ0"_s, u"单价"_s, 69),
        NumberColumn(u"BZSL00"_s, u"数量"_s, 48),
        WithFooter(NumberColumn(u"ZJE000"_s, u"入库金额"_s, 70, amountFormat), FooterKind::Sum),
        NumberColumn(u"WZJCL0"_s, u"加成率"_s, 49),
        NumberColumn(u"LSJ000"_s, u"零售单价"_s, 65),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
        NumberColumn(u"YXQ000"_s, u"有效期(月)"_s, 81),
        ReadOnlyColumn(u"ZBXH00"_s, u"中标序号"_s, 86),
        ReadOnlyColumn(u"QGKSMC"_s, u"请购科室"_s, 106),
    };
    columns << ExtFieldColumns();
    return columns;
}

QWidget *MakeHeadingDateRow(QWidget *owner, const QString &heading, const QString &dateCaption,
                            QDateEdit *&start, QDateEdit *&end)
{
    auto *header = new QWidget(owner);
    header->setObjectName(u"Panel1"_s);
    auto *title = new QLabel(heading, header);
    title->setObjectName(u"LblTitle"_s);
    // The program's font is sized in pixels (pointSize() is -1), so the heading is too.
    QFont f = title->font();
    f.setPixelSize(22);
    f.setBold(true);
    title->setFont(f);
    // The row comes back with the date caption at index 0. Putting the title at 0 and the gap at 1
    // pushes that caption to index 2, so the heading stands first; the closing stretch keeps
    // everything to the left.
    QHBoxLayout *row = MakeDateRangeRow(header, dateCaption, start, end);
    row->insertWidget(0, title);
    row->insertSpacing(1, 24);
    row->addStretch();
    return header;
}

void FocusDateRangeKey(int &key, Qt::KeyboardModifiers shift, QDateEdit *start, QDateEdit *end)
{
    // Without Alt the digits 1 and 2 are ordinary typing and pass through untouched. Other
    // modifiers held together with Alt do not matter.
    if (!(shift & Qt::AltModifier))
        return;
    QWidget *target = key == Qt::Key_1 ? static_cast<QWidget *>(start)
        : key == Qt::Key_2             ? static_cast<QWidget *>(end)
                                       : nullptr;
    if (target) {
        target->setFocus();
        // A zero key tells the code that runs next that the key is used up; in
        // CorrectionWindowKeys it then matches none of the later tests.
        key = 0;
    }
}

void ApplySizeColumns(WzDataGrid &grid, const WzParameters &params)
{
    // Blanks around the value do not count: " 9 " joins size and model, while "" or "1" shows them
    // apart. applyLineFieldRules makes the same test, so the two have to change together.
    const bool joined = params.WZ_YYGXH.trimmed() == u"9"_s;
    ShowGridField(grid, u"GGXH00"_s, joined);
    ShowGridField(grid, u"GG0000"_s, !joined);
    ShowGridField(grid, u"WZXH00"_s, !joined);
}

void ShowGridField(WzDataGrid &grid, const QString &fieldName, bool visible)
{
    // A negative position means the grid has no such column. Passing over it lets one set of rules
    // serve grids with different columns.
    const int position = FindGridColumn(grid, fieldName);
    if (position >= 0)
        grid.setGridColumnVisible(position, visible);
}

void SetGridFieldCaption(WzDataGrid &grid, const QString &fieldName, const QString &caption)
{
    const int position = FindGridColumn(grid, fieldName);
    if (position >= 0)
        grid.setColumnCaption(position, caption);
}

void ApplyExtFieldColumns(WzDataGrid &grid, const WzParameters &params)
{
    for (int i = 0; i < int(params.ExtFieldCaptions.size()); ++i) {
        const QString caption = params.ExtFieldCaptions[i].trimmed();
        // An "N" entry leaves its column as it is; it does not hide one that is already showing.
        // An empty entry is not "N", so its column is shown with an empty title.
        if (caption == u"N"_s)
            continue;
        // The number comes from the entry's place in the list, counting skipped ones. With the
        // captions "N" and "A", XZZD01 is passed over and XZZD02 gets the title "A".
        const QString field = u"XZZD0%1"_s.arg(i + 1);
        SetGridFieldCaption(grid, field, caption);
        ShowGridField(grid, field, true);
    }
}

void ReadLinesModel(QSqlQueryModel &model, const DocumentListQuery &query)
{
    // The query runs before the model is touched, so when select throws, the rows shown before are
    // still there.
    QSqlQuery rows = hisDb().select(query.sql, query.params);
    model.setQuery(std::move(rows));
    // A query model may load its rows in blocks. Fetching to the end makes rowCount the true
    // number of lines, which the last-line test in CorrectionWindowKeys relies on.
    while (model.canFetchMore())
        model.fetchMore();
}

QList<int> SelectedGridRows(const WzDataGrid &grid)
{
    QList<int> rows;
    // A view that has no model yet has no selection model either; that counts as nothing selected.
    if (!grid.selectionModel())
        return rows;
    // The ranges keep the order in which they were selected.
    for (const QModelIndex &index : grid.selectionModel()->selectedIndexes()) {
        // There is one index for each selected cell, so a row turns up once per selected column
        // and only its first appearance counts. Cells picked in row 4 and then in row 2 give {4,
        // 2}. These are grid rows, as documentsAt expects them.
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    return rows;
}

QDateEdit *AddStockInDatePicker(QWidget *header, QHBoxLayout *row, QLabel *&label)
{
    label = new QLabel(u"入库日期"_s, header);
    label->setObjectName(u"LabelRKDate"_s);
    // A hidden widget takes no room in a layout, so the header looks the same until a window shows
    // the label and the picker.
    label->hide();
    row->addWidget(label);
    QDateEdit *picker = MakeDatePicker(header, u"RKDate"_s);
    picker->hide();
    row->addWidget(picker);
    return picker;
}

void ShowStockInDate(QDateEdit *picker, const FlowDocument &doc)
{
    if (doc.id == 0)
        return;
    // "20240305" becomes 5 March 2024. An empty text or one such as "20241340" gives an invalid
    // date, and the picker then keeps the date it had.
    const QDate chosen = QDate::fromString(doc.stockInDate, u"yyyyMMdd"_s);
    if (chosen.isValid()) {
        // With signals blocked, setDate does not emit dateChanged, so a slot that handles the
        // user's choice does not run just because a document is shown.
        const QSignalBlocker block(picker);
        picker->setDate(chosen);
    }
}

QDate ShowServerDay(QDateEdit *start, QDateEdit *end)
{
    const QDate today = ServerClock::now().date();
    // Signals are not blocked here: each setDate that changes its picker emits dateChanged, and at
    // the first one the end date is still the old one.
    start->setDate(today);
    end->setDate(today);
    return today;
}

QDateEdit *MakeDatePicker(QWidget *parent, const QString &name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(u"yyyy.MM.dd"_s);
    return picker;
}

QHBoxLayout *MakeDateRangeRow(QWidget *header, const QString &caption, QDateEdit *&start,
                              QDateEdit *&end)
{
    // The layout installs itself on the header, so the header must not have one already.
    auto *row = new QHBoxLayout(header);
    row->addWidget(new QLabel(caption, header));
    start = MakeDatePicker(header, u"DateStart"_s);
    row->addWidget(start);
    // The ampersand makes Alt+1 a shortcut of the label, which hands the focus to its buddy, the
    // start picker. The second label does the same for Alt+2.
    auto *alt1 = new QLabel(u"(&1)"_s, header);
    alt1->setBuddy(start);
    row->addWidget(alt1);
    row->addWidget(new QLabel(u"--"_s, header));
    end = MakeDatePicker(header, u"DateEnd"_s);
    row->addWidget(end);
    auto *alt2 = new QLabel(u"(&2)"_s, header);
    alt2->setBuddy(end);
    row->addWidget(alt2);
    return row;
}

void CorrectionWindowKeys(QWidget *window, WzDataGrid &lines, QObject *sender, int &key,
                          Qt::KeyboardModifiers shift, QDateEdit *start, QDateEdit *end)
{
    // The dates come first and work from anywhere in the window; a key they take is 0 by the time
    // the tests below see it.
    FocusDateRangeKey(key, shift, start, end);
    // Tab is handled before the sender is looked at, so it goes to the lines grid even from a
    // control outside it. Backtab is Shift+Tab, and Shift is added in case the modifiers came
    // without it.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        GridTabNavigate(window, lines, key,
                        key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        return;
    }
    auto *widget = qobject_cast<QWidget *>(sender);
    // From here on only keys from the lines grid or a widget inside it, such as a cell's editor,
    // are held back.
    if (!widget || (widget != &lines && !lines.isAncestorOf(widget)))
        return;
    const QModelIndex current = lines.currentIndex();
    // With five lines only row 4 is the last. With no current cell this is false, so Down passes
    // through.
    const bool lastLine = current.isValid() && current.row() == lines.gridModel()->rowCount() - 1;
    if ((key == Qt::Key_Down && lastLine) || key == Qt::Key_Insert
        || (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)))
        key = 0;
}

std::unique_ptr<DocumentFlowPanes> MakeReversalPanes(QWidget *owner, QToolBar *toolBar,
                                                     const QList<WzGridColumn> &listColumns,
                                                     const QList<WzGridColumn> &lineColumns,
                                                     const std::function<void()> &changed)
{
    // The panes start with a plain query model under the lines; the steps below change the
    // settings that differ for a correction window.
    auto panes = std::make_unique<DocumentFlowPanes>(owner, listColumns, lineColumns);
    panes->docs->setMarkReversed(true);
    auto *lineRows = new ReversedLinesModel(owner);
    lineRows->clear(); // until it runs, a query model offers rows to fetch for ever
    panes->lines->setSourceModel(lineRows);
    // lineRows must point at the model the grid now shows, because showLines fills whatever
    // lineRows points at.
    panes->lineRows = lineRows;
    panes->list->setSelectionMode(QAbstractItemView::SingleSelection);
    panes->lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several lines can be picked for one reversal, while the list above allows a single document.
    panes->lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(panes->list->selectionModel(), &QItemSelectionModel::currentRowChanged, owner,
                     [changed] { changed(); });
    // A press on the row that is already current raises no currentRowChanged, so this signal
    // covers it. A press on another row raises both, so changed has to bear running twice.
    QObject::connect(panes->list, &QAbstractItemView::pressed, owner, [changed] { changed(); });
    // The navigator keeps this bare pointer. Handing over the unique_ptr does not move the object,
    // but the panes must live as long as the buttons can be clicked.
    DocumentFlowPanes *shown = panes.get();
    AddListNavigator(toolBar, panes->list, [shown](int row) { shown->makeRowCurrent(row); });
    return panes;
}

bool CurrentDocumentIsReversal(const DocumentFlowPanes &panes)
{
    const FlowDocument doc = panes.currentDocument();
    // rowOfDocument gives the row in docs itself, which is what record(row) needs; the grid's row
    // can differ when the list is filtered.
    const int row = doc.id == 0 ? -1 : panes.docs->rowOfDocument(doc.id);
    // The index is negative when the list's query has no GZKID0 field, and the answer is then
    // false.
    const int link = panes.docs->record().indexOf(u"GZKID0"_s);
    if (row < 0 || link < 0)
        return false;
    // An empty link reads as "0" from a number column: null is what says there is none.
    const QVariant value = panes.docs->record(row).value(link);
    return !value.isNull() && !value.toString().trimmed().isEmpty();
}

bool ReverseChosenLines(DocumentFlowPanes &panes, ReversalProcedure procedure,
                        const QString &noLineMessage, const CorrectionPrint &print)
{
    // An empty list ends without a message; noLineMessage is kept for a list that has documents
    // but no line chosen.
    if (panes.list->gridModel()->rowCount() == 0)
        return false;
    const FlowDocument doc = panes.currentDocument();
    const QString lineIds = JoinSelectedValues(*panes.lines, u"RCKMXH"_s, u"*"_s);
    if (doc.id == 0 || lineIds.isEmpty()) {
        ShowInfo(noLineMessage);
        return false;
    }
    ReversalResult result;
    try {
        // DocumentDataModule is called inside the try, so a missing data module ends in the same
        // error dialog as a failed procedure. Returning false then tells the window that nothing
        // was reversed.
        result = ReverseDocumentLines(DocumentDataModule(), procedure, doc.id,
                                      lineIds, session().UserId, session().DeptId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    ShowInfo(ReversalDoneMessage());
    // The answer decides only about printing. The reversal is done by now, so the result is true
    // after a No as well.
    if (AskYesNo(PrintReversalQuestion(), u"询问"_s))
        print(result.docId, 1);
    return true;
}

void AddListNavigator(QToolBar *toolBar, WzDataGrid *grid,
                      const std::function<void(int row)> &moveTo)
{
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        const char16_t *hint;
        NavigatorStep step;
    } moves[] = {
        {u"NavFirst", u"|<", u"首记录", NavigatorStep::First},
        {u"NavPrior", u"<", u"上一记录", NavigatorStep::Prior},
        {u"NavNext", u">", u"下一记录", NavigatorStep::Next},
        {u"NavLast", u">|", u"末记录", NavigatorStep::Last},
    };
    toolBar->addSeparator();
    for (const auto &m : moves) {
        QToolButton *button
            = MakeToolButton(toolBar, QString::fromUtf16(m.name), QString::fromUtf16(m.caption));
        button->setToolTip(QString::fromUtf16(m.hint));
        // The step is copied because the lambda outlives the moves table and the loop variable.
        const NavigatorStep step = m.step;
        QObject::connect(button, &QToolButton::clicked, toolBar, [grid, moveTo, step] {
            // Current row and row count are read at the click, so the buttons follow the list as
            // it then stands, filtered or reread. Without a current cell the row passed is -1; a
            // negative result means there is nowhere to go.
            const int row
                = navigatorRow(step, grid->currentIndex().row(), grid->gridModel()->rowCount());
            if (row >= 0)
                moveTo(row);
        });
        toolBar->addWidget(button);
    }
}

TfrmDB &DocumentDataModule()
{
    // Throwing DbError lets a caller's usual database error handling cover a missing module too.
    if (!frmDB)
        throw DbError(u"数据模块未创建"_s);
    return *frmDB;
}

void ShowDocumentDbError(const DbError &error)
{
    ShowErrorDialog(u"错误"_s, error);
}

DocumentFlowPanes::DocumentFlowPanes(QWidget *owner, const QList<WzGridColumn> &listColumns,
                                   const QList<WzGridColumn> &lineColumns)
{
    // The owner is the parent of the models and the splitter, and adding the grids to the splitter
    // makes it their parent. The panes hold bare pointers and delete nothing.
    docs = new DocumentListModel(owner);
    list = new WzDataGrid(owner);
    list->setObjectName(u"DBGridEhWRKD"_s);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumns(listColumns);
    list->setSourceModel(docs);

    // showLines fills this model later. MakeReversalPanes replaces it with one of its own.
    lineRows = new QSqlQueryModel(owner);
    lineRows->clear(); // until it runs, a query model offers rows to fetch for ever
    lines = new WzDataGrid(owner);
    lines->setObjectName(u"DBGridEhWRKMX"_s);
    lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines->setColumns(lineColumns);
    lines->setSourceModel(lineRows);
    lines->setFooterVisible(true);

    splitter = new QSplitter(Qt::Vertical, owner);
    splitter->setObjectName(u"Splitter1"_s);
    splitter->addWidget(list);
    splitter->addWidget(lines);
}

void DocumentFlowPanes::layOut(QWidget *owner, QToolBar *toolBar, QWidget *header)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(header);
    // The stretch of 1 gives the grids all the height that the tool bar and header leave.
    layout->addWidget(splitter, 1);
}

FlowDocument DocumentFlowPanes::currentDocument() const
{
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return {};
    // The filter can make the grid's rows differ from the model's: if the first two documents are
    // filtered out, grid row 0 is source row 2.
    return docs->document(list->gridModel()->sourceRow(current.row()));
}

QList<FlowDocument> DocumentFlowPanes::documentsAt(const QList<int> &rows) const
{
    QList<FlowDocument> result;
    // Rows are not checked here, so they must come from the grid as it stands now, for example
    // from SelectedGridRows, and not from before a filter or a reread.
    for (int row : rows)
        result << docs->document(list->gridModel()->sourceRow(row));
    return result;
}

void DocumentFlowPanes::makeRowCurrent(int row)
{
    // The column the user was in is kept. With no current cell it is -1, which becomes 0, since an
    // index with column -1 would be invalid.
    const int column = std::max(0, list->currentIndex().column());
    // NoUpdate moves the current cell only, so documents selected for a joint action stay
    // selected. currentRowChanged is still emitted, so the lines follow.
    list->selectionModel()->setCurrentIndex(list->gridModel()->index(row, column),
                                            QItemSelectionModel::NoUpdate);
    list->scrollTo(list->currentIndex());
}

void DocumentFlowPanes::showLines(const DocumentListQuery *query)
{
    try {
        if (query)
            ReadLinesModel(*lineRows, *query);
        else
            lineRows->clear();
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
}

void DocumentFlowPanes::showLinesOf(
    qint64 docId, const std::function<DocumentListQuery(qint64 docId)> &linesQuery)
{
    if (docId == 0) {
        showLines(nullptr);
        return;
    }
    // The query is built outside showLines and its try, so an exception thrown by linesQuery
    // itself reaches the caller.
    const DocumentListQuery lines = linesQuery(docId);
    showLines(&lines);
}

void DocumentFlowPanes::applyLineFieldRules(const WzParameters &params)
{
    // Only "Y" shows the markup or retail price column; an empty switch or another value hides it.
    ShowGridField(*lines, u"WZJCL0"_s, params.WZ_SFXSJCL.trimmed() == u"Y"_s);
    ShowGridField(*lines, u"LSJ000"_s, params.WZ_SFXSLSJ.trimmed() == u"Y"_s);
    const bool combined = params.WZ_YYGXH.trimmed() == u"9"_s;
    ShowGridField(*lines, u"GGXH00"_s, combined);
    ShowGridField(*lines, u"GG0000"_s, !combined);
    ShowGridField(*lines, u"WZXH00"_s, !combined);
}

void DocumentFlowPanes::reread(const std::function<void()> &read)
{
    list->setFocus();
    // The filter goes before the read, so the new rows are not cut down by an old one. It stays
    // cleared when the read fails.
    list->clearFilter();
    try {
        read();
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
}
