/*
 * Lets a storeroom work through departments' requisitions: the upper grid lists them, the middle
 * one holds the lines of the current one, and the lower one shows stock batches for the current
 * line. Selection drives the reads downwards, from BtnRefreshClick to loadLines to loadStockRows,
 * and an edit of the current line reads its batches again. Typed quantities live only in m_lines
 * until TBtnConfirmClick passes them to RequisitionProcessor. Returning a requisition and
 * changing, adding or deleting a batch line go straight to the database, after which the grids are
 * re-read.
 */
#include "stockout/TfrmWZ_QLDCL.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/GridRoutines.h"
#include "components/PendingEditDelegate.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockout/ProcessingLine.h"
#include "stockout/RequisitionRules.h"
#include "stockout/RequisitionWidgets.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;
const QString kError = u"错误"_s;

// The quantity to issue takes digits and one decimal point only.
class ProcessingGridDelegate : public PendingEditDelegate
{
public:
    using PendingEditDelegate::PendingEditDelegate;

protected:
    // The column is identified by its field name rather than its position, so the check holds when
    // columns are moved or added. Editors of other fields keep their normal input.
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override
    {
        const auto field = prFieldByName(
            index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && field == PrField::MRSFSL)
            acceptDecimalsOnly(edit);
    }
};

QList<WzGridColumn> listColumns()
{
    return {WithFooter(ReadOnlyColumn(u"CKBMMC"_s, u"请领仓库"_s, 100), FooterKind::Text, u"合  计"_s),
            YmdColumn(u"QRRQ00"_s, u"请领日期"_s, 90),
            ReadOnlyColumn(u"QRSJ00"_s, u"请领时间"_s, 70),
            ReadOnlyColumn(u"QLBMMC"_s, u"请领科室"_s, 100),
            ReadOnlyColumn(u"QLRXM0"_s, u"请领人"_s, 70),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 260)};
}

// The column helpers give read-only columns, so the ones a user may fill in are opened one by one:
// the quantity to issue, the batch number and the extension fields. The loop changes copies, and
// stockColumns keeps its own read-only ones.
QList<WzGridColumn> lineColumns()
{
    WzGridColumn issue = NumberColumn(u"MRSFSL"_s, u"实发数"_s, 70);
    issue.readOnly = false;
    WzGridColumn batch = ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 100);
    batch.readOnly = false;
    QList<WzGridColumn> columns = RequisitionItemColumns();
    columns << QList<WzGridColumn> {
        NumberColumn(u"WZSL00"_s, u"请领数"_s, 60),
        issue,
        NumberColumn(u"KCSL00"_s, u"库存数量"_s, 70),
        batch,
    };
    for (WzGridColumn extra : ExtFieldColumns()) {
        extra.readOnly = false;
        columns << extra;
    }
    return columns;
}

QList<WzGridColumn> stockColumns()
{
    QList<WzGridColumn> columns {
        ReadOnlyColumn(u"WZMC00"_s, u"消耗品名称"_s, 220),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 200),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 140),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
        ReadOnlyColumn(u"JLDW00"_s, u"单位"_s, 50),
        NumberColumn(u"CKPFJ0"_s, u"单价"_s, 70),
        NumberColumn(u"KCZSL0"_s, u"库存数量"_s, 70),
        ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 100),
    };
    return columns << ExtFieldColumns();
}

} // namespace

// The caption depends on the site variant, so the settings are read before it. FormShow reads them
// again, because they may have changed between construction and showing.
TfrmWZ_QLDCL::TfrmWZ_QLDCL(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_QLDCL"_s);
    m_settings = ProcessingSettings::current();
    setWindowTitle(ProcessingCaption(m_settings.siteVariant));
    buildLayout();
}

TfrmWZ_QLDCL::~TfrmWZ_QLDCL() = default;

