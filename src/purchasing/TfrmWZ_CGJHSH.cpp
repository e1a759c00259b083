/*
 * Lets the buying department audit, merge, return, print or modify the plans with status 1. While
 * modifying, the purchase method is picked in the plan grid and price and supplier are entered in
 * the line grid, for several plans before one save. showCurrentLines keeps the lines of each plan
 * being left in m_editedLines and puts them back on return. TBtnSaveClick joins these lines with
 * the methods of the plans and passes them to PlanWorkflow in one call. Leaving the modify state
 * drops the kept lines, and showAgain then loads the list afresh.
 */
#include "purchasing/TfrmWZ_CGJHSH.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/StatusText.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "purchasing/PlanCellLookup.h"
#include "purchasing/PlanGridDelegate.h"
#include "purchasing/PlanLineModel.h"
#include "purchasing/PlanPrint.h"
#include "purchasing/PlanRules.h"
#include "purchasing/PlanStore.h"
#include "purchasing/PlanWorkflow.h"

#include <QKeyEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;
const QString kDataError = u"数据出错,可能是数据重复.*"_s;

// Decides which typed characters open a lookup: a blank, a digit or an ASCII letter. Others, such
// as a full stop or a Chinese character, go on to the base class.
bool opensLookup(QChar c)
{
    return c == u' ' || c.isDigit() || isAsciiLetter(c);
}

} // namespace

TfrmWZ_CGJHSH::TfrmWZ_CGJHSH(QWidget *parent)
    : PlanListFrame(u"frmWZ_CGJHSH"_s, u"采购计划单审核"_s, parent)
{
    m_audit = addButton(u"TBtnAudit"_s, u"审核(&Q)"_s, [this] { TBtnAuditClick(); });
    m_merge = addButton(u"TBtnMerge"_s, u"汇总(&M)"_s, [this] { TBtnMergeClick(); });
    m_refresh = addButton(u"TBtnRefresh"_s, u"刷新(&R)"_s, [this] { TBtnRefreshClick(); });
    m_modify = addButton(u"TBtnModify"_s, u"修改(&E)"_s, [this] { TBtnModifyClick(); });
    m_save = addButton(u"TBtnSave"_s, u"保存(&S)"_s, [this] { TBtnSaveClick(); });
    m_cancel = addButton(u"TBtnCancel"_s, u"取消(&C)"_s, [this] { TBtnCancelClick(); });
    m_print = addButton(u"TBtnPrint"_s, u"打印(&P)"_s, [this] { TBtnPrintClick(); });
    addButton(u"TBtnOption"_s, u"选项(&O)"_s, [this] { TBtnOptionClick(); });
    addButton(u"TBtnReturn"_s, u"退回(T)"_s, [this] { TBtnReturnClick(); });
    m_exit = addButton(u"TBtnExit"_s, u"退出(&X)"_s, [this] { TBtnExitClick(); });
    addButton(u"TBtnHelp"_s, u"帮助(&H)"_s, {});
    buildFrame(PlanAuditListColumns(), PlanAuditLineColumns(PlanSettings::current().decimals));

    // Captured by value in the typing rule, which outlives the constructor; later changes to the
    // settings do not reach it.
    const PlanSettings settings = PlanSettings::current();
    m_lines->setEditableFields({PlanField::CGDJ00});
    m_lines->setTypingRule([settings](PlanLine &line, PlanField field, const QString &text) {
        return TypePlanValue(line, field, text, settings);
    });
    m_delegate = new PlanGridDelegate(this);
    DBGridEh1->setItemDelegate(m_delegate);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    // Both grids are watched because each has a lookup column: the method in the plan grid and the
    // supplier in the line grid.
    DBGridEh1->installEventFilter(this);
    DBGridEh2->installEventFilter(this);

    // The two lookups differ in their grid: this one lies over the plan list and reports to
    // methodLeft, the next over the lines and reports to supplierLeft.
    m_methodLookup = new PlanCellLookup(u"IEdtCGFS"_s, PurchaseMethodLookupOption(), svMC, DBGridEh2,
                                        this);
    connect(m_methodLookup, &PlanCellLookup::left, this,
            [this](int row, const QStringList &values, const QString &, bool byEnter) {
                methodLeft(row, values, byEnter);
            });
    m_supplierLookup = new PlanCellLookup(u"IEdtGHDW"_s, PlanAuditSupplierLookupOption(), svBM,
                                          DBGridEh1, this);
    connect(m_supplierLookup, &PlanCellLookup::left, this, &TfrmWZ_CGJHSH::supplierLeft);
}

