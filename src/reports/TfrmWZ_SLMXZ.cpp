/*
 * Runs a window of two pages: a list of materials, or of stock batches in the variant, and the
 * quantity ledger of the list's current row. takeListRow links the two by copying the row's id,
 * texts and batch into members, from which the ledger queries and the prints work. The list
 * therefore has to be loaded and a row taken before a ledger can be read. The variant flag is
 * fixed at construction and chooses the columns, queries and print routines, so a change to one
 * branch usually has a counterpart in the other.
 */
#include "reports/TfrmWZ_SLMXZ.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/GridPrinter.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"
#include "reports/StockQueries.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Reads the trimmed display text of a field in one grid row. The position found is turned into the
// model's column before the index is made, and a field the grid does not have gives an empty
// string.
QString gridValue(const WzDataGrid &grid, int row, const QString &field)
{
    const int position = FindGridColumn(grid, field);
    if (position < 0)
        return {};
    return grid.gridModel()->index(row, grid.logicalColumn(position)).data().toString().trimmed();
}

} // namespace

TfrmWZ_SLMXZ::TfrmWZ_SLMXZ(QWidget *parent, bool variant)
    : TfrmQueryModel(parent), m_variant(variant), m_sink(PrinterSink())
{
    setObjectName(u"frmWZ_SLMXZ"_s);
    setWindowTitle(u"库存物资明数量细帐"_s);
    setStartMaximized(true);
    buildControls();

    FillReportCombo(*ECmb_WZSX, LedgerCategoryEntries(hisDb()), 0);
    fillSecondLevel();
    // The status combo exists outside the variant only, so it is tested before use. Index 0 starts
    // the list on the value Y.
    if (ECmb_YPZT)
        FillReportCombo(*ECmb_YPZT, {{u"正常"_s, u"Y"_s}, {u"停用"_s, u"N"_s}}, 0);
    StartDate->setDate(QDate::currentDate());
    EndDate->setDate(QDate::currentDate());
    PageControl1->setCurrentIndex(0);

    // The combos are filled before these connections are made, so the first filling does not set
    // off refreshList. The category gets just the refill of the second level, and the list refresh
    // hangs on the second level and the status.
    FollowCategoryCombo(this, ECmb_WZSX, [this] { fillSecondLevel(); });
    connect(ECmb_EJLB, &QComboBox::currentIndexChanged, this, &TfrmWZ_SLMXZ::refreshList);
    if (ECmb_YPZT)
        connect(ECmb_YPZT, &QComboBox::currentIndexChanged, this, &TfrmWZ_SLMXZ::refreshList);
    // The order matters: the row is taken first because refreshLedger reads the item from the
    // members. Changing the page reads nothing by itself, hence the explicit refresh.
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        takeListRow(index.row());
        PageControl1->setCurrentIndex(1);
        refreshLedger();
    });
}

TfrmWZ_SLMXZ::~TfrmWZ_SLMXZ() = default;

