/*
 * Shows the plans with status 0 in which the session's department is either the planning or the
 * buying one, and lets the user confirm, delete or modify the current plan. Confirming and
 * deleting go through PlanWorkflow, and a DbError from it is shown and leaves the list as it was.
 * After a success the list is loaded again. Modifying changes nothing here: the plan number is
 * placed in the hand-off values, the input window is opened and this one closes.
 */
#include "purchasing/TfrmWZ_CGJHHB.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ChildForms.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "purchasing/PlanLineModel.h"
#include "purchasing/PlanPrint.h"
#include "purchasing/PlanRules.h"
#include "purchasing/PlanWorkflow.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

} // namespace

TfrmWZ_CGJHHB::TfrmWZ_CGJHHB(QWidget *parent)
    : PlanListFrame(u"frmWZ_CGJHHB"_s, u"采购计划单确认"_s, parent)
{
    addButton(u"TBtnConfirm"_s, u"确认(&Q)"_s, [this] { TBtnConfirmClick(); });
    addButton(u"TBtnRefresh"_s, u"刷新(&R)"_s, [this] { TBtnRefreshClick(); });
    addButton(u"TBtnModify"_s, u"修改(&E)"_s, [this] { TBtnModifyClick(); });
    addButton(u"TBtnDelete"_s, u"删除(&D)"_s, [this] { TBtnDeleteClick(); });
    addButton(u"TBtnOption"_s, u"选项(&O)"_s, [this] { TBtnOptionClick(); });
    setButtonVisible(addButton(u"TBtnPrint"_s, u"打印(&P)"_s, {}), false);
    addButton(u"TBtnExit"_s, u"退出(&X)"_s, [this] { TBtnExitClick(); });
    addButton(u"TBtnHelp"_s, u"帮助(&H)"_s, {});
    buildFrame(PlanConfirmListColumns(), PlanConfirmLineColumns());
    // A double click on a plan takes the same path as the modify button, including its check for
    // an empty plan number.
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TfrmWZ_CGJHHB::TBtnModifyClick);
}

PlanListFrame::ListQuery TfrmWZ_CGJHHB::listQuery() const
{
    // The department is bound twice, once for each side of the OR.
    const qint64 dept = session().DeptId;
    return {u"select * from VW_WZ_CGJH00 where CGJHBZ = '0' and (JHKSBH = ? or CGKSBH = ?)"
            " order by CGJHDH"_s,
            {dept, dept}};
}

void TfrmWZ_CGJHHB::TBtnConfirmClick()
{
    // A plan without lines cannot be confirmed; the method leaves without a message.
    if (DBGridEh2->gridModel()->rowCount() == 0 || m_lines->lineCount() == 0)
        return;
    const QString plan = currentPlanNo();
    if (plan.isEmpty() || !AskYesNo(u"该计划单将确认通过,是否继续?"_s, kAsk))
        return;
    // The print question and the automatic audit come after confirm has returned, so a DbError
    // thrown by confirm skips both. The audit waits until the print question is answered.
    PlanWorkflow flow(hisDb(), session().DeptId, session().UserId);
    try {
        flow.confirm(plan.toLongLong());
        if (AskYesNo(u"确认成功!是否打印?"_s, kAsk))
            PrintPurchasePlan(plan, u"0"_s);
        if (wzParams().AutoAuditFlags[0] == u"Y"_s)
            flow.autoAudit(plan.toLongLong());
    } catch (const DbError &e) {
        ShowErrorDialog(u"确认单据出错！"_s, e.message(), QString());
        return;
    }
    TBtnRefreshClick();
}

void TfrmWZ_CGJHHB::TBtnDeleteClick()
{
    // An empty number means that no plan is current; it is tested first, so no question appears
    // then.
    const QString plan = currentPlanNo();
    if (plan.isEmpty() || !AskYesNo(u"该采购单将删除,是否继续?"_s, kAsk))
        return;
    try {
        PlanWorkflow(hisDb(), session().DeptId, session().UserId).deletePlan(plan.toLongLong());
    } catch (const DbError &e) {
        ShowPlanActionError(e, u"数据出错,可能是数据重复.*"_s);
        return;
    }
    TBtnRefreshClick();
}

void TfrmWZ_CGJHHB::TBtnModifyClick()
{
    HandOffValues &h = handOff();
    // The number is written before the test, so without a current plan the hand-off is left empty
    // and the mode is untouched. With one, number and mode are both set before the input window
    // opens.
    h.CgjhEditNo = currentPlanNo();
    if (h.CgjhEditNo.isEmpty())
        return;
    h.CgjhEditMode = u"MODIFY"_s;
    // An input window already open shows another plan, or none: it gives way to a new
    // one that shows this plan.
    CloseChildForms(u"frmWZ_CGJHSR"_s);
    OpenChildForm(u"frmWZ_CGJHSR"_s);
    close();
}
