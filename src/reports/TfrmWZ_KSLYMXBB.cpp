/*
 * Reports a storeroom's issues by category, department and dates with a direct query, without a
 * stored run. currentFilter gathers the choices and RequisitionReportStatement turns them into SQL
 * and parameters, for the grid and again for the banded print. The print therefore queries anew
 * and does not take its lines from the grid. The first category combo decides what the second one
 * offers, and choosing in the second refreshes the grid at once.
 */
#include "reports/TfrmWZ_KSLYMXBB.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryLists.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"
#include "reports/RequisitionWindowParts.h"
#include "reports/StockQueries.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QSqlQueryModel>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmWZ_KSLYMXBB::TfrmWZ_KSLYMXBB(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_KSLYMXBB"_s);
    setWindowTitle(u"科室领用明细报表"_s);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    QToolBar *bar = frame.bar;
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_KSLYMXBB::TBtnRefreshClick);
    AddToolButton(bar, u"TBtnLocate"_s, u"查找(&L)"_s, this, &TfrmWZ_KSLYMXBB::TBtnLocateClick);
    AddToolButton(bar, u"BtnSelect"_s, u"选项(&O)"_s, this, &TfrmWZ_KSLYMXBB::BtnSelectClick);
    AddToolButton(bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_KSLYMXBB::BtnPrintClick);
    AddToolButton(bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_KSLYMXBB::ToolButton1Click);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_KSLYMXBB::BtnExitClick);
    bar->addWidget(MakeToolButton(bar, u"BtnHelp"_s, u"帮助(&H)"_s));

    QHBoxLayout *filters = frame.filters;
    AddCategoryCombos(this, filters, ECmb_WZSX, ECmb_EJLB);
    filters->addSpacing(8);
    IEdtLYKS = AddRequisitionLookup(this, filters, u"领用科室(&1)"_s, u"IEdtLYKS"_s,
                                    RequisitionDepartmentLookupOption());
    filters->addSpacing(8);
    AddRequisitionDates(this, filters, u"领用日期(&2)"_s, &StartDate, &EndDate);

    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, RequisitionReportColumns(StockAmountFormat(wzParams())),
                              m_rows);
    DBGridEh1->setSortMarkingEnabled(true);

    try {
        // The leading entry has an empty value, which stands for no choice of category and makes
        // fillSecondLevel offer no subcategories.
        QList<ComboEntry> categories {ComboEntry {u"全部"_s, {}}};
        categories << firstLevelCategories(hisDb());
        FillReportCombo(*ECmb_WZSX, categories, 0);
        fillSecondLevel();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
    // Connected after the first fill, so that filling the combo does not run fillSecondLevel
    // through the signal; the constructor calls it once itself.
    connect(ECmb_WZSX, &QComboBox::currentIndexChanged, this, &TfrmWZ_KSLYMXBB::fillSecondLevel);
    // The activated signal comes from a choice by the user and not from an index set in code. With
    // currentIndexChanged, each refill of the second combo would start a query.
    connect(ECmb_EJLB, &QComboBox::activated, this, &TfrmWZ_KSLYMXBB::TBtnRefreshClick);
}

TfrmWZ_KSLYMXBB::~TfrmWZ_KSLYMXBB() = default;

void TfrmWZ_KSLYMXBB::FormShow()
{
    IEdtLYKS->setFocus();
}