void TfrmWZ_SLMXZ::buildControls()
{
    const ReportFrame frame = MakeReportFrame(this);
    AddQueryButtons(frame.bar, this);
    AddToolButton(frame.bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_SLMXZ::BtnPrintClick);
    AddToolButton(frame.bar, u"Allprint"_s, u"连续打印(&P)"_s, this, &TfrmWZ_SLMXZ::Allprint);
    AddToolButton(frame.bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_SLMXZ::ToolButton1Click);
    AddExitButtons(frame.bar, this);

    QHBoxLayout *filters = frame.filters;
    AddCategoryCombos(this, filters, ECmb_WZSX, ECmb_EJLB);
    // In the variant the pointer stays null, and code that uses the combo has to allow for that.
    if (!m_variant)
        ECmb_YPZT = AddReportCombo(this, filters, u"状态"_s, u"ECmb_YPZT"_s, 70);
    AddReportCaption(this, filters, u"库 存 物 资 数 量 明 细 帐"_s);
    filters->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    frame.root->addWidget(PageControl1, 1);

    m_list = new QSqlQueryModel(this);
    DBGridEh2 = MakeReportGrid(this, u"DBGridEh2"_s,
                               m_variant ? QuantityLedgerBatchColumns() : QuantityLedgerMaterialColumns(),
                               m_list);
    DBGridEh2->agent()->AgentCreate();
    PageControl1->addTab(DBGridEh2, u"物资信息"_s);
    // This must follow the creation of the grid with its model, because Qt gives a view a new
    // selection model when a model is set. When no row is current the index is invalid and its row
    // is -1, which takeListRow ignores.
    connect(DBGridEh2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { takeListRow(current.row()); });

    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 2, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    LabelPM = AddValueLabel(page, row, u"品名："_s, u"LabelPM"_s);
    LabelGG = AddValueLabel(page, row, u"规格："_s, u"LabelGG"_s);
    LabelXH = AddValueLabel(page, row, u"型号："_s, u"LabelXH"_s);
    row->addSpacing(12);
    row->addWidget(new QLabel(u"日期"_s, page));
    StartDate = MakeDatePicker(page, u"StartDate"_s);
    row->addWidget(StartDate);
    row->addWidget(new QLabel(u"--"_s, page));
    EndDate = MakeDatePicker(page, u"EndDate"_s);
    row->addWidget(EndDate);
    row->addStretch();
    layout->addLayout(row);
    m_ledger = new QSqlQueryModel(this);
    DBGridEh1 = MakeReportGrid(page, u"DBGridEh1"_s,
                               m_variant ? BatchLedgerColumns()
                                         : QuantityLedgerColumns(StockAmountFormat(wzParams())),
                               m_ledger);
    DBGridEh1->agent()->AgentCreate();
    layout->addWidget(DBGridEh1, 1);
    PageControl1->addTab(page, u"物资数量细帐"_s);
    // The navigator steps through the ledger grid, not the list: it hands over a row number and
    // the callback makes that row current.
    AddListNavigator(frame.bar, DBGridEh1, [this](int r) {
        DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(r, 0));
    });
}

void TfrmWZ_SLMXZ::fillSecondLevel()
{
    FillReportCombo(*ECmb_EJLB, LedgerSecondLevelEntries(hisDb(), ECmb_WZSX->currentValue()));
}

LedgerDates TfrmWZ_SLMXZ::dates() const
{
    return OrderedLedgerDates(StartDate->date(), EndDate->date());
}

// Makes a list row the current item for the ledger and the prints. A row outside the grid is
// ignored, and the members then keep the item taken before.
void TfrmWZ_SLMXZ::takeListRow(int row)
{
    if (row < 0 || row >= DBGridEh2->gridModel()->rowCount())
        return;
    m_wzid = gridValue(*DBGridEh2, row, u"WZID00"_s);
    // The id need not be a column of the grid. When the grid yields nothing, it is read from the
    // field of that name in the query's own record.
    if (m_wzid.isEmpty())
        m_wzid = m_list->index(row, m_list->record().indexOf(u"WZID00"_s)).data().toString().trimmed();
    m_name = gridValue(*DBGridEh2, row, u"WZMC00"_s);
    m_size = gridValue(*DBGridEh2, row, u"GG0000"_s);
    m_model = gridValue(*DBGridEh2, row, u"WZXH00"_s);
    // A batch is identified by three values together, and the third is the size, so m_size has to
    // be set before this line.
    if (m_variant)
        m_batch = {gridValue(*DBGridEh2, row, u"PH0000"_s), gridValue(*DBGridEh2, row, u"CKPFJ0"_s),
                   m_size};
    LabelPM->setText(m_name);
    LabelGG->setText(m_size);
    LabelXH->setText(m_model);
}

// Refreshes the page in view only. The list page also empties the ledger, while the ledger page
// leaves the list alone.
void TfrmWZ_SLMXZ::TBtnRefreshClick()
{
    if (PageControl1->currentIndex() == 0)
        refreshList();
    else
        refreshLedger();
}

