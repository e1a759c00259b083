/*
 * Lists what departments drew from the login storeroom, as single lines or as a summary, and
 * prints both, along with the grid and an item card. The two views share run(), which checks the
 * filters, calls the database routine and stores its run id in m_runId; the caller then reads the
 * rows of that run and shows or hides the detail columns to match. The two banded prints also work
 * from m_runId, so they do not depend on which view is on screen. The card print uses the current
 * grid row instead. The constructor fits buttons, columns and the card box to the site variant.
 */
#include "reports/TfrmWZ_KSLYMX.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"
#include "reports/RequisitionWindowParts.h"
#include "reports/StockQueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Passed to LoadGridLayout together with the window when FormShow loads the grid layout.
const QString kSystemName = u"库存物资管理子系统"_s;
// The columns a run shows and the summary hides.
const QStringList kDetailFields {u"RCKDH0"_s, u"QRRQ00"_s, u"KSMC00"_s,
                                 u"JSJE00"_s, u"TEMP00"_s, u"SHBMMC"_s};

// Finds the action that holds the button and switches that. Calling setVisible on the button
// itself would not do, because a toolbar manages its widgets through their actions.
void showToolButton(QToolBar *bar, QToolButton *button, bool shown)
{
    for (QAction *a : bar->actions()) {
        if (bar->widgetForAction(a) == button)
            a->setVisible(shown);
    }
}

// Columns that are not named keep their state, and names the grid does not have are ignored. Case
// is ignored in the comparison, so the spelling the database gives a field does not matter.
void showFields(WzDataGrid &grid, const QStringList &fields, bool shown)
{
    for (int i = 0; i < grid.gridColumnCount(); ++i) {
        if (fields.contains(grid.columnFieldName(i), Qt::CaseInsensitive))
            grid.setGridColumnVisible(i, shown);
    }
}

} // namespace

