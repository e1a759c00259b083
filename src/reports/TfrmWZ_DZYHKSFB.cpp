/*
 * Shows and prints a low-value item ledger that a database routine prepares for one department and
 * a span of dates. TBtnRefreshClick turns the filters into a call of that routine, keeps the run
 * id it returns in m_runId and reads the run's rows into m_rows, the model behind the grid.
 * TBtnPrintClick builds the ledger from m_runId, while ToolButton1Click prints the grid itself.
 * Both need a refresh first and do nothing while m_runId is below 1.
 */
#include "reports/TfrmWZ_DZYHKSFB.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/ReportWindowParts.h"
#include "reports/RequisitionWindowParts.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmWZ_DZYHKSFB::TfrmWZ_DZYHKSFB(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_DZYHKSFB"_s);
    setWindowTitle(u"低值易耗分布帐（按科室）"_s);

    const ReportFrame frame = MakeReportFrame(this);
    QToolBar *bar = frame.bar;
    AddToolButton(bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_DZYHKSFB::TBtnRefreshClick);
    AddToolButton(bar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_DZYHKSFB::TBtnPrintClick);
    AddToolButton(bar, u"ToolButton1"_s, u"打印(&T)"_s, this, &TfrmWZ_DZYHKSFB::ToolButton1Click);
    AddToolButton(bar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_DZYHKSFB::TBtnExitClick);
    // addWidget returns the toolbar's action for the button, and it is this action that has to be
    // hidden. A toolbar shows and hides its widgets through their actions.
    bar->addWidget(MakeToolButton(bar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);

    QHBoxLayout *filters = frame.filters;
    IEdtMC = AddRequisitionLookup(this, filters, u"科室(&1)"_s, u"IEdtMC"_s,
                                  LedgerDepartmentLookupOption(u"bm_bmbm00"_s));
    filters->addSpacing(12);
    AddRequisitionDates(this, filters, u"日期(&2)"_s, &StartDate, &EndDate);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(u"显示类别"_s, this));
    auto *group = new QButtonGroup(this);
    // Makes one radio button of the group. The group is exclusive by Qt's default, so checking one
    // button unchecks the others, which displayKind relies on. The lambda captures by reference
    // and is used only inside this constructor.
    const auto kind = [&](const QString &caption, const QString &name) {
        auto *b = new QRadioButton(caption, this);
        b->setObjectName(name);
        group->addButton(b);
        filters->addWidget(b);
        return b;
    };
    rbDay = kind(u"日"_s, u"rbDay"_s);
    rbMonth = kind(u"月"_s, u"rbMonth"_s);
    rbYear = kind(u"年"_s, u"rbYear"_s);
    rbDay->setChecked(true);

    m_rows = new QSqlQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, DepartmentDistributionColumns(), m_rows);
    // The model starts without a query, so the grid stays empty until the first refresh.
    DBGridEh1->setFooterVisible(false);
    DBGridEh1->setAlternateRowColours(false);
}

TfrmWZ_DZYHKSFB::~TfrmWZ_DZYHKSFB() = default;

void TfrmWZ_DZYHKSFB::FormShow()
{
    IEdtMC->setFocus();
}

void TfrmWZ_DZYHKSFB::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

// Tests year, then month, and falls back to day. With rbMonth checked the first test fails and the
// second gives "2"; with neither year nor month checked the result is "1".
QString TfrmWZ_DZYHKSFB::displayKind() const
{
    return rbYear->isChecked() ? u"3"_s : rbMonth->isChecked() ? u"2"_s : u"1"_s;
}

// Needs both text in the lookup and a picked entry behind it. Entry 4 of the result list is what
// the routine receives as the department, so text without that entry ends here quietly. A DbError
// from the run or from reading the rows ends in the error dialog.
void TfrmWZ_DZYHKSFB::TBtnRefreshClick()
{
    if (IEdtMC->text().trimmed().isEmpty())
        return;
    const QString department = IEdtMC->ResultList().value(4).trimmed();
    if (department.isEmpty())
        return;
    try {
        const ReportRun run = RunDepartmentDistribution(hisDb(), department, StartDate->date(),
                                                        EndDate->date(), displayKind());
        m_runId = run.runId;
        // Entry 0 is kept beside the run id for the ledger heading, so the heading stays with the
        // run even if another department is picked before printing.
        m_runDepartment = IEdtMC->ResultList().value(0).trimmed();
        if (!ReportRunShown(run))
            return;
        ReadLinesModel(*m_rows, DepartmentDistributionRows(m_runId));
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_DZYHKSFB::TBtnPrintClick()
{
    if (m_runId < 1)
        return;
    PreviewPageFilled(this, QString::fromUtf16(kDepartmentDistributionLayout),
                      [&](BandedReport &report) {
                          FillDepartmentDistributionPrint(report, hisDb(), m_runId,
                                                          session().HospitalName, m_runDepartment);
                      });
}

void TfrmWZ_DZYHKSFB::ToolButton1Click()
{
    if (m_runId < 1)
        return;
    PrintGrid(DBGridEh1, u"低值易耗品分布账(按科室)"_s, u"科室："_s + IEdtMC->text(),
              u"操作员:"_s + session().UserName + u"        制表时间:"_s
                  + ServerClock::now().date().toString(u"yyyy-MM-dd"_s));
}

void TfrmWZ_DZYHKSFB::TBtnExitClick()
{
    close();
}

void TfrmWZ_DZYHKSFB::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // The key is passed by reference, and 0 means the base class has already used it up.
    if (key == 0)
        return;
    if (MoveFocusOnDigit(sender, key, shift, DBGridEh1, {IEdtMC, StartDate, EndDate}))
        return;
    if (sender == IEdtMC) {
        // Enter refreshes only when the lookup's popup is not busy, so an Enter meant for the
        // popup does not start a run. The return below keeps keys typed in the lookup away from
        // the grid handler.
        if (!IEdtMC->popupBusy() && lookupEnterKey(key))
            TBtnRefreshClick();
        return;
    }
    ReadOnlyGridKey(this, sender, *DBGridEh1, key, shift);
}
