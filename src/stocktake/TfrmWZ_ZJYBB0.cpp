/*
 * Shows a month's stock movements by category and carries out the month's preliminary and formal
 * close. FormShow moves to the month of the latest close; TBtnRefreshClick then notes the chosen
 * month in m_month, reads its lines and sets the two close buttons by the status found in them.
 * Both closes refresh when they succeed, so the buttons follow the new status. The formal close,
 * the drill-down and the prints go by m_month and not by the date picker, so a month picked but
 * not yet refreshed does not affect them.
 */
#include "stocktake/TfrmWZ_ZJYBB0.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "components/GridColumn.h"
#include "components/GridRoutines.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "printing/GridPrinter.h"
#include "printing/TfrmPrintGrid.h"
#include "stocktake/MonthDrillDowns.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The two hidden columns serve the code: WZDMID gives the drill-down its category, and ZTBZ00 is
// the status that the close buttons depend on.
QList<WzGridColumn> monthColumns()
{
    return {ReadOnlyColumn(u"LB0000"_s, u"类别"_s, 230),
            NumberColumn(u"QCJC00"_s, u"期初结存"_s, 120),
            NumberColumn(u"BQZJ00"_s, u"本期增加"_s, 110),
            NumberColumn(u"BQJS00"_s, u"本期减少"_s, 110),
            NumberColumn(u"BQJC00"_s, u"本期结存"_s, 120),
            HiddenColumn(ReadOnlyColumn(u"WZDMID"_s, u"类别编码"_s)),
            HiddenColumn(ReadOnlyColumn(u"ZTBZ00"_s, u"状态"_s))};
}

// A close's refusal: a plain box under the system's title.
void ShowCloseRefusal(const QString &refusal)
{
    presenter().messageBox(AppTitle(), refusal, Presenter::Icon::None);
}

} // namespace

// Builds the window and both grids; the rows are read from FormShow on.
TfrmWZ_ZJYBB0::TfrmWZ_ZJYBB0(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"frmWZ_ZJYBB0"_s);
    setWindowTitle(u"库存物资增减月报表"_s);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    QToolBar *bar = MakeWindowToolBar(this);
    root->addWidget(bar);
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_ZJYBB0::TBtnRefreshClick);
    m_locate
        = AddToolButton(bar, u"TBtnLocate"_s, u"预结(&Y)"_s, this, &TfrmWZ_ZJYBB0::TBtnLocateClick);
    m_formal = AddToolButton(bar, u"BtnFormal"_s, u"正式结转(&Z)"_s, this,
                             &TfrmWZ_ZJYBB0::BtnFormalClick);
    // Stays off until a refresh has found a month whose status allows the formal close.
    m_formal->setEnabled(false);
    AddToolButton(bar, u"BtnRetail"_s, u"明细(&M)"_s, this, &TfrmWZ_ZJYBB0::BtnRetailClick);
    AddToolButton(bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_ZJYBB0::BtnPrintClick);
    AddToolButton(bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_ZJYBB0::ToolButton1Click);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_ZJYBB0::BtnExitClick);
    bar->addWidget(MakeToolButton(bar, u"BtnHelp"_s, u"帮助(&H)"_s));

    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(6, 2, 6, 2);
    root->addLayout(filters);
    filters->addWidget(new QLabel(u"月"_s, this));
    StartDate = MakeDatePicker(this, u"StartDate"_s);
    // The picker shows year and month, though it still holds a full date; the day is dropped when
    // m_month is made from it.
    StartDate->setDisplayFormat(u"yyyy.MM"_s);
    filters->addWidget(StartDate);
    auto *accel = new QLabel(u"(&1)"_s, this);
    accel->setBuddy(StartDate);
    filters->addWidget(accel);
    filters->addStretch();

    QueryZJHZ = new QSqlQueryModel(this);
    DBGridEh1 = AddSummaryGrid(this, root, bar, monthColumns(), QueryZJHZ);
    DBGridEh1->setSortMarkingEnabled(true);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmWZ_ZJYBB0::BtnRetailClick);

    QueryJsmx = new QSqlQueryModel(this);
    DBGridEh2 = MakeSecondLevelGrid(this, QueryJsmx);

    // Until a close names a month: the last month, the one a clerk closes next.
    StartDate->setDate(QDate::currentDate().addMonths(-1));
}

TfrmWZ_ZJYBB0::~TfrmWZ_ZJYBB0() = default;

// Without any close there is no month to show: the user is told so, no query is run and the picker
// keeps the month set by the constructor. A failed read ends in the same way, with its own
// message.
void TfrmWZ_ZJYBB0::FormShow()
{
    try {
        const QString latest = LatestCloseDate(hisDb(), session().DeptId);
        if (latest.isEmpty()) {
            ShowWarning(u"尚未进行月结转，所以没有统计结果！"_s);
            return;
        }
        StartDate->setDate(QDate::fromString(latest, u"yyyyMMdd"_s));
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return;
    }
    TBtnRefreshClick();
}