void TfrmWZ_SLMXZ::refreshList()
{
    try {
        // The row is remembered before the read, because loading a model anew drops the grid's
        // current index.
        const int before = DBGridEh2->currentIndex().row();
        const QString prefix
            = StockCodePrefix(hisDb(), ECmb_WZSX->currentValue(), ECmb_EJLB->currentValue());
        // The old ledger belongs to an item that may no longer be current, so it is emptied before
        // the list changes.
        m_ledger->clear();
        ReadLinesModel(*m_list, m_variant ? QuantityLedgerBatches(session().DeptId, prefix)
                                          : QuantityLedgerMaterials(session().DeptId, prefix,
                                                                    ECmb_YPZT->currentValue()));
        DBGridEh2->clearFilter();
        // The former row number is kept if it still exists. With row 7 before, a new list of 10
        // rows stays on row 7, while one of 5 rows goes to row 0; no current row (-1) also gives
        // 0.
        const int row = before >= 0 && before < m_list->rowCount() ? before : 0;
        if (m_list->rowCount() > 0) {
            DBGridEh2->setCurrentIndex(DBGridEh2->gridModel()->index(row, 0));
            // The row is taken explicitly, so the members are filled without relying on a row
            // change being signalled. An empty list skips this and leaves them unchanged, which is
            // why refreshLedger looks at the row count first.
            takeListRow(row);
        }
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_SLMXZ::refreshLedger()
{
    if (m_list->rowCount() == 0) {
        ShowWarning(u"物品信息没有数据，请先刷新物品信息页面的数据!"_s);
        return;
    }
    const LedgerDates d = dates();
    // The range comes back as yyyyMMdd text and is written into the pickers, so the screen shows
    // the dates the ledger is read with.
    StartDate->setDate(QDate::fromString(d.start, u"yyyyMMdd"_s));
    EndDate->setDate(QDate::fromString(d.end, u"yyyyMMdd"_s));
    // With no item taken yet, the current row is used, or the first one when none is current,
    // since max lifts -1 to 0.
    if (m_wzid.isEmpty())
        takeListRow(std::max(0, DBGridEh2->currentIndex().row()));
    try {
        const int before = DBGridEh1->currentIndex().row();
        readLedger(d);
        DBGridEh1->clearFilter();
        // The cursor returns to its former row if the new ledger is long enough; otherwise it is
        // not placed here.
        if (before >= 0 && before < m_ledger->rowCount())
            DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(before, 0));
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

// Loads the ledger model for the current item or batch. A DbError is not caught here, so callers
// have to do it, as refreshLedger and Allprint do.
void TfrmWZ_SLMXZ::readLedger(const LedgerDates &d)
{
    const qint64 store = session().DeptId;
    ReadLinesModel(*m_ledger, m_variant ? BatchLedgerRows(store, m_wzid.toLongLong(), m_batch, d)
                                        : QuantityLedgerRows(store, m_wzid.toLongLong(), d));
}

// Asks the database whether the current item or batch has movements in the range, with the same
// keys readLedger uses. Allprint calls it to leave out items without any.
bool TfrmWZ_SLMXZ::hasMovements(const LedgerDates &d)
{
    const qint64 store = session().DeptId;
    return m_variant ? HasBatchMovements(hisDb(), store, m_wzid.toLongLong(), m_batch, d)
                     : HasLedgerMovements(hisDb(), store, m_wzid.toLongLong(), d);
}

// The page of the current item row (or batch), to the sink or, without one, the preview.
void TfrmWZ_SLMXZ::printLedger(const LedgerDates &d, const LedgerPrintSink &sink)
{
    const qint64 wzid = m_wzid.toLongLong();
    if (m_variant) {
        if (sink)
            PrintBatchLedger(wzid, m_batch, d, sink);
        else
            PreviewBatchLedger(wzid, m_batch, d);
    } else if (sink) {
        PrintQuantityLedger(wzid, d, sink);
    } else {
        PreviewQuantityLedger(wzid, d);
    }
}

void TfrmWZ_SLMXZ::TBtnLocateClick()
{
    (PageControl1->currentIndex() == 0 ? DBGridEh2 : DBGridEh1)->filterByColumn();
}

void TfrmWZ_SLMXZ::BtnSelectClick()
{
    (PageControl1->currentIndex() == 0 ? DBGridEh2 : DBGridEh1)->agent()->ShowColumnChooser();
}

void TfrmWZ_SLMXZ::BtnPrintClick()
{
    if (PageControl1->currentIndex() == 1) {
        // The page is printed for an item whose ledger has been read, so an empty ledger or a
        // missing id ends it here.
        if (m_ledger->rowCount() == 0 || m_wzid.isEmpty())
            return;
        const LedgerDates d = dates();
        StartDate->setDate(QDate::fromString(d.start, u"yyyyMMdd"_s));
        EndDate->setDate(QDate::fromString(d.end, u"yyyyMMdd"_s));
        // The empty sink sends the page to the preview instead of straight to a printer.
        printLedger(d, {});
        return;
    }
    if (m_list->rowCount() == 0)
        return;
    PrintMaterialList(*DBGridEh2);
}

// Prints the ledgers one after another, from the list's current row down to the last. With row 3
// current among 10 rows it goes through rows 3 to 9, counted from 0; to print the whole list the
// cursor must be on the first row.
void TfrmWZ_SLMXZ::Allprint()
{
    const int rows = DBGridEh2->gridModel()->rowCount();
    if (rows == 0)
        return;
    const LedgerDates d = dates();
    StartDate->setDate(QDate::fromString(d.start, u"yyyyMMdd"_s));
    EndDate->setDate(QDate::fromString(d.end, u"yyyyMMdd"_s));
    // Painting is off while the cursor walks down the list, and it has to be switched on again
    // after the loop or the grid would stay frozen.
    DBGridEh2->setUpdatesEnabled(false);
    int row = std::max(0, DBGridEh2->currentIndex().row());
    for (; row < rows; ++row) {
        DBGridEh2->setCurrentIndex(DBGridEh2->gridModel()->index(row, 0));
        // hasMovements and printLedger take no row; they work from the members, so the row must be
        // taken before either is called.
        takeListRow(row);
        if (m_wzid.isEmpty())
            continue;
        try {
            if (!hasMovements(d))
                continue;
        } catch (const DbError &e) {
            // A failed check is reported and costs this one item its page, and the loop goes on
            // with the next.
            ShowErrorDialog({}, e);
            continue;
        }
        printLedger(d, m_sink);
    }
    DBGridEh2->setUpdatesEnabled(true);
    try {
        // The loop leaves the members and labels on the last row it took, so the ledger is read
        // again to match them.
        readLedger(d);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_SLMXZ::ToolButton1Click()
{
    const SessionValues &s = session();
    const QString footer = u"操作员:"_s + s.UserName + u"        制表时间:"_s
        + QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    if (PageControl1->currentIndex() == 1) {
        if (m_ledger->rowCount() == 0)
            return;
        // The subtitle uses the texts copied by takeListRow, the same ones the labels above the
        // ledger show.
        PrintGrid(DBGridEh1, s.HospitalName + u"库存物资数量明细帐"_s,
                  u"品名:"_s + m_name + u"  规格:"_s + m_size + u"  型号:"_s + m_model, footer);
        return;
    }
    if (m_list->rowCount() == 0)
        return;
    PrintGrid(DBGridEh2, s.HospitalName + u"物资情况"_s, u"仓库名称:"_s + s.DeptName, footer);
}

void TfrmWZ_SLMXZ::BtnExitClick()
{
    close();
}

void TfrmWZ_SLMXZ::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // A key used up by the base handler arrives below as 0, which is neither digit, and so ends at
    // the next test.
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    // 2 and 3 lead to the dates, except while a date is being typed.
    if ((key != Qt::Key_2 && key != Qt::Key_3) || KeyFromWithin(sender, StartDate)
        || KeyFromWithin(sender, EndDate))
        return;
    // The pickers lie on the ledger page, which has to be in front before one of them can take the
    // focus.
    PageControl1->setCurrentIndex(1);
    (key == Qt::Key_2 ? StartDate : EndDate)->setFocus();
    // The digit has done its work and must not also reach the widget as input.
    key = 0;
}
