/*
 * Shows the movement journal of the session's department for a date range and a category, and
 * prints it. The constructor fills the filters but does not read the journal itself;
 * TBtnRefreshClick builds the query from the dates and both combos and hands it to a paged model.
 * Because that model holds just the pages read so far, printing first has to load the rest.
 */
#include "reports/TfrmWZ_WZLSZ.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/PagedQueryModel.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "printing/TfrmPrintGrid.h"
#include "reports/Ledgers.h"
#include "reports/ReportWindowParts.h"
#include "reports/StockQueries.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmWZ_WZLSZ::TfrmWZ_WZLSZ(QWidget *parent) : ReportGridWindow(parent)
{
    setObjectName(u"frmWZ_WZLSZ"_s);
    setWindowTitle(u"库存物资流水帐"_s);
    setStartMaximized(true);

    const ReportFrame frame = MakeReportFrame(this);
    AddToolButton(frame.bar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_WZLSZ::TBtnRefreshClick);
    AddToolButton(frame.bar, u"TBtnLocate"_s, u"过滤(&L)"_s, this, &TfrmWZ_WZLSZ::TBtnLocateClick);
    AddToolButton(frame.bar, u"BtnSelect"_s, u"选项(&O)"_s, this, &TfrmWZ_WZLSZ::BtnSelectClick);
    AddToolButton(frame.bar, u"BtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZLSZ::BtnPrintClick);
    AddExitButtons(frame.bar, this);

    QHBoxLayout *filters = frame.filters;
    filters->addWidget(new QLabel(u"日期："_s, this));
    StartDate = MakeDatePicker(this, u"StartDate"_s);
    filters->addWidget(StartDate);
    filters->addWidget(new QLabel(u"--"_s, this));
    EndDate = MakeDatePicker(this, u"EndDate"_s);
    filters->addWidget(EndDate);
    filters->addSpacing(12);
    ECmb_WZSX = AddReportCombo(this, filters, u"类别："_s, u"ECmb_WZSX"_s, 110);
    ECmb_EJLB = AddReportCombo(this, filters, u"二级类别："_s, u"ECmb_EJLB"_s, 130);
    AddReportCaption(this, filters, u"库 存 物 资 流 水 帐"_s);

    m_rows = new PagedQueryModel(this);
    DBGridEh1 = AddReportGrid(this, frame, JournalColumns(StockAmountFormat(wzParams())), m_rows);
    DBGridEh1->setFooterVisible(true);

    // Both ends start on today, so an untouched filter covers a single day.
    StartDate->setDate(QDate::currentDate());
    EndDate->setDate(QDate::currentDate());
    FillReportCombo(*ECmb_WZSX, JournalCategoryEntries(hisDb()), 0);
    // Called directly because the category combo is not followed until the next statement; without
    // it the second-level combo would start empty.
    fillSecondLevel();
    FollowCategoryCombo(this, ECmb_WZSX, [this] { fillSecondLevel(); });
}

TfrmWZ_WZLSZ::~TfrmWZ_WZLSZ() = default;

// Has no handler of its own: a DbError goes on to the caller, which during construction means out
// of the constructor.
void TfrmWZ_WZLSZ::fillSecondLevel()
{
    FillReportCombo(*ECmb_EJLB, JournalSecondLevelEntries(hisDb(), ECmb_WZSX->currentValue()));
}

void TfrmWZ_WZLSZ::TBtnRefreshClick()
{
    // The focus passes over the dates so that typed ones are taken.
    EndDate->setFocus();
    StartDate->setFocus();
    try {
        // The dates pass through OrderedLedgerDates before they reach the query, and the two combo
        // values are joined into one code by JournalCode, so the query sees one category condition
        // rather than two.
        const DocumentListQuery rows
            = JournalRows(session().DeptId, OrderedLedgerDates(StartDate->date(), EndDate->date()),
                          JournalCode(ECmb_WZSX->currentValue(), ECmb_EJLB->currentValue()));
        m_rows->read(hisDb(), rows.sql, rows.params);
        // Reached after a successful read; when the read throws, the column filter stays as it
        // was.
        DBGridEh1->clearFilter();
    } catch (const DbError &e) {
        ShowErrorDialog({}, e);
    }
}

void TfrmWZ_WZLSZ::BtnPrintClick()
{
    // A print holds every row of the list, not only the pages read so far.
    if (!readAllGridRows(*DBGridEh1))
        return;
    // The session supplies the hospital name for the title and the user name for the footer, which
    // also carries today's date as the time of printing.
    const SessionValues &s = session();
    PrintGrid(DBGridEh1, s.HospitalName + u"库存物资流水帐"_s, u"  "_s,
              u"   制表人:"_s + s.UserName + u"      制表时间:"_s
                  + QDate::currentDate().toString(u"yyyy-MM-dd"_s));
}
