/*
 * Lists the storeroom's open price adjustments by entry date, shows the lines of the current one
 * below and confirms the selected ones together. Two notions run side by side: the current row
 * decides which lines are shown, modified or printed by key, while the selected rows decide what
 * is confirmed. Each refresh reads the list again, drops the selection and reloads the lines
 * through currentChanged(). Modifying happens in the input window, which receives the id through
 * the shared hand-off.
 */
#include "pricing/TfrmWZ_PCTJQR.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/ChildForms.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "pricing/PriceAdjustLines.h"
#include "pricing/PriceAdjustStore.h"
#include "printing/DocumentPrints.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The id column is hidden from the user; the code reads the id from the query record in m_list and
// not from the grid, so the query has to deliver TJLSH0 in any case.
QList<WzGridColumn> listColumns()
{
    return {ReadOnlyColumn(u"KCBMMC"_s, u"登记科室"_s, 120), ReadOnlyColumn(u"DJRQ00"_s, u"登记日期"_s, 90),
            ReadOnlyColumn(u"DJSJ00"_s, u"登记时间"_s, 80), ReadOnlyColumn(u"DJRXM0"_s, u"登记人"_s, 80),
            HiddenColumn(ReadOnlyColumn(u"TJLSH0"_s, u"调价单号"_s))};
}

} // namespace