void TfrmWZ_QLDCL::buildLayout()
{
    // 打印 has nothing to print; 帮助 has no help behind it.
    QToolBar *toolBar = MakeRequisitionToolBar(
        this, {{u"TBtnConfirm", u"处理(&Q)", [this] { TBtnConfirmClick(); }},
               {u"ToolButton1", u"退回(&T)", [this] { ToolButton1Click(); }},
               {u"TBtnLocate", u"查找(&L)", [this] { TBtnLocateClick(); }},
               {u"BtnRefresh", u"刷新(&R)", [this] { BtnRefreshClick(); }},
               {u"BtnPrint", u"打印(&P)", nullptr, false},
               {u"BtnExit", u"退出(&X)", [this] { BtnExitClick(); }},
               {u"BtnHelp", u"帮助(&H)", nullptr}});

    m_listRows = new QSqlQueryModel(this);
    m_listRows->clear();
    DBGridEh2 = new WzDataGrid(this);
    DBGridEh2->setObjectName(u"DBGridEh2"_s);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be marked, but processing and returning work on the current row alone,
    // through currentNumber.
    DBGridEh2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setColumns(listColumns());
    DBGridEh2->setSourceModel(m_listRows);
    AddRequisitionNavigator(toolBar, DBGridEh2);

    m_lines = new ProcessingLineModel(this);
    DBGridEh3 = new WzDataGrid(this);
    DBGridEh3->setObjectName(u"DBGridEh3"_s);
    DBGridEh3->setColumns(lineColumns());
    DBGridEh3->setSourceModel(m_lines);
    DBGridEh3->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    // Must stay a PendingEditDelegate: lineGridEnter and TBtnConfirmClick static_cast the grid's
    // delegate to it without a check.
    DBGridEh3->setItemDelegate(new ProcessingGridDelegate(this));

    m_stockRows = new QSqlQueryModel(this);
    m_stockRows->clear();
    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setColumns(stockColumns());
    DBGridEh1->setSourceModel(m_stockRows);

    auto *batchBar = new QWidget(this);
    auto *batchRow = new QHBoxLayout(batchBar);
    batchRow->setContentsMargins(6, 2, 6, 2);
    Label1 = new QLabel(u"选择批次："_s, batchBar);
    batchRow->addWidget(Label1);
    // Creates a button and stores it in the member passed by reference. NoFocus leaves the
    // keyboard focus in the grid when a button is clicked.
    auto button = [&](QPushButton *&b, const QString &name, const QString &caption,
                      void (TfrmWZ_QLDCL::*handler)()) {
        b = new QPushButton(caption, batchBar);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, handler);
        batchRow->addWidget(b);
    };
    button(Button1, u"Button1"_s, u"修改批次"_s, &TfrmWZ_QLDCL::Button1Click);
    button(Button2, u"Button2"_s, u"新增批次"_s, &TfrmWZ_QLDCL::Button2Click);
    button(Button3, u"Button3"_s, u"取消"_s, &TfrmWZ_QLDCL::Button3Click);
    button(Button4, u"Button4"_s, u"删除批次"_s, &TfrmWZ_QLDCL::Button4Click);
    batchRow->addStretch(1);

    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    lowerLayout->addWidget(batchBar);
    lowerLayout->addWidget(DBGridEh1, 1);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(u"Splitter1"_s);
    splitter->addWidget(DBGridEh2);
    splitter->addWidget(DBGridEh3);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);

    // The connections come last because the handlers reach into all three grids and their models,
    // which must exist by then.
    connect(DBGridEh2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { loadLines(); });
    // DS_SLMXDataChange: the batches follow the current line and what it holds.
    connect(DBGridEh3->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { loadStockRows(); });
    // Both sides are rows of m_lines, not of the sorted or filtered grid, so they can be compared
    // directly. A change in another line does not affect the batches on show.
    connect(m_lines, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from) {
        if (from.row() == currentLineRow())
            loadStockRows();
    });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmWZ_QLDCL::DBGridEh1DblClick);
}

// ---- showing and reading ---------------------------------------------------------------

void TfrmWZ_QLDCL::FormShow()
{
    m_settings = ProcessingSettings::current();
    const WzParameters &params = wzParams();
    ApplyRequisitionLineFieldRules(*DBGridEh3, params);
    ApplySizeColumns(*DBGridEh1, params);
    ApplyExtFieldColumns(*DBGridEh1, params);
    // An armed batch edit does not outlive the window being hidden; a double-click after reopening
    // changes nothing until a button arms it again.
    m_modifyBatch = false;
    m_addBatch = false;
    BtnRefreshClick();
}