PlanListFrame::ListQuery TfrmWZ_CGJHSH::listQuery() const
{
    return {u"select * from VW_WZ_CGJH00 where CGJHBZ = '1' and CGKSBH = ? order by CGJHDH"_s, {session().DeptId}};
}

void TfrmWZ_CGJHSH::FormShow()
{
    PlanListFrame::FormShow();
    setModifying(false);
}

void TfrmWZ_CGJHSH::setModifying(bool on)
{
    // The flag is set before anything else here, since showCurrentLines, eventFilter and
    // TBtnSaveClick all decide by it.
    m_modifying = on;
    for (QToolButton *b : {m_audit, m_merge, m_refresh, m_modify, m_print, m_exit})
        b->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_plans->setMethodEditable(on);
    m_lines->setEditable(on);
    // Modifying works on one cell at a time, so that the method column can be selected. Browsing
    // goes back to whole rows with extended selection, which merging needs to mark two or more
    // plans.
    DBGridEh2->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                       : QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(on ? QAbstractItemView::SingleSelection
                                   : QAbstractItemView::ExtendedSelection);
    ShowStatusText(on ? u"修改"_s : u"浏览"_s);
    // The kept lines belong to one modify session. If they stayed, the next one would show old
    // edits in place of the lines loaded from the database.
    if (!on) {
        m_editedLines.clear();
        m_methodLookup->close();
        m_supplierLookup->close();
    }
}

void TfrmWZ_CGJHSH::showCurrentLines()
{
    // In modify state the lines of the plan being left keep their edits until the save.
    if (m_modifying && !m_linesPlan.isEmpty())
        m_editedLines.insert(m_linesPlan, m_lines->lines());
    // The number may change only after the lines above have been stored, or they would be filed
    // under the wrong plan.
    m_linesPlan = currentPlanNo();
    if (m_modifying && m_editedLines.contains(m_linesPlan)) {
        m_lines->setLines(m_editedLines.value(m_linesPlan));
        return;
    }
    PlanListFrame::showCurrentLines();
}

void TfrmWZ_CGJHSH::showAgain()
{
    // The modify state must end before the refresh. Otherwise showCurrentLines would store the
    // lines on screen as edits again and could show them instead of the loaded ones.
    setModifying(false);
    m_linesPlan.clear();
    TBtnRefreshClick();
}

void TfrmWZ_CGJHSH::TBtnModifyClick()
{
    // Without a plan or without lines there is nothing to modify, and the window stays in browse
    // state.
    if (DBGridEh2->gridModel()->rowCount() == 0 || m_lines->lineCount() == 0)
        return;
    setModifying(true);
    const int method = FindGridColumn(*DBGridEh2, u"CGFSMC"_s);
    DBGridEh2->setFocus();
    if (method >= 0)
        DBGridEh2->setSelectedGridColumn(method);
}

void TfrmWZ_CGJHSH::TBtnCancelClick()
{
    // Nothing has been written to the database while modifying, so loading the list again is
    // enough to undo methods and lines together.
    showAgain();
}