void TfrmWZ_ZJYBB0::TBtnRefreshClick()
{
    DBGridEh1->setFocus();
    // Year and month as six digits, 2024-03-15 giving "202403". The methods below work with this
    // value until the next refresh.
    m_month = StartDate->date().toString(u"yyyyMM"_s);
    try {
        ReadLinesModel(*QueryZJHZ,
                       DocumentListQuery {MonthLinesStatement(), {m_month, session().DeptId}});
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return;
    }
    // Column 6 is the seventh field of the month statement, counted from 0, and must stay the
    // status. The first row stands for the whole month; without rows the status is empty.
    const QString status = QueryZJHZ->rowCount() > 0
        ? QueryZJHZ->index(0, 6).data().toString().trimmed()
        : QString();
    // Status "0" leaves both closes open and "1" shuts both. With any other status, including the
    // empty one of a month without rows, the preliminary close is open and the formal one shut.
    m_locate->setEnabled(status != u"1"_s);
    m_formal->setEnabled(status == u"0"_s);
}

// The department is passed but no month, so the month chosen in the window has no say in what is
// closed. The refresh at the end reads the month in the picker.
void TfrmWZ_ZJYBB0::TBtnLocateClick()
{
    MonthCloseOutcome outcome;
    try {
        outcome = PreliminaryClose(hisDb(), session().DeptId);
    } catch (const DbError &e) {
        const CloseFailure failure = PreliminaryCloseFailure(e);
        ShowErrorDialog(failure.caption, failure.message, e.serverTextOrMessage());
        return;
    }
    // A refusal is an ordinary answer with a text for the user, unlike the DbError above; the
    // shown rows and the buttons stay as they are.
    if (!outcome.refusal.isEmpty()) {
        ShowCloseRefusal(outcome.refusal);
        return;
    }
    ShowInfo(u"预结成功!"_s);
    TBtnRefreshClick();
}

// Closes m_month, the month of the last refresh, whose status enabled the button, even if the
// picker has been moved since.
void TfrmWZ_ZJYBB0::BtnFormalClick()
{
    MonthCloseOutcome outcome;
    try {
        outcome = FormalClose(hisDb(), session().DeptId, m_month);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是计算加权平均单价出错.*"_s,
                        e.serverTextOrMessage());
        return;
    }
    if (!outcome.refusal.isEmpty()) {
        ShowCloseRefusal(outcome.refusal);
        return;
    }
    ShowInfo(u"正式结转成功!"_s);
    TBtnRefreshClick();
}

// Opens the detail behind the current cell. Before the first refresh m_month is empty and no
// period could be formed, so the method returns.
void TfrmWZ_ZJYBB0::BtnRetailClick()
{
    if (!DBGridEh1->currentIndex().isValid() || m_month.isEmpty())
        return;
    const int column = DBGridEh1->columnPosition(DBGridEh1->currentIndex().column());
    DrillDownRequest r;
    r.code = CurrentGridText(*DBGridEh1, u"WZDMID"_s);
    r.caption = CurrentGridText(*DBGridEh1, u"LB0000"_s);
    // The last argument is false here, where the summary over free dates passes true.
    r.kind = ChooseDrillDown(column, r.code, false);
    if (r.kind == DrillDown::None)
        return;
    try {
        SqlSession &db = hisDb();
        const SessionValues &s = session();
        // The period runs from the first day to the month end worked out by the database: "202402"
        // starts at "20240201". It has to be set before the texts, which repeat both dates.
        r.period = {s.DeptId, m_month + u"01"_s,
                    db.scalar(u"select wz_month_end(?)"_s, {m_month}).toString()};
        r.texts = {s.HospitalName, s.DeptName, r.period.start,
                   r.period.end,   s.UserName, ServerDateInWords(db)};
        // Closes the transaction of the two reads above before the drill-down begins.
        db.rollback();
        ShowDrillDown(db, r, *DBGridEh2, *QueryJsmx);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_ZJYBB0::BtnPrintClick()
{
    if (QueryZJHZ->rowCount() == 0)
        return;
    const SessionValues &s = session();
    GridPrintSetup setup;
    // Takes the month apart again for the heading, "202403" becoming "2024.03".
    setup.title = u"部门:"_s + s.DeptName + u"          月份:"_s + m_month.left(4) + u"."_s
        + m_month.mid(4, 2);
    setup.pageHeaderCenter = s.HospitalName + u"库存物资增减月报表"_s;
    setup.pageFooterLeft = u"操作员:"_s + s.UserName;
    setup.stretchRows = true;
    PreviewDatedGridPrint(*DBGridEh1, setup);
}

// Prints the same rows through PrintGrid, with the month in the heading and today's date by this
// computer's clock.
void TfrmWZ_ZJYBB0::ToolButton1Click()
{
    if (QueryZJHZ->rowCount() == 0)
        return;
    const SessionValues &s = session();
    const QString month = m_month.left(4) + u"."_s + m_month.mid(4, 2);
    PrintGrid(DBGridEh1, s.HospitalName + u"库存物资增减月报表"_s,
              u"部门:"_s + s.DeptName + u"        月份:"_s + month,
              u"操作员:"_s + s.UserName + u"        制表时间:"_s
                  + QDate::currentDate().toString(u"yyyy-MM-dd"_s));
}

void TfrmWZ_ZJYBB0::BtnExitClick()
{
    close();
}

// 1, alone or with Alt, jumps to the month field unless the key comes from that field, where the
// digit must stay available for typing. The base form sees the key first, and key is set to 0 once
// it is used.
void TfrmWZ_ZJYBB0::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == Qt::Key_1 && (shift == Qt::NoModifier || shift == Qt::AltModifier)
        && sender != StartDate && !StartDate->isAncestorOf(qobject_cast<QWidget *>(sender))) {
        StartDate->setFocus();
        key = 0;
    }
}