void TfrmWZ_QLDCL::FormClose()
{
    TfrmQueryModel::FormClose();
    // The filter is shared session state that BtnRefreshClick reads. It is put back here so that a
    // department chosen for this opening does not limit the next one.
    handOff().ReqDeptFilter = u"%"_s;
    m_lines->clear();
    m_stockRows->clear();
    m_listRows->clear();
}

void TfrmWZ_QLDCL::BtnRefreshClick()
{
    // The details are emptied before the list is read, so a failed read leaves no lines of a
    // requisition that is no longer listed.
    m_lines->clear();
    m_stockRows->clear();
    try {
        const RequisitionQuery query = ProcessingList(m_settings.deptId, handOff().ReqDeptFilter);
        m_listRows->setQuery(hisDb().select(query.sql, query.params));
        // QSqlQueryModel may load a result in blocks of 256 rows: with such a driver a list of 600
        // would report 256 rows until the rest is fetched. Row counts and filtering need the full
        // set.
        while (m_listRows->canFetchMore())
            m_listRows->fetchMore();
    } catch (const DbError &e) {
        m_listRows->clear();
        ShowErrorDialog(kError, e);
    }
    // Drops a filter set through TBtnLocateClick, so the row count below covers the whole fresh
    // list.
    DBGridEh2->clearFilter();
    if (DBGridEh2->gridModel()->rowCount() > 0)
        DBGridEh2->setCurrentIndex(DBGridEh2->gridModel()->index(0, DBGridEh2->logicalColumn(0)));
    // Called explicitly as well, because an empty list signals no change to a new row; the number
    // is then 0.
    loadLines();
}

// Gives 0 when no row is current or the value is null, since an empty text converts to 0. Callers
// take 0 as "no requisition".
qint64 TfrmWZ_QLDCL::currentNumber() const
{
    return listValue(u"KSQLDH"_s).toLongLong();
}

QString TfrmWZ_QLDCL::listValue(const QString &field) const
{
    const QModelIndex current = DBGridEh2->currentIndex();
    if (!current.isValid())
        return {};
    // After filtering, the third visible row may be the tenth record, so the grid row is mapped to
    // the query row before reading.
    const int row = DBGridEh2->gridModel()->sourceRow(current.row());
    if (row < 0 || row >= m_listRows->rowCount())
        return {};
    const QVariant v = m_listRows->record(row).value(field);
    return v.isNull() ? QString() : v.toString();
}

void TfrmWZ_QLDCL::loadLines()
{
    const qint64 number = currentNumber();
    try {
        // Replaces the whole set of lines, including quantities typed but not yet processed.
        m_lines->setLines(LoadProcessingLines(hisDb(), number, m_settings));
    } catch (const DbError &e) {
        m_lines->clear();
        ShowErrorDialog(kError, e);
    }
    if (m_lines->lineCount() > 0)
        DBGridEh3->setCurrentIndex(DBGridEh3->gridModel()->index(0, DBGridEh3->logicalColumn(0)));
    // Needed besides the row-change signal: with no lines, or when the current row number stays
    // the same, that signal may not come and old batches would remain.
    loadStockRows();
    if (number != 0)
        MoveToCell(*DBGridEh1, 0, u"PH0000"_s);
}

// Returns the row in m_lines, or -1 without a current line. It must not be used as a grid row,
// which sorting or filtering can make different.
int TfrmWZ_QLDCL::currentLineRow() const
{
    const QModelIndex current = DBGridEh3->currentIndex();
    if (!current.isValid())
        return -1;
    return DBGridEh3->gridModel()->sourceRow(current.row());
}

void TfrmWZ_QLDCL::loadStockRows()
{
    const int row = currentLineRow();
    if (row < 0 || row >= m_lines->lineCount()) {
        m_stockRows->clear();
        return;
    }
    try {
        // The query is built from the line as it now stands in memory, so an edit to it can change
        // which batches are offered.
        const RequisitionQuery query = ProcessingStockRows(m_lines->line(row), m_settings);
        m_stockRows->setQuery(hisDb().select(query.sql, query.params));
        while (m_stockRows->canFetchMore())
            m_stockRows->fetchMore();
    } catch (const DbError &e) {
        m_stockRows->clear();
        ShowErrorDialog(kError, e);
    }
}