void TfrmWZ_CGJHSH::TBtnSaveClick()
{
    if (!m_modifying)
        return;
    // The cell editor is emptied into the model and the lookups are closed before the lines are
    // collected, so that the last input is part of the save.
    m_delegate->commitPendingEdit();
    m_methodLookup->close();
    m_supplierLookup->close();
    DBGridEh1->setFocus();
    // showCurrentLines stores lines only when a plan is left, so those of the plan still on screen
    // have to be added by hand.
    m_editedLines.insert(m_linesPlan, m_lines->lines());
    QList<PlanWorkflow::AuditEdits> edits;
    // Each plan in methods() yields an entry with its method, but lines are attached only for
    // plans that were shown while modifying. With plans 101, 102 and 103 listed and only 101 and
    // 102 visited, 103 goes out with its method and an empty list of lines.
    for (const auto &[plan, method] : m_plans->methods()) {
        PlanWorkflow::AuditEdits e;
        e.planNo = plan.toLongLong();
        e.methodId = method;
        const auto lines = m_editedLines.constFind(plan);
        if (lines != m_editedLines.cend())
            e.lines = QList<PlanLine>(lines->begin(), lines->end());
        edits << e;
    }
    try {
        PlanWorkflow(hisDb(), session().DeptId, session().UserId).saveAuditEdits(edits);
    } catch (const DbError &e) {
        ShowPlanActionError(e, kDataError);
        // The modify state and the kept lines survive a failure, so the save can be tried again.
        return;
    }
    ShowInfo(u"保存成功!"_s);
    showAgain();
}

void TfrmWZ_CGJHSH::TBtnAuditClick()
{
    if (DBGridEh2->gridModel()->rowCount() == 0 || m_lines->lineCount() == 0)
        return;
    // Marking several rows is meant for merging. An audit handles the current plan alone, so more
    // than one mark is refused.
    if (markedCount() > 1) {
        ShowInfo(u"只能对单条记录进行审核!"_s);
        return;
    }
    // The number is read once and used for both audit and print, so the two concern the same plan.
    const QString plan = currentPlanNo();
    if (!AskYesNo(u"该计划单将审核通过,是否继续?"_s, kAsk))
        return;
    try {
        PlanWorkflow(hisDb(), session().DeptId, session().UserId).audit(plan.toLongLong());
    } catch (const DbError &e) {
        ShowPlanActionError(e, kDataError);
        return;
    }
    if (AskYesNo(u"审核成功!是否打印?"_s, kAsk))
        PrintPurchasePlan(plan, u"1"_s);
    TBtnRefreshClick();
}

void TfrmWZ_CGJHSH::TBtnReturnClick()
{
    const QString plan = currentPlanNo();
    if (plan.isEmpty())
        return;
    try {
        PlanWorkflow(hisDb(), session().DeptId, session().UserId).returnPlan(plan.toLongLong());
    } catch (const DbError &e) {
        ShowPlanActionError(e, u"数据出错.*"_s);
        return;
    }
    // This button stays enabled while modifying. In that case the modify state has to end as well,
    // and unsaved edits of the other plans are dropped with it.
    if (m_modifying)
        showAgain();
    else
        TBtnRefreshClick();
}

void TfrmWZ_CGJHSH::TBtnMergeClick()
{
    if (DBGridEh2->gridModel()->rowCount() == 0 || m_lines->lineCount() == 0)
        return;
    // Merging needs at least two marked plans; with one or none the user is told so and nothing is
    // sent.
    if (markedCount() < 2) {
        ShowInfo(u"请选择两条以上计划单进行汇总!"_s);
        return;
    }
    QList<qint64> plans;
    for (const QString &p : markedPlanNos())
        plans << p.toLongLong();
    try {
        const PlanWorkflow::MergeResult r
            = PlanWorkflow(hisDb(), session().DeptId, session().UserId).merge(plans);
        // Plans of different categories come back as an outcome, not as an exception. The list and
        // its marks are left alone, so the user can choose again.
        if (r.outcome == PlanWorkflow::MergeResult::Outcome::CategoriesDiffer) {
            ShowMsg(u"不同的计划类别无法汇总，请重新选择！"_s, 3);
            return;
        }
    } catch (const DbError &e) {
        ShowPlanActionError(e, kDataError);
        return;
    }
    ShowInfo(u"汇总成功!"_s);
    TBtnRefreshClick();
}