// Rebuilds the second combo for the category chosen in the first and puts it back on its first
// entry. An empty category code leaves "全部" alone in the list.
void TfrmWZ_KSLYMXBB::fillSecondLevel()
{
    try {
        QList<ComboEntry> entries {ComboEntry {u"全部"_s, {}}};
        const QString code = ECmb_WZSX->currentValue().trimmed();
        if (!code.isEmpty()) {
            const QList<ComboEntry> all = StockSecondLevelEntries(hisDb(), code);
            // mid(1) leaves out the first entry of the returned list, as this method puts in its
            // own "全部". Four entries returned add three, which makes four in the combo; an empty
            // list adds none.
            entries << all.mid(1);
        }
        FillReportCombo(*ECmb_EJLB, entries, 0);
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

// Only a capital "Y", with or without blanks around it, turns the totals on. The grid and the
// print both ask here, so they agree on the total rows.
bool TfrmWZ_KSLYMXBB::withTotals() const
{
    return wzParams().WZ_KSLYMXBBSFYHJ.trimmed() == u"Y"_s;
}

QString TfrmWZ_KSLYMXBB::departmentName() const
{
    return IEdtLYKS->text().trimmed().isEmpty() ? u"全院科室"_s
                                                : IEdtLYKS->ResultList().value(0).trimmed();
}

// Builds the filter from the controls as they stand at the call, so nothing has to be refreshed
// before it. Both branches fill the dates as text; the print writes them as year, month and day
// without separators, so the fifth of March ends in "0305".
RequisitionReportFilter TfrmWZ_KSLYMXBB::currentFilter(bool forPrint)
{
    RequisitionReportFilter f;
    if (forPrint) {
        f.start = StartDate->date().toString(u"yyyyMMdd"_s);
        f.end = EndDate->date().toString(u"yyyyMMdd"_s);
    } else {
        std::tie(f.start, f.end) = AscendingDates(StartDate->date(), EndDate->date());
    }
    f.prefix = RequisitionCategoryPrefix(hisDb(), ECmb_WZSX->currentValue(),
                                         ECmb_EJLB->currentValue());
    const QString department = IEdtLYKS->ResultList().value(4).trimmed();
    // The condition covers both tests, since || binds more tightly than ?:. A blank box gives "%"
    // even if the result list still holds a code, and text without a picked code gives "%" as
    // well. Otherwise the code in entry 4 is used.
    f.department = IEdtLYKS->text().trimmed().isEmpty() || department.isEmpty() ? u"%"_s
                                                                                 : department;
    f.storeId = session().DeptId;
    return f;
}

void TfrmWZ_KSLYMXBB::TBtnRefreshClick()
{
    try {
        const DocumentListQuery q = RequisitionReportStatement(currentFilter(false), withTotals());
        // The grid's own ordering is worked into the SQL before it runs, while the parameters pass
        // through unchanged. The filter is built inside the try block, so a DbError raised there
        // also ends in the dialog.
        ReadLinesModel(*m_rows, {gridOrderedStatement(*DBGridEh1, q.sql), q.params});
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

// The grid only decides whether there is something to print: with no rows in it the method
// returns. Lines and labels are then put together inside the callback from the filters and the
// session.
void TfrmWZ_KSLYMXBB::BtnPrintClick()
{
    if (DBGridEh1->gridModel()->rowCount() == 0)
        return;
    PreviewPageFilled(this, QString::fromUtf16(kRequisitionReportLayout), [&](BandedReport &report) {
        RequisitionPrintLabels labels;
        labels.start = StartDate->date();
        labels.end = EndDate->date();
        labels.department = departmentName();
        labels.hospitalName = session().HospitalName;
        labels.userName = session().UserName;
        labels.printDate = ServerClock::now().date();
        FillRequisitionReportPrint(report, hisDb(),
                                   RequisitionReportStatement(currentFilter(true), withTotals()),
                                   labels, wzParams().WZ_SYDJJEBLSWXS);
    });
}

void TfrmWZ_KSLYMXBB::ToolButton1Click()
{
    PrintRequisitionGrid(DBGridEh1, departmentName(), StartDate->date(), EndDate->date());
}

// Enter leads through the filters: from the first category to the second, from there to the
// department, and from the department to a refresh. Setting the key to 0 marks it as used, the
// same sign that is checked after the base class call.
void TfrmWZ_KSLYMXBB::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (MoveFocusOnDigit(sender, key, shift, DBGridEh1, {IEdtLYKS, StartDate, EndDate}))
        return;
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so both
    // are accepted.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (KeyFromWithin(sender, ECmb_WZSX)) {
        ECmb_EJLB->setFocus();
        key = 0;
    } else if (KeyFromWithin(sender, ECmb_EJLB)) {
        IEdtLYKS->setFocus();
        // An Enter in the department box while its popup is busy matches no branch and keeps its
        // value, which leaves the key to the popup.
        key = 0;
    } else if (sender == IEdtLYKS && !IEdtLYKS->popupBusy()) {
        TBtnRefreshClick();
        key = 0;
    }
}