// Copies the current batch row into a map from field name to text, with null as empty text. An
// empty map means no batch is current. Names are upper-cased so that a lookup does not depend on
// the case the driver reports.
QHash<QString, QString> TfrmWZ_QLDCL::currentBatch() const
{
    QHash<QString, QString> batch;
    const QModelIndex current = DBGridEh1->currentIndex();
    if (!current.isValid())
        return batch;
    const int row = DBGridEh1->gridModel()->sourceRow(current.row());
    if (row < 0 || row >= m_stockRows->rowCount())
        return batch;
    const QSqlRecord r = m_stockRows->record(row);
    for (int i = 0; i < r.count(); ++i)
        batch.insert(r.fieldName(i).toUpper(), r.isNull(i) ? QString() : r.value(i).toString());
    return batch;
}

void TfrmWZ_QLDCL::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class goes first and may set key to 0, in which case no branch below matches. Each
    // branch here sets it to 0 in turn, so the key is not handled twice.
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (shift == Qt::AltModifier && key == Qt::Key_1) {
        DBGridEh2->setFocus();
        key = 0;
    } else if (shift == Qt::AltModifier && key == Qt::Key_2) {
        DBGridEh1->setFocus();
        key = 0;
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift == Qt::NoModifier) {
        if (KeyFromWithin(sender, DBGridEh3)) {
            lineGridEnter();
            key = 0;
        } else if (KeyFromWithin(sender, DBGridEh1)) {
            // From the batches back to the quantity to issue of the current line.
            MoveToCell(*DBGridEh3, DBGridEh3->currentIndex().row(), u"MRSFSL"_s);
            // Opens the editor at once, so the quantity can be typed straight after choosing a
            // batch.
            DBGridEh3->edit(DBGridEh3->currentIndex());
            key = 0;
        }
    }
}

// Enter in the lines posts what was typed and goes on to the next line's quantity to
// issue.
void TfrmWZ_QLDCL::lineGridEnter()
{
    // The commit must precede the move, because it belongs to the cell still being edited. With
    // five rows, Enter in row 3 goes on to row 4, the last, where a further Enter stays.
    static_cast<PendingEditDelegate *>(DBGridEh3->itemDelegate())->commitPendingEdit();
    const int row = DBGridEh3->currentIndex().row();
    if (row + 1 < DBGridEh3->gridModel()->rowCount())
        MoveToCell(*DBGridEh3, row + 1, u"MRSFSL"_s);
    else
        MoveToCell(*DBGridEh3, row, u"MRSFSL"_s);
}

// ---- processing and return -------------------------------------------------------------

void TfrmWZ_QLDCL::TBtnConfirmClick()
{
    // A quantity still open in the editor is not yet in m_lines; without this commit, processing
    // would use the old value.
    static_cast<PendingEditDelegate *>(DBGridEh3->itemDelegate())->commitPendingEdit();
    ProcessingInput input;
    input.number = currentNumber();
    // With no requisition current the input stays empty but is still passed on, and the
    // processor's outcome decides what the user sees.
    if (input.number != 0) {
        input.department = listValue(u"QLBMBH"_s);
        input.departmentName = listValue(u"QLBMMC"_s);
        input.requester = listValue(u"QLRBH0"_s);
        input.patientText = listValue(u"BZ0000"_s);
        input.lines = m_lines->lines();
    }
    RequisitionProcessor processor(DocumentDataModule(), m_settings);
    const ProcessingResult result
        = processor.process(input, [](const QString &question) { return AskYesNo(question, kAsk); });
    switch (result.outcome) {
    case ProcessingResult::Outcome::Processed:
        ShowInfo(ProcessedMessage());
        BtnRefreshClick();
        return;
    // Declining one of the processor's questions needs no message. As after an error, the list is
    // not re-read, so the typed quantities stay for another try.
    case ProcessingResult::Outcome::Declined:
        break;
    default:
        ShowErrorDialog(kError, result.message, result.detail);
        break;
    }
    MoveToCell(*DBGridEh1, DBGridEh1->currentIndex().row(), u"WZMC00"_s);
}

void TfrmWZ_QLDCL::ToolButton1Click()
{
    const qint64 number = currentNumber();
    // A requisition without loaded lines is not returned, and nothing is asked.
    if (number == 0 || m_lines->lineCount() == 0)
        return;
    if (!AskYesNo(ReturnQuestion(), kAsk))
        return;
    try {
        ReturnRequisition(hisDb(), number, m_settings.deptId);
    } catch (const DbError &e) {
        showChangeError(e, u"数据出错.*"_s);
        return;
    }
    ShowInfo(ReturnedMessage());
    m_lines->clear();
    BtnRefreshClick();
}

