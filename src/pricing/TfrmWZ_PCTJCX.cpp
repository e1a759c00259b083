/*
 * Shows the confirmed price adjustment lines of the user's storeroom for a range of confirmation
 * dates and prints them. FormShow() sets the decimals and the dates and then runs the refresh,
 * which reads the lines into m_rows, the model behind the grid. Printing works from what was last
 * read: the notes take the adjustment ids of the selected rows, the report takes the grid itself.
 */
#include "pricing/TfrmWZ_PCTJCX.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridLayouts.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "pricing/PriceAdjustLines.h"
#include "printing/DocumentPrints.h"
#include "printing/TfrmPrintGrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

TfrmWZ_PCTJCX::TfrmWZ_PCTJCX(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_PCTJCX"_s);
    setWindowTitle(u"调价单查询"_s);
    setStartMaximized(true);

    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnLocate"_s, u"查找(&L)"_s, this, &TfrmWZ_PCTJCX::TBtnLocateClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_PCTJCX::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this, &TfrmWZ_PCTJCX::TBtnOptionClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_PCTJCX::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnPrintList"_s, u"打印(&S)"_s, this,
                  &TfrmWZ_PCTJCX::TBtnPrintListClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_PCTJCX::TBtnExitClick);
    toolBar->addWidget(MakeToolButton(toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s));

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    QHBoxLayout *row = MakeDateRangeRow(header, u"确认日期"_s, StartDate, EndDate);
    StartDate->setObjectName(u"StartDate"_s);
    EndDate->setObjectName(u"EndDate"_s);
    row->addStretch(1);

    m_rows = new QStandardItemModel(this);
    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setColumns(PriceAdjustQueryColumns(m_decimals));
    DBGridEh1->setSourceModel(m_rows);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected, so the notes of more than one adjustment can be printed in one
    // go.
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(header);
    layout->addWidget(DBGridEh1, 1);
}

TfrmWZ_PCTJCX::~TfrmWZ_PCTJCX() = default;

// The decimals must be known before the refresh, which passes them on when reading the lines. The
// dates follow the server's clock and not the workstation's: on the 10th the range runs from the
// 8th to the 10th, three days in all.
void TfrmWZ_PCTJCX::FormShow()
{
    m_decimals = AmountDecimals(wzParams().WZ_SYDJJEBLSWXS);
    DBGridEh1->setColumns(PriceAdjustQueryColumns(m_decimals));
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    const QDate today = ServerClock::now().date();
    StartDate->setDate(today.addDays(-2));
    EndDate->setDate(today);
    TBtnRefreshClick();
}

void TfrmWZ_PCTJCX::TBtnRefreshClick()
{
    // Moving the focus to the grid ends typing in a date box, so its date is settled before it is
    // read.
    DBGridEh1->setFocus();
    QDate from = StartDate->date();
    QDate to = EndDate->date();
    // A reversed range is read the right way round: from the 10th to the 3rd is queried as the 3rd
    // to the 10th. Only the local copies are swapped, and the boxes keep what the user entered.
    if (to < from)
        std::swap(from, to);
    try {
        // The values are bound by position, storeroom first and then the two dates as yyyyMMdd
        // text, so their order has to match the placeholders in the SQL.
        ReadPriceAdjustLines(*m_rows, hisDb(), ConfirmedPriceAdjustLinesSql(),
                             {session().DeptId, from.toString(u"yyyyMMdd"_s),
                              to.toString(u"yyyyMMdd"_s)},
                             m_decimals);
    } catch (const DbError &e) {
        ShowDocumentDbError(e);
    }
    // A filter set with the locate button belongs to the previous rows and could hide lines of the
    // new range.
    DBGridEh1->clearFilter();
}

// The grid shows one row per line, so an adjustment with several lines can be selected several
// times: rows with ids 12, 12, 15 give "12,15". The id column is found by its header text, and
// without such a column the result is empty and nothing is printed.
QString TfrmWZ_PCTJCX::selectedAdjustments() const
{
    QStringList ids;
    int idColumn = -1;
    for (int c = 0; c < m_rows->columnCount(); ++c)
        if (m_rows->headerData(c, Qt::Horizontal).toString() == u"TJLSH0"_s)
            idColumn = c;
    if (idColumn < 0)
        return {};
    for (const int r : SelectedGridRows(*DBGridEh1)) {
        // A filter makes grid rows and model rows differ, so the row is mapped back to m_rows
        // before its id is read.
        const QString id = m_rows->item(DBGridEh1->gridModel()->sourceRow(r), idColumn)->text();
        if (!ids.contains(id))
            ids << id;
    }
    return ids.join(u',');
}

void TfrmWZ_PCTJCX::TBtnLocateClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_PCTJCX::TBtnOptionClick()
{
    DBGridEh1->chooseColumns(objectName());
    SaveGridLayout(*DBGridEh1, QString::fromUtf16(kGridLayoutSystem), objectName());
}

void TfrmWZ_PCTJCX::TBtnPrintClick()
{
    if (m_rows->rowCount() == 0)
        return;
    const QString ids = selectedAdjustments();
    if (!ids.isEmpty())
        PrintPriceAdjustNoteFr3(ids, 0, 1);
}

// Prints the list as a report headed by the date range, without regard to the selection. The
// footer leaves a blank for the checker's signature and adds the current user and the server's
// date.
void TfrmWZ_PCTJCX::TBtnPrintListClick()
{
    if (m_rows->rowCount() == 0)
        return;
    PrintGrid(DBGridEh1, u"库存物资调价报表"_s,
              u"调价日期:"_s + StartDate->date().toString(u"yyyy.MM.dd"_s) + u"至"_s
                  + EndDate->date().toString(u"yyyy.MM.dd"_s),
              u"审核人:_________    制表人: "_s + session().UserName + u"   制表时间:"_s
                  + ServerClock::now().date().toString(u"yyyy-MM-dd"_s));
}

void TfrmWZ_PCTJCX::TBtnExitClick()
{
    close();
}

void TfrmWZ_PCTJCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first; the date boxes get it only if it is still unhandled, that
    // is, not 0.
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key != 0)
        FocusDateRangeKey(key, shift, StartDate, EndDate);
}
