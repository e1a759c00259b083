/*
 * Lists the purchase plans that the session's department buys for within a range of dates, and
 * prints them. The constructor hands the columns and a row with two date editors to the base
 * frame; listQuery turns the dates in those editors into the bounds of the statement. FormShow
 * therefore fills the editors before the base class shows the window. One print takes the current
 * plan by its number, the other prints the line grid as it stands with texts built from the
 * session.
 */
#include "purchasing/TfrmWZ_CGJHCX.h"

#include "common/db/ServerClock.h"
#include "common/db/SqlSession.h"
#include "common/session/Session.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "purchasing/PlanLineModel.h"
#include "purchasing/PlanPrint.h"
#include "purchasing/PlanRules.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentFlowWidgets.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

TfrmWZ_CGJHCX::TfrmWZ_CGJHCX(QWidget *parent)
    : PlanListFrame(u"frmWZ_CGJHCX"_s, u"采购计划单查询"_s, parent)
{
    addButton(u"TBtnLocate"_s, u"查找(&L)"_s, [this] { TBtnLocateClick(); });
    addButton(u"TBtnRefresh"_s, u"刷新(&R)"_s, [this] { TBtnRefreshClick(); });
    // The button is created with an empty handler and hidden at once.
    setButtonVisible(addButton(u"TBtnOption"_s, u"选项(&O)"_s, {}), false);
    addButton(u"TBtnPrint"_s, u"打印(&P)"_s, [this] { TBtnPrintClick(); });
    addButton(u"TBtnSpecialPrint"_s, u"特殊打印(&T)"_s, [this] { TBtnSpecialPrintClick(); });
    addButton(u"TBtnExit"_s, u"退出(&X)"_s, [this] { TBtnExitClick(); });
    addButton(u"TBtnHelp"_s, u"帮助(&H)"_s, {});

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    QHBoxLayout *row = MakeDateRangeRow(header, u"采购日期"_s, m_start, m_end);
    row->addStretch(1);
    setChooserFollowsClicks(false);
    buildFrame(PlanQueryListColumns(),
               PlanQueryLineColumns(PlanSettings::current().decimals), header);
    enableLineSorting();
}

PlanListFrame::ListQuery TfrmWZ_CGJHCX::listQuery() const
{
    // Both bounds are inclusive in the statement, and the bound values must keep the order of its
    // placeholders: department, start, end.
    const DocumentListDates dates = ListQueryDates(m_start->date(), m_end->date());
    return {SqlSession::customPlans(u"select * from VW_WZ_CGJH00 where CGKSBH = ? and CGJHRQ >= ?"
                                    " and CGJHRQ <= ? order by CGJHDH"_s),
            {session().DeptId, dates.start, dates.end}};
}

void TfrmWZ_CGJHCX::FormShow()
{
    // The dates go first, so that a query made while the base class shows the window already finds
    // them in the editors.
    ShowServerDay(m_start, m_end);
    PlanListFrame::FormShow();
}

void TfrmWZ_CGJHCX::TBtnLocateClick()
{
    DBGridEh2->filterByColumn();
}

void TfrmWZ_CGJHCX::TBtnPrintClick()
{
    if (m_lines->lineCount() > 0)
        PrintPurchasePlan(currentPlanNo(), u"0"_s);
}

void TfrmWZ_CGJHCX::TBtnSpecialPrintClick()
{
    // The confirmation date comes from the current plan. The row of the view is mapped to its
    // source row first, because m_plans is indexed by source rows; with no current row the text
    // stays empty.
    const QModelIndex current = DBGridEh2->currentIndex();
    const QString confirmed = current.isValid()
        ? m_plans->text(DBGridEh2->gridModel()->sourceRow(current.row()), u"CGQRRQ"_s)
        : QString();
    const SessionValues &s = session();
    const PlanGridPrintTexts texts = PlanGridPrintTextsFor(
        s.HospitalName, s.DeptName, currentPlanNo(), confirmed, s.UserName,
        ServerClock::now().date());
    PrintPlanGrid(*DBGridEh1, texts.title, texts.subtitle, texts.footer);
}

void TfrmWZ_CGJHCX::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // Alt+1 and Alt+2 reach the dates here, not the grids.
    if (shift.testFlag(Qt::AltModifier) && (key == Qt::Key_1 || key == Qt::Key_2)) {
        (key == Qt::Key_1 ? m_start : m_end)->setFocus();
        // A zero key marks the stroke as used up, and the early return keeps it from the base
        // class.
        key = 0;
        return;
    }
    PlanListFrame::FormKeyDown(sender, key, shift);
}