TfrmWZ_PCTJQR::TfrmWZ_PCTJQR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_PCTJQR"_s);
    setWindowTitle(u"调价单确认"_s);

    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"确认(&Q)"_s, this, &TfrmWZ_PCTJQR::TBtnConfirmClick);
    toolBar->addWidget(MakeToolButton(toolBar, u"TBtnDelete"_s, u"作废(&D)"_s))->setVisible(false);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_PCTJQR::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnModify"_s, u"修改(&E)"_s, this, &TfrmWZ_PCTJQR::TBtnModifyClick);
    toolBar->addWidget(MakeToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s))->setVisible(false);
    AddToolButton(toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this, &TfrmWZ_PCTJQR::TBtnOptionClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_PCTJQR::TBtnExitClick);
    toolBar->addWidget(MakeToolButton(toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    QHBoxLayout *row = MakeDateRangeRow(header, u"登记日期"_s, StartDate, EndDate);
    StartDate->setObjectName(u"StartDate"_s);
    EndDate->setObjectName(u"EndDate"_s);
    row->addStretch(1);

    m_list = new QSqlQueryModel(this);
    m_lines = new QStandardItemModel(this);
    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setColumns(listColumns());
    DBGridEh1->setSourceModel(m_list);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // In this mode a click switches a row on or off and leaves the others as they are, so several
    // adjustments can be picked without holding a key.
    DBGridEh1->setSelectionMode(QAbstractItemView::MultiSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2 = new WzDataGrid(this);
    DBGridEh2->setObjectName(u"DBGridEh2"_s);
    DBGridEh2->setColumns(PriceAdjustConfirmLineColumns(m_decimals));
    DBGridEh2->setSourceModel(m_lines);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Connected after setSourceModel(), because a Qt view gets a new selection model when its
    // model is set, and a connection to the earlier one would no longer report row changes.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmWZ_PCTJQR::currentChanged);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmWZ_PCTJQR::TBtnModifyClick);
    // The navigator moves the current row with NoUpdate, so stepping through the list to look at
    // the lines does not alter which adjustments are picked for confirmation.
    AddListNavigator(toolBar, DBGridEh1, [this](int r) {
        DBGridEh1->selectionModel()->setCurrentIndex(DBGridEh1->gridModel()->index(r, 0),
                                                     QItemSelectionModel::NoUpdate);
    });

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(DBGridEh1);
    splitter->addWidget(DBGridEh2);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(header);
    layout->addWidget(splitter, 1);
}

TfrmWZ_PCTJQR::~TfrmWZ_PCTJQR() = default;

// The refresh comes last because it reads the date boxes and uses the decimals set here. The range
// ends on the server's current day: on the 20th it starts on the 13th and so covers eight days.
void TfrmWZ_PCTJQR::FormShow()
{
    m_decimals = AmountDecimals(wzParams().WZ_SYDJJEBLSWXS);
    DBGridEh2->setColumns(PriceAdjustConfirmLineColumns(m_decimals));
    const QDate today = ServerClock::now().date();
    StartDate->setDate(today.addDays(-7));
    EndDate->setDate(today);
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    TBtnRefreshClick();
}

void TfrmWZ_PCTJQR::FormActivate()
{
    TfrmOperateModel::FormActivate();
}

// Returns 0 when no row is current, and callers take 0 as nothing to work on. The grid row is
// mapped to the model row first, since sorting or filtering in the grid can make them differ.
qint64 TfrmWZ_PCTJQR::currentId() const
{
    const QModelIndex current = DBGridEh1->currentIndex();
    if (!current.isValid())
        return 0;
    return m_list->record(DBGridEh1->gridModel()->sourceRow(current.row()))
        .value(u"TJLSH0"_s)
        .toLongLong();
}

void TfrmWZ_PCTJQR::TBtnRefreshClick()
{
    try {
        ReadLinesModel(*m_list, {OpenPriceAdjustListSql(),
                                 {StartDate->date().toString(u"yyyyMMdd"_s),
                                  EndDate->date().toString(u"yyyyMMdd"_s), session().DeptId}});
    } catch (const DbError &e) {
        // After a failed read the list is emptied, so adjustments from an earlier read cannot be
        // confirmed by mistake; TBtnConfirmClick() returns at once on an empty list.
        m_list->clear();
        ShowDocumentDbError(e);
    }
    DBGridEh1->clearSelection();
    // The first row becomes current so that its lines are shown, but it is not selected: nothing
    // is confirmed that the user did not pick.
    if (m_list->rowCount() > 0)
        DBGridEh1->selectionModel()->setCurrentIndex(DBGridEh1->gridModel()->index(0, 0),
                                                     QItemSelectionModel::NoUpdate);
    // Called directly because the change signal cannot be relied on here: with an empty list there
    // is no row to move to, yet the lines of the former adjustment still have to go.
    currentChanged();
}

void TfrmWZ_PCTJQR::currentChanged()
{
    const qint64 id = currentId();
    try {
        // Without a current adjustment the query runs all the same, with -1 as an id that matches
        // no adjustment, so the lines grid ends up empty instead of keeping the previous lines.
        if (id == 0)
            ReadPriceAdjustLines(*m_lines, hisDb(), PriceAdjustLinesSql(), {-1}, m_decimals);
        else
            ReadPriceAdjustLines(*m_lines, hisDb(), PriceAdjustLinesSql(), {id}, m_decimals);
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
}

void TfrmWZ_PCTJQR::TBtnConfirmClick()
{
    if (m_list->rowCount() == 0)
        return;
    if (!AskYesNo(u"是否确认所选单据？"_s, u"确认信息"_s))
        return;
    const QList<int> rows = SelectedGridRows(*DBGridEh1);
    // The question comes before the selection is looked at, so a yes with nothing selected just
    // refreshes the list and confirms nothing.
    if (rows.isEmpty()) {
        TBtnRefreshClick();
        return;
    }
    // The ids are collected up front in two forms, as numbers for the confirmation and as text for
    // the note. The order of the selected rows is kept, and it is the order in which the
    // adjustments are confirmed.
    QList<qint64> ids;
    QStringList idList;
    for (const int r : rows) {
        const qint64 id
            = m_list->record(DBGridEh1->gridModel()->sourceRow(r)).value(u"TJLSH0"_s).toLongLong();
        ids << id;
        idList << QString::number(id);
    }
    const PriceAdjustConfirmResult result
        = ConfirmPriceAdjustments(hisDb(), ids, session().UserId, session().DeptId);
    // Both failures return without a refresh. Since none of the adjustments was applied, the
    // selection stays valid and the user can take out the refused one and try again.
    switch (result.outcome) {
    case PriceAdjustConfirmResult::Outcome::Refused:
        ShowErrorDialog(u"确认出错"_s, result.message, result.detail);
        return;
    case PriceAdjustConfirmResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, result.message, result.message);
        return;
    case PriceAdjustConfirmResult::Outcome::Confirmed:
        break;
    }
    ShowWarning(u"确认成功！"_s);
    if (AskYesNo(u"是否打印？"_s, u"信息提示"_s))
        PrintPriceAdjustNoteFr3(idList.join(u','), 0, 1);
    // Refreshing takes the confirmed adjustments out of the list, whether or not the note was
    // printed. The note uses the ids collected before, so it does not depend on the selection.
    TBtnRefreshClick();
}

// Reached from the button and by double-clicking a row, and works on the current row, not on the
// selection.
void TfrmWZ_PCTJQR::TBtnModifyClick()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    // The id must be in the hand-off before the window opens, because the input window takes it
    // and clears it when it is shown. Set afterwards, it would wait there for some later opening.
    handOff().EditDocId = QString::number(id);
    OpenChildForm(u"frmWZ_WZPCTJ"_s);
    close();
}

void TfrmWZ_PCTJQR::TBtnOptionClick()
{
    // The choice of columns applies to the lines grid alone; the list above keeps its fixed set.
    DBGridEh2->chooseColumns(objectName());
    SaveGridLayout(*DBGridEh2, QString::fromUtf16(kGridLayoutSystem), objectName());
}

void TfrmWZ_PCTJQR::TBtnExitClick()
{
    close();
}

void TfrmWZ_PCTJQR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    FocusDateRangeKey(key, shift, StartDate, EndDate);
    if (key == 0)
        return;
    // Prints the note of the current adjustment without asking, whatever is selected. The key
    // counts as used even when there is no current id, so it does not reach the handling below.
    if ((key == 187 || key == 229 || key == Qt::Key_Equal) && m_list->rowCount() > 0) {
        const qint64 id = currentId();
        if (id != 0)
            PrintPriceAdjustNoteFr3(QString::number(id), 0, 2);
        key = 0;
        return;
    }
    // What follows concerns only the lines grid and the widgets inside it; keys from elsewhere,
    // such as the list, leave unchanged here.
    auto *widget = qobject_cast<QWidget *>(sender);
    if (!widget || (widget != DBGridEh2 && !DBGridEh2->isAncestorOf(widget)))
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        GridTabNavigate(this, *DBGridEh2, key, shift);
        return;
    }
    const QModelIndex current = DBGridEh2->currentIndex();
    // With five lines the last one is row 4. In an empty grid the index is invalid, so the Down
    // key is left alone there.
    const bool lastLine = current.isValid() && current.row() == DBGridEh2->gridModel()->rowCount() - 1;
    // The lines are for display only, so the keys that would add or remove a line while entering
    // an adjustment are swallowed: Down on the last line, Insert and Ctrl+Delete. Down on any
    // other line still moves the cursor.
    if ((key == Qt::Key_Down && lastLine) || key == Qt::Key_Insert
        || (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)))
        key = 0;
}