void TfrmWZ_CGJHSH::TBtnPrintClick()
{
    if (m_lines->lineCount() > 0)
        PrintPurchasePlan(currentPlanNo(), u"0"_s);
}

// ---- the lookups over the cells ------------------------------------------------------

void TfrmWZ_CGJHSH::methodLeft(int row, const QStringList &values, bool byEnter)
{
    // A pick is taken over only if its row has at least five values, because the method's id is
    // read from index 4 and its name from index 0. The grid row is mapped to the source row, which
    // is how m_plans counts.
    if (row >= 0 && values.size() > 4) {
        const int source = DBGridEh2->gridModel()->sourceRow(row);
        m_plans->setMethod(source, values.value(0).trimmed(), values.value(4).trimmed());
    }
    // Enter leads on from the method to the lines of the plan.
    if (byEnter)
        DBGridEh1->setFocus();
}

void TfrmWZ_CGJHSH::supplierLeft(int row, const QStringList &values, const QString &text,
                                 bool byEnter)
{
    // Only the name changes: the line keeps its supplier id.
    if (row >= 0 && values.size() > 4 && !text.isEmpty())
        m_lines->setValue(row, PlanField::GYSMC0, text);
    // Enter goes to the same column of the next line, and stays put on the last one.
    if (byEnter && row + 1 < m_lines->lineCount())
        DBGridEh1->setCurrentIndex(
            DBGridEh1->gridModel()->index(row + 1, DBGridEh1->currentIndex().column()));
}

bool TfrmWZ_CGJHSH::eventFilter(QObject *watched, QEvent *event)
{
    if (m_modifying && event->type() == QEvent::KeyPress
        && (watched == DBGridEh1 || watched == DBGridEh2)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // The cast holds because the test above lets through only the two grids, both of this
        // type.
        auto *grid = static_cast<WzDataGrid *>(watched);
        if (text.size() == 1 && opensLookup(text.at(0)) && grid->currentIndex().isValid()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QString field = grid->columnFieldName(grid->selectedGridColumn());
            const int row = grid->currentIndex().row();
            if (grid == DBGridEh2 && field.compare(u"CGFSMC"_s, Qt::CaseInsensitive) == 0) {
                // Only the shown name is blanked while the lookup is open: the present id from
                // CGFS00 is passed back in, so the plan does not lose its method at the first key.
                const int source = DBGridEh2->gridModel()->sourceRow(row);
                m_plans->setMethod(source, u" "_s, m_plans->text(source, u"CGFS00"_s));
                m_methodLookup->open(text);
                return true;
            }
            if (grid == DBGridEh1 && field.compare(u"GYSMC0"_s, Qt::CaseInsensitive) == 0) {
                // The blank clears the old name from the cell, and the typed character becomes the
                // first text of the lookup. Returning true stops the grid from using the key too.
                m_lines->setValue(row, PlanField::GYSMC0, u" "_s);
                m_supplierLookup->open(text);
                return true;
            }
        }
    }
    return PlanListFrame::eventFilter(watched, event);
}

void TfrmWZ_CGJHSH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class may use the key up by setting it to zero, and then neither lookup sees it.
    PlanListFrame::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    // A key belongs to at most one lookup, the one whose edit sent it, so the loop ends there even
    // when keyDown leaves the key unused.
    for (PlanCellLookup *lookup : {m_methodLookup, m_supplierLookup}) {
        if (sender == lookup->edit()) {
            if (lookup->keyDown(key))
                key = 0;
            return;
        }
    }
}
