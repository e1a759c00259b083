/*
 * Lists the issue lines of one picked item between two dates and prints them as a laid-out page or
 * as the grid itself. A refresh starts a run on the database, keeps its id and item, and reads the
 * rows belonging to that id into the grid's model. Both prints test the kept id first, so they
 * stay idle until a run exists. Enter in the item lookup leads straight to the refresh, since the
 * item is the one filter that must be filled by hand.
 */
#include "reports/TfrmWZ_LYFBB.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"
#include "reports/StockQueries.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_LYFBB::TfrmWZ_LYFBB(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_LYFBB"_s);
    setWindowTitle(u"领用分布表（单品种）"_s);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    QToolBar *bar = frame.bar;
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_LYFBB::TBtnRefreshClick);
    AddToolButton(bar, u"TBtnLocate"_s, u"查找(&L)"_s, this, &TfrmWZ_LYFBB::TBtnLocateClick);
    AddToolButton(bar, u"BtnSelect"_s, u"选项(&O)"_s, this, &TfrmWZ_LYFBB::BtnSelectClick);
    AddToolButton(bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_LYFBB::BtnPrintClick);
    AddToolButton(bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_LYFBB::ToolButton1Click);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_LYFBB::BtnExitClick);
    bar->addWidget(MakeToolButton(bar, u"BtnHelp"_s, u"帮助(&H)"_s));

    IEdtMC = AddRequisitionLookup(this, frame.filters, u"名称(&1)"_s, u"IEdtMC"_s,
                                  MaterialPickLookupOption(false));
    frame.filters->addSpacing(12);
    AddRequisitionDates(this, frame.filters, u"日期(&2)"_s, &StartDate, &EndDate);
    auto *labels = new QHBoxLayout;
    labels->setContentsMargins(6, 0, 6, 0);
    m_labels = AddItemLabels(this, labels);
    frame.root->addLayout(labels);

    m_rows = new QSqlQueryModel(this);
    // The amount format is taken from the parameters once, when the window is built, so a later
    // change of them does not reach these columns.
    DBGridEh1 = AddReportGrid(this, frame, ItemDistributionColumns(StockAmountFormat(wzParams())),
                              m_rows);
    DBGridEh1->setSortMarkingEnabled(true);
}

TfrmWZ_LYFBB::~TfrmWZ_LYFBB() = default;

void TfrmWZ_LYFBB::FormShow()
{
    IEdtMC->setFocus();
}

void TfrmWZ_LYFBB::TBtnRefreshClick()
{
    // Without a text there is no item to run for, even if a picked row is still held. The id test
    // below covers the opposite case, a text typed without picking a row.
    if (IEdtMC->text().trimmed().isEmpty())
        return;
    const PickedMaterial item = PickedMaterialFromLookup(IEdtMC->ResultList());
    if (item.WZID00.isEmpty())
        return;
    DBGridEh1->setFocus();
    m_labels.show(item);
    try {
        const ReportRun run = RunItemDistribution(hisDb(), item.WZID00.toLongLong(),
                                                  StartDate->date(), EndDate->date());
        // The item is stored beside the run id because the page print needs both, and the lookup
        // may hold another item by then.
        m_runId = run.runId;
        m_runItem = item.WZID00.toLongLong();
        // A false answer ends the refresh before the model is read, so the grid's rows and filter
        // stay as they are.
        if (!ReportRunShown(run))
            return;
        // The run and its rows are two steps: the first call yields an id, and this statement
        // selects by it. The order cannot be turned round.
        const DocumentListQuery rows = ItemDistributionRows(m_runId);
        ReadLinesModel(*m_rows, {gridOrderedStatement(*DBGridEh1, rows.sql), rows.params});
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        // A DbError from the run or from reading the rows ends here as a dialog, and the window
        // stays open for another try.
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_LYFBB::BtnPrintClick()
{
    if (m_runId < 1)
        return;
    PreviewPageFilled(this, QString::fromUtf16(kItemDistributionLayout), [&](BandedReport &report) {
        RequisitionPrintLabels labels;
        // The earlier date is always printed as the start. With a start on the 20th and an end on
        // the 5th, the label runs from the 5th to the 20th.
        labels.start = std::min(StartDate->date(), EndDate->date());
        labels.end = std::max(StartDate->date(), EndDate->date());
        labels.hospitalName = session().HospitalName;
        labels.userName = session().UserName;
        labels.printDate = ServerClock::now().date();
        // The page is filled from the database by run id and item, not from the grid, so a filter
        // set in the grid does not narrow it.
        FillItemDistributionPrint(report, hisDb(), m_runId, m_runItem, labels,
                                  wzParams().WZ_SYDJJEBLSWXS);
    });
}

void TfrmWZ_LYFBB::ToolButton1Click()
{
    if (m_runId < 1)
        return;
    // The empty text stands where the department ledger passes its department, as this list is not
    // tied to one.
    const GridPrintTexts t = ItemGridPrintTexts(u"物资领用分布表（单品种）"_s, QString(),
                                                m_labels.shown(), session().UserName,
                                                ServerClock::now().date());
    PrintGrid(DBGridEh1, t.title, t.subtitle, t.footer);
}

void TfrmWZ_LYFBB::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // A key the base handler has used comes back as 0 and must not be handled a second time.
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (MoveFocusOnDigit(sender, key, shift, DBGridEh1, {IEdtMC, StartDate, EndDate}))
        return;
    // Enter refreshes once the popup has finished. While it is busy, the key still serves the
    // choice in the lookup.
    if (sender == IEdtMC && !IEdtMC->popupBusy() && lookupEnterKey(key))
        TBtnRefreshClick();
}