TfrmWZ_KSLYMX::TfrmWZ_KSLYMX(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_KSLYMX"_s);
    setWindowTitle(u"科室领用明细表"_s);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    QToolBar *bar = frame.bar;
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_KSLYMX::TBtnRefreshClick);
    AddToolButton(bar, u"TBtnLocate"_s, u"查找(&L)"_s, this, &TfrmWZ_KSLYMX::TBtnLocateClick);
    AddToolButton(bar, u"BtnSelect"_s, u"选项(&O)"_s, this, &TfrmWZ_KSLYMX::BtnSelectClick);
    AddToolButton(bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_KSLYMX::BtnPrintClick);
    AddToolButton(bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_KSLYMX::ToolButton1Click);
    BtnPrintKP = AddToolButton(bar, u"BtnPrintKP"_s, u"打印卡片(&K)"_s, this,
                               &TfrmWZ_KSLYMX::BtnPrintKPClick);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_KSLYMX::BtnExitClick);
    bar->addWidget(MakeToolButton(bar, u"BtnHelp"_s, u"帮助(&H)"_s));
    ToolButton2 = AddToolButton(bar, u"ToolButton2"_s, u"汇总(&S)"_s, this,
                                &TfrmWZ_KSLYMX::ToolButton2Click);
    ToolButton3 = AddToolButton(bar, u"ToolButton3"_s, u"汇总打印(&P)"_s, this,
                                &TfrmWZ_KSLYMX::ToolButton3Click);

    QHBoxLayout *filters = frame.filters;
    IEdtLYKS = AddRequisitionLookup(this, filters, u"领用科室(&1)"_s, u"IEdtLYKS"_s,
                                    RequisitionDepartmentLookupOption());
    ChkXZQY = new QCheckBox(this);
    ChkXZQY->setObjectName(u"ChkXZQY"_s);
    ChkXZQY->setToolTip(u"全院"_s);
    filters->addWidget(ChkXZQY);
    filters->addWidget(new QLabel(u"全院"_s, this));
    connect(ChkXZQY, &QCheckBox::toggled, this, &TfrmWZ_KSLYMX::wholeHospitalToggled);
    filters->addSpacing(12);
    AddRequisitionDates(this, filters, u"日期(&2)"_s, &StartDate, &EndDate);
    filters->addSpacing(12);

    GroupKP = new QGroupBox(u"卡片打印内容"_s, this);
    GroupKP->setObjectName(u"GroupKP"_s);
    auto *card = new QHBoxLayout(GroupKP);
    card->setContentsMargins(6, 2, 6, 2);
    card->addWidget(new QLabel(u"使用方向"_s, GroupKP));
    ComboBox1 = new QComboBox(GroupKP);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setEditable(true);
    ComboBox1->addItems({u"医疗用"_s, u"管理用"_s, u"药品用"_s, u"其他用"_s});
    card->addWidget(ComboBox1);
    card->addWidget(new QLabel(u"保管员"_s, GroupKP));
    ECmbBGY = new TExpandComboBox(GroupKP);
    ECmbBGY->setObjectName(u"ECmbBGY"_s);
    ECmbBGY->setMinimumWidth(90);
    card->addWidget(ECmbBGY);
    filters->addWidget(GroupKP);

    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, RequisitionDetailColumns(StockAmountFormat(wzParams())),
                              m_rows);
    DBGridEh1->setFooterVisible(false);
    DBGridEh1->setSortMarkingEnabled(true);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmWZ_KSLYMX::BtnPrintKPClick);

    // Site variant "10" shows size, model and the summary; "1" and "3" print no card.
    const QString site = wzParams().WZ_YYGXH.trimmed();
    // The two flags are independent. Site "10" gets the summary buttons and the card box, "3" gets
    // neither, and a blank or other value gets the card box without the summary.
    const bool ten = site == u"10"_s;
    showFields(*DBGridEh1, {u"WZGG00"_s, u"WZXH00"_s}, ten);
    showToolButton(bar, ToolButton2, ten);
    showToolButton(bar, ToolButton3, ten);
    const bool card10 = site == u"1"_s || site == u"3"_s;
    GroupKP->setVisible(!card10);
    showToolButton(bar, BtnPrintKP, !card10);
    // A failed read of the keepers is reported and the window still opens, with no keeper
    // preselected. The index is set only when the list has entries.
    try {
        fillComboEntries(*ECmbBGY, AssetCardKeepers(hisDb()));
        if (ECmbBGY->count() > 0)
            ECmbBGY->setCurrentIndex(0);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

TfrmWZ_KSLYMX::~TfrmWZ_KSLYMX() = default;

void TfrmWZ_KSLYMX::FormShow()
{
    // The toggled signal fires only on a change, so the handler is called by hand to bring the
    // lookup into line with the check box before the window is used.
    wholeHospitalToggled(ChkXZQY->isChecked());
    try {
        LoadGridLayout(kSystemName, this);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    IEdtLYKS->setFocus();
}

// Keeps the lookup in step with the check box. When checked, the text is filled in because run()
// refuses a blank lookup, and the lookup is disabled. When unchecked, text and result list are
// both cleared, so no earlier department code stays behind an empty box.
void TfrmWZ_KSLYMX::wholeHospitalToggled(bool on)
{
    IEdtLYKS->setText(on ? u"全院"_s : QString());
    if (!on)
        IEdtLYKS->clearResultList();
    IEdtLYKS->setEnabled(!on);
}

// Gives the name for headings and the card, from entry 0 of the result list; run() takes entry 4
// for the routine.
QString TfrmWZ_KSLYMX::departmentName() const
{
    return ChkXZQY->isChecked() ? u"全院"_s : IEdtLYKS->ResultList().value(0).trimmed();
}

// Turns the filters into one run of the routine. With the whole hospital checked the department is
// "%"; otherwise it is entry 4 of the picked row, and text typed without such an entry returns
// false before the database is called. The storeroom is the login department of the session. True
// tells the caller that it may read the rows of m_runId.
bool TfrmWZ_KSLYMX::run()
{
    if (IEdtLYKS->text().trimmed().isEmpty())
        return false;
    QString department = u"%"_s;
    if (!ChkXZQY->isChecked()) {
        department = IEdtLYKS->ResultList().value(4).trimmed();
        if (department.isEmpty())
            return false;
    }
    DBGridEh1->setFocus();
    try {
        const ReportRun r = RunRequisitionDetail(hisDb(), department, session().DeptId,
                                                 StartDate->date(), EndDate->date());
        // Reached only when the routine returned. If it throws, both members keep the values of
        // the run before.
        m_runId = r.runId;
        m_runDepartment = department;
        return ReportRunShown(r);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
        return false;
    }
}

void TfrmWZ_KSLYMX::TBtnRefreshClick()
{
    if (!run())
        return;
    try {
        ReadLinesModel(*m_rows, RequisitionDetailRows(m_runId, false));
        // Brings back the columns that a summary may have hidden; they stay hidden until this is
        // done.
        showFields(*DBGridEh1, kDetailFields, true);
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

// Makes a run of its own instead of reusing the last one, so the summary follows the filters as
// they stand now. It differs from the refresh in the flag given to RequisitionDetailRows and in
// hiding the detail columns.
void TfrmWZ_KSLYMX::ToolButton2Click()
{
    if (!run())
        return;
    try {
        ReadLinesModel(*m_rows, RequisitionDetailRows(m_runId, true));
        showFields(*DBGridEh1, kDetailFields, false);
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_KSLYMX::BtnSelectClick()
{
    ChooseKeptColumns(*DBGridEh1, objectName());
}

// Collects the headings from the filters and the session. The print date is left open here, and
// printDetail adds it from the server clock.
RequisitionPrintLabels TfrmWZ_KSLYMX::printLabels() const
{
    RequisitionPrintLabels l;
    l.start = StartDate->date();
    l.end = EndDate->date();
    l.department = departmentName();
    l.hospitalName = session().HospitalName;
    l.userName = session().UserName;
    return l;
}

// Serves both banded prints: the flag picks the layout and is passed on to the filling routine.
// Nothing is printed before the first run, when m_runId is 0, or while the grid has no rows. The
// lambda holds the flag by reference, so it must not be called after this method has returned.
void TfrmWZ_KSLYMX::printDetail(bool subtotalsOnly)
{
    if (DBGridEh1->gridModel()->rowCount() == 0 || m_runId == 0)
        return;
    const QString layout = QString::fromUtf16(subtotalsOnly ? kRequisitionSummaryLayout
                                                            : kRequisitionDetailLayout);
    PreviewPageFilled(this, layout, [&](BandedReport &report) {
        RequisitionPrintLabels labels = printLabels();
        labels.printDate = ServerClock::now().date();
        FillRequisitionDetailPrint(report, hisDb(), m_runId, subtotalsOnly, labels,
                                   wzParams().WZ_SYDJJEBLSWXS);
    });
}

void TfrmWZ_KSLYMX::BtnPrintClick()
{
    printDetail(false);
}

void TfrmWZ_KSLYMX::ToolButton3Click()
{
    printDetail(true);
}

void TfrmWZ_KSLYMX::ToolButton1Click()
{
    PrintRequisitionGrid(DBGridEh1, departmentName(), StartDate->date(), EndDate->date());
}

// Serves both the card button and a double click in the grid. Without a current row it does
// nothing.
void TfrmWZ_KSLYMX::BtnPrintKPClick()
{
    const QModelIndex current = DBGridEh1->currentIndex();
    if (!current.isValid())
        return;
    // The row on screen is translated to the row of m_rows, since sorting or filtering can make
    // them differ. If the first line on screen is the eighth row read, view row 0 becomes source
    // row 7; using 0 directly would print the card of another item.
    const QSqlRecord row = m_rows->record(DBGridEh1->gridModel()->sourceRow(current.row()));
    const auto value = [&](const QString &field) { return row.value(field).toString(); };
    // toLongLong gives 0 for an empty or non-numeric field, so 0 is what the card routine receives
    // for a row without these ids.
    const qint64 wzid = value(u"PZDE00"_s).toLongLong();
    const qint64 rckid = value(u"JCS000"_s).toLongLong();
    AssetCardChoice choice;
    choice.usage = ComboBox1->currentText();
    choice.keeper = ECmbBGY->currentText();
    choice.place = departmentName();
    PreviewPageFilled(this, QString::fromUtf16(kAssetCardLayout), [&](BandedReport &report) {
        FillAssetCard(report, hisDb(), wzid, rckid, session().HospitalName, choice);
    });
}

void TfrmWZ_KSLYMX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    // The digits move the focus from the grid, with Alt from anywhere.
    if (MoveFocusOnDigit(sender, key, shift, DBGridEh1, {IEdtLYKS, StartDate, EndDate}))
        return;
    // The popup is asked first, so an Enter that belongs to an open lookup list does not start a
    // run.
    if (sender == IEdtLYKS && !IEdtLYKS->popupBusy() && lookupEnterKey(key))
        TBtnRefreshClick();
}