void TfrmWZ_QLDCL::TBtnLocateClick()
{
    DBGridEh2->filterByColumn();
}

void TfrmWZ_QLDCL::BtnExitClick()
{
    close();
}

void TfrmWZ_QLDCL::showChangeError(const DbError &error, const QString &fallback)
{
    // The error for a requisition changed meanwhile is recognised by its message text and shown as
    // it is. Others show the caller's fallback with the server's text as detail.
    if (error.message() == RequisitionChangedMessage())
        ShowErrorDialog(kError, error);
    else
        ShowErrorDialog(kError, fallback, error.serverTextOrMessage());
}

// ---- batch edits -----------------------------------------------------------------------

void TfrmWZ_QLDCL::Button1Click()
{
    // Only arms the edit; the change happens at the next double-click on a batch. The disabled
    // button shows that it is armed, until that double-click or the cancel button.
    m_modifyBatch = true;
    Button1->setEnabled(false);
}

void TfrmWZ_QLDCL::Button2Click()
{
    m_addBatch = true;
    Button2->setEnabled(false);
}

void TfrmWZ_QLDCL::Button3Click()
{
    disarm();
}

void TfrmWZ_QLDCL::disarm()
{
    m_modifyBatch = false;
    m_addBatch = false;
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}

void TfrmWZ_QLDCL::DBGridEh1DblClick()
{
    const qint64 number = currentNumber();
    const int row = currentLineRow();
    const QHash<QString, QString> batch = currentBatch();
    // A double-click that lacks a requisition, a line or a batch leaves the edit armed, so the
    // user can select what is missing and try again.
    if ((!m_modifyBatch && !m_addBatch) || number == 0 || row < 0 || batch.isEmpty())
        return;
    // A copy, because the reload further down replaces the model's lines.
    const ProcessingLine line = m_lines->line(row);
    // Both edits can be armed together; modifying then wins, and disarm drops the other, so one
    // double-click makes one change.
    const bool modify = m_modifyBatch;
    // Runs before the database call, so after an error the edit must be armed again before another
    // attempt.
    disarm();
    try {
        if (modify)
            SetLineBatch(hisDb(), number, m_settings.deptId, line[PrField::QLMXID].toLongLong(), batch);
        else
            AddBatchLine(hisDb(), number, m_settings.deptId, line[PrField::WZSXMC], batch);
    } catch (const DbError &e) {
        ShowError(e.message() == RequisitionChangedMessage() ? e.message()
                                                              : e.serverTextOrMessage());
        return;
    }
    ShowInfo(modify ? BatchSetMessage() : BatchLineAddedMessage());
    // loadLines jumps to the first line, so the position is kept and restored: a batch set on row
    // 3 of 5 leaves the cursor on row 3. The check covers a reload that returns fewer rows.
    const int keep = DBGridEh3->currentIndex().row();
    loadLines();
    if (keep >= 0 && keep < DBGridEh3->gridModel()->rowCount())
        DBGridEh3->setCurrentIndex(DBGridEh3->gridModel()->index(keep, DBGridEh3->logicalColumn(0)));
}

void TfrmWZ_QLDCL::Button4Click()
{
    const qint64 number = currentNumber();
    const int row = currentLineRow();
    if (number == 0 || row < 0)
        return;
    if (!AskYesNo(DeleteBatchQuestion(), kAsk))
        return;
    try {
        // The line is addressed by its QLMXID rather than its position, and the row is in m_lines
        // terms, so sorting the grid cannot redirect the deletion.
        DeleteRequisitionLine(hisDb(), number, m_settings.deptId,
                              m_lines->line(row)[PrField::QLMXID].toLongLong());
    } catch (const DbError &e) {
        ShowError(e.message() == RequisitionChangedMessage() ? e.message()
                                                              : e.serverTextOrMessage());
        return;
    }
    ShowInfo(BatchLineDeletedMessage());
    // The deleted line's position has no meaning any more, so the cursor is left on the first
    // remaining line.
    loadLines();
}
