/*
 * Shows and prints the movements of one low-value item in one department over a date range. A
 * refresh takes the picked rows of both lookups, starts a ledger run on the database and then
 * reads that run's rows by its id into the model behind the grid. The run id, item and department
 * are kept in members, and the page print works from them, so printing does nothing until a
 * refresh has produced a run. The grid print goes another way and prints the grid itself with
 * texts built from the labels.
 */
#include "reports/TfrmWZ_KSMXZ.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_KSMXZ::TfrmWZ_KSMXZ(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_KSMXZ"_s);
    setWindowTitle(u"低值易耗品科室明细帐"_s);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    QToolBar *bar = frame.bar;
    AddToolButton(bar, u"TBtnLocate"_s, u"查找(&L)"_s, this, &TfrmWZ_KSMXZ::TBtnLocateClick);
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_KSMXZ::TBtnRefreshClick);
    AddToolButton(bar, u"BtnSelect"_s, u"选项(&O)"_s, this, &TfrmWZ_KSMXZ::BtnSelectClick);
    AddToolButton(bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_KSMXZ::BtnPrintClick);
    AddToolButton(bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_KSMXZ::ToolButton1Click);
    AddToolButton(bar, u"BtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_KSMXZ::BtnExitClick);
    bar->addWidget(MakeToolButton(bar, u"BtnHelp"_s, u"帮助(&H)"_s));

    auto *title = new QLabel(u"低值易耗品科室明细账"_s, this);
    title->setObjectName(u"PanelTitle"_s);
    QFont f = title->font();
    f.setPixelSize(20);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    // Index 1 is the second place in the frame's root layout, as positions count from 0.
    frame.root->insertWidget(1, title);

    IEdtKS = AddRequisitionLookup(this, frame.filters, u"科室(&1)"_s, u"IEdtKS"_s,
                                  LedgerDepartmentLookupOption(u"BM_BMBM00"_s));
    IEdtMC = AddRequisitionLookup(this, frame.filters, u"名称(&2)"_s, u"IEdtMC"_s,
                                  MaterialPickLookupOption(true));
    frame.filters->addSpacing(12);
    AddRequisitionDates(this, frame.filters, u"日期"_s, &StartDate, &EndDate);
    auto *labels = new QHBoxLayout;
    labels->setContentsMargins(6, 0, 6, 0);
    m_labels = AddItemLabels(this, labels);
    frame.root->addLayout(labels);

    // The model stays empty until the first refresh. It is a child of the window, which therefore
    // deletes it.
    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, DepartmentItemLedgerColumns(), m_rows);
    DBGridEh1->setFooterVisible(false);
    DBGridEh1->setSortMarkingEnabled(true);
}

TfrmWZ_KSMXZ::~TfrmWZ_KSMXZ() = default;

// Puts the cursor in the first filter and runs nothing, because a refresh needs both a department
// and an item.
void TfrmWZ_KSMXZ::FormShow()
{
    IEdtKS->setFocus();
}

void TfrmWZ_KSMXZ::TBtnRefreshClick()
{
    // The text is tested as well as the picked row, so an edit without text stops the refresh
    // whatever its result list still holds.
    if (IEdtMC->text().trimmed().isEmpty() || IEdtKS->text().trimmed().isEmpty())
        return;
    const PickedMaterial item = PickedMaterialFromLookup(IEdtMC->ResultList());
    // The department id is the fifth field of the picked row. value() answers an empty string when
    // the list is shorter, and the test below catches that.
    const QString department = IEdtKS->ResultList().value(4).trimmed();
    if (item.WZID00.isEmpty() || department.isEmpty())
        return;
    DBGridEh1->setFocus();
    m_labels.show(item);
    try {
        const ReportRun run = RunDepartmentItemLedger(hisDb(), department.toLongLong(),
                                                      item.WZID00.toLongLong(),
                                                      StartDate->date(), EndDate->date());
        // These three are kept together so that the page print names the item and department of
        // the run, even if the lookups are changed afterwards.
        m_runId = run.runId;
        m_runItem = item.WZID00.toLongLong();
        m_runDepartment = IEdtKS->ResultList().value(0).trimmed();
        if (!ReportRunShown(run))
            return;
        const DocumentListQuery rows = DepartmentItemLedgerRows(m_runId);
        // The SQL goes through gridOrderedStatement together with the grid before it is read,
        // while the parameters pass unchanged. A reworked statement must therefore keep the
        // placeholders these parameters belong to.
        ReadLinesModel(*m_rows, {gridOrderedStatement(*DBGridEh1, rows.sql), rows.params});
        // A filter set on the earlier rows would otherwise hide part of the new ones.
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_KSMXZ::BtnPrintClick()
{
    // The id is 0 until a refresh has stored a run, so there is nothing to print before that.
    if (m_runId < 1)
        return;
    PreviewPageFilled(this, QString::fromUtf16(kDepartmentItemLedgerLayout),
                      [&](BandedReport &report) {
                          RequisitionPrintLabels labels;
                          // The dates may be entered in either order: with a start on the 20th and
                          // an end on the 5th, the page reads from the 5th to the 20th.
                          labels.start = std::min(StartDate->date(), EndDate->date());
                          labels.end = std::max(StartDate->date(), EndDate->date());
                          labels.department = m_runDepartment;
                          labels.hospitalName = session().HospitalName;
                          labels.userName = session().UserName;
                          labels.printDate = ServerClock::now().date();
                          FillDepartmentItemLedgerPrint(report, hisDb(), m_runId, m_runItem, labels);
                      });
}

void TfrmWZ_KSMXZ::ToolButton1Click()
{
    if (m_runId < 1)
        return;
    const GridPrintTexts t = ItemGridPrintTexts(u"低值易耗品科室明细账"_s, IEdtKS->text(),
                                                m_labels.shown(), session().UserName,
                                                ServerClock::now().date());
    PrintGrid(DBGridEh1, t.title, t.subtitle, t.footer);
}

void TfrmWZ_KSMXZ::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base handler goes first and may use up the key by setting it to 0. Nothing below may act
    // on it then.
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    // The widgets stand in the order of the captions, 1 for the department and 2 for the item,
    // with the two dates after them.
    if (MoveFocusOnDigit(sender, key, shift, DBGridEh1, {IEdtKS, IEdtMC, StartDate, EndDate}))
        return;
    // While the popup is busy, Enter belongs to the lookup and must not move the focus on.
    if (sender == IEdtKS && !IEdtKS->popupBusy() && lookupEnterKey(key)) {
        // The department picked: on to the item, afresh.
        IEdtMC->clear();
        // The picked row has to go along with the text, because a refresh takes the item from the
        // result list and not from what is typed.
        IEdtMC->clearResultList();
        IEdtMC->setFocus();
        key = 0;
    } else if (sender == IEdtMC && !IEdtMC->popupBusy() && lookupEnterKey(key)) {
        TBtnRefreshClick();
    }
}
