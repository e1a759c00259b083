/*
 * Lets the buying department enter what was really bought on plans with status 2, and then
 * transfer a plan into stock. The window is either browsing or modifying, and setModifying
 * switches buttons, line model and supplier lookup together. Typing in the supplier column is
 * caught by eventFilter, which opens the lookup over the cell; supplierLeft brings the picked name
 * back into the line. Saving sends the changed lines to PlanWorkflow, while transferring first
 * checks that each line has a price, a supplier and a quantity.
 */
#include "purchasing/TfrmWZ_CGJHRK.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/StatusText.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "purchasing/PlanCellLookup.h"
#include "purchasing/PlanGridDelegate.h"
#include "purchasing/PlanLineModel.h"
#include "purchasing/PlanRules.h"
#include "purchasing/PlanWorkflow.h"

#include <QKeyEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

TfrmWZ_CGJHRK::TfrmWZ_CGJHRK(QWidget *parent)
    : PlanListFrame(u"frmWZ_CGJHRK"_s, u"采购计划单入库"_s, parent)
{
    m_transfer = addButton(u"TBtnTransfer"_s, u"转入(&Q)"_s, [this] { TBtnTransferClick(); });
    m_refresh = addButton(u"TBtnRefresh"_s, u"刷新(&R)"_s, [this] { TBtnRefreshClick(); });
    m_modify = addButton(u"TBtnModify"_s, u"修改(&E)"_s, [this] { TBtnModifyClick(); });
    m_save = addButton(u"TBtnSave"_s, u"保存(&S)"_s, [this] { TBtnSaveClick(); });
    m_cancel = addButton(u"TBtnCancel"_s, u"取消(&C)"_s, [this] { TBtnCancelClick(); });
    setButtonVisible(addButton(u"TBtnPrint"_s, u"打印(&P)"_s, {}), false);
    addButton(u"TBtnOption"_s, u"选项(&O)"_s, [this] { TBtnOptionClick(); });
    m_exit = addButton(u"TBtnExit"_s, u"退出(&X)"_s, [this] { TBtnExitClick(); });
    addButton(u"TBtnHelp"_s, u"帮助(&H)"_s, {});
    buildFrame(PlanTransferListColumns(), PlanTransferLineColumns());
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);

    // The typing rule captures these settings by value, so it keeps working after the constructor
    // ends but does not follow settings changed while the window is open.
    const PlanSettings settings = PlanSettings::current();
    m_lines->setEditableFields({PlanField::SGSL00, PlanField::CGDJ00});
    m_lines->setTypingRule([settings](PlanLine &line, PlanField field, const QString &text) {
        return TypePlanValue(line, field, text, settings);
    });
    m_delegate = new PlanGridDelegate(this);
    m_delegate->setKeyRule([](PlanField field, QChar key) {
        return field == PlanField::SGSL00 && (key == u'e' || key == u'E');
    });
    DBGridEh1->setItemDelegate(m_delegate);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    // The filter sees the keys before the grid does; otherwise a character typed in the supplier
    // column could start an ordinary cell editor.
    DBGridEh1->installEventFilter(this);

    m_supplierLookup = new PlanCellLookup(u"IEdtGHDW"_s, PlanTransferSupplierLookupOption(), svBM,
                                          DBGridEh1, this);
    connect(m_supplierLookup, &PlanCellLookup::left, this,
            [this](int row, const QStringList &values, const QString &, bool byEnter) {
                supplierLeft(row, values, byEnter);
            });
}

PlanListFrame::ListQuery TfrmWZ_CGJHRK::listQuery() const
{
    return {u"select * from VW_WZ_CGJH00 where CGJHBZ = '2' and CGKSBH = ? order by CGJHDH"_s, {session().DeptId}};
}

void TfrmWZ_CGJHRK::FormShow()
{
    // The browse state is set last, once the base class has done its part, so the window starts
    // with saving and cancelling disabled.
    PlanListFrame::FormShow();
    setModifying(false);
}

void TfrmWZ_CGJHRK::setModifying(bool on)
{
    // The flag also gates eventFilter and TBtnSaveClick, so the state must be changed through this
    // method to keep flag, buttons and model in step.
    m_modifying = on;
    for (QToolButton *b : {m_transfer, m_refresh, m_modify, m_exit})
        b->setEnabled(!on);
    m_save->setEnabled(on);
    m_cancel->setEnabled(on);
    m_lines->setEditable(on);
    ShowStatusText(on ? u"修改"_s : u"浏览"_s);
    // A lookup left open could still write a supplier into a line after modifying has ended.
    if (!on)
        m_supplierLookup->close();
}

void TfrmWZ_CGJHRK::TBtnModifyClick()
{
    if (m_lines->lineCount() == 0)
        return;
    setModifying(true);
    DBGridEh1->setFocus();
    // edit() needs a valid index, so the first cell becomes current when there is none. The column
    // is then moved to the bought quantity if the grid has it; a negative result means that it
    // does not.
    if (!DBGridEh1->currentIndex().isValid())
        DBGridEh1->setCurrentIndex(DBGridEh1->gridModel()->index(0, 0));
    const int bought = FindGridColumn(*DBGridEh1, u"SGSL00"_s);
    if (bought >= 0)
        DBGridEh1->setSelectedGridColumn(bought);
    DBGridEh1->edit(DBGridEh1->currentIndex());
}

void TfrmWZ_CGJHRK::TBtnCancelClick()
{
    // The open cell editor is emptied into the model first, so that revert throws its text away
    // with the other edits. In the reverse order that text could reach the model after the revert.
    m_delegate->commitPendingEdit();
    setModifying(false);
    m_lines->revert();
}

void TfrmWZ_CGJHRK::TBtnSaveClick()
{
    if (!m_modifying)
        return;
    // The number is kept because the refresh below loads the list again, and the same plan is to
    // be made current afterwards.
    const QString plan = currentPlanNo();
    DBGridEh1->setFocus();
    // This must come before changedStoredLines is read, or a value still standing in the cell
    // editor would be missing from the save.
    m_delegate->commitPendingEdit();
    m_supplierLookup->close();
    try {
        PlanWorkflow(hisDb(), session().DeptId, session().UserId)
            .saveTransferEdits(plan.toLongLong(), m_lines->changedStoredLines());
    } catch (const DbError &e) {
        // The modify state stays on after a failure, so the user can correct the lines and save
        // again.
        ShowPlanActionError(e, u"数据出错,可能是数据重复.*"_s);
        makePlanCurrent(plan);
        return;
    }
    ShowInfo(u"保存成功!"_s);
    setModifying(false);
    TBtnRefreshClick();
    makePlanCurrent(plan);
}

void TfrmWZ_CGJHRK::TBtnTransferClick()
{
    if (DBGridEh2->gridModel()->rowCount() == 0 || m_lines->lineCount() == 0)
        return;
    // The lines are checked from the top and the first gap stops the transfer. Within a line the
    // price comes before the supplier and the supplier before the quantity, so a line lacking all
    // three reports the price. Values are trimmed: a supplier name of one blank, as eventFilter
    // writes it, counts as empty.
    for (int row = 0; row < m_lines->lineCount(); ++row) {
        const PlanLine &line = m_lines->line(row);
        QString message;
        if (line[PlanField::CGDJ00].trimmed().isEmpty())
            message = u"单价不能为空!"_s;
        else if (line[PlanField::GYSMC0].trimmed().isEmpty())
            message = u"供应商不能为空!"_s;
        else if (line[PlanField::SGSL00].trimmed().isEmpty())
            message = u"实购数量不能为空!"_s;
        if (!message.isEmpty()) {
            ShowWarning(message);
            DBGridEh1->setFocus();
            return;
        }
    }
    const QString plan = currentPlanNo();
    if (!AskYesNo(u"该计划单将转入入库,是否继续?"_s, u"询问"_s))
        return;
    try {
        const PlanWorkflow::TransferResult r
            = PlanWorkflow(hisDb(), session().DeptId, session().UserId).transfer(plan.toLongLong());
        // A transfer can also be refused without an exception; the result then carries the message
        // to show, and the list is not loaded again.
        if (!r.transferred()) {
            ShowWarning(r.lineMessage);
            DBGridEh1->setFocus();
            return;
        }
    } catch (const DbError &e) {
        ShowPlanActionError(e, u"数据出错,可能触发器执行错误.*"_s);
        return;
    }
    ShowInfo(u"转入成功!"_s);
    TBtnRefreshClick();
}

void TfrmWZ_CGJHRK::supplierLeft(int row, const QStringList &values, bool byEnter)
{
    // The name of the supplier picked, not its id: the line's supplier id stays.
    if (row >= 0 && values.size() > 4)
        m_lines->setValue(row, PlanField::GYSMC0, values.value(1).trimmed());
    // Enter moves down in the same column. With three lines, leaving row 1 goes to row 2, while
    // row 2 stays because 2 + 1 is not below 3.
    if (byEnter && row + 1 < m_lines->lineCount())
        DBGridEh1->setCurrentIndex(
            DBGridEh1->gridModel()->index(row + 1, DBGridEh1->currentIndex().column()));
}

bool TfrmWZ_CGJHRK::eventFilter(QObject *watched, QEvent *event)
{
    if (m_modifying && watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only a single printable character without Ctrl or Alt counts as typing, so arrows, Enter
        // and shortcuts pass on to the base class.
        const bool typed = text.size() == 1 && text.at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed && DBGridEh1->currentIndex().isValid()
            && DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn())
                    .compare(u"GYSMC0"_s, Qt::CaseInsensitive)
                == 0) {
            // The old name is blanked and the typed character is handed to the lookup as its first
            // text. Returning true keeps the grid from handling the same key again.
            m_lines->setValue(DBGridEh1->currentIndex().row(), PlanField::GYSMC0, u" "_s);
            m_supplierLookup->open(text);
            return true;
        }
    }
    return PlanListFrame::eventFilter(watched, event);
}

void TfrmWZ_CGJHRK::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class has the first say. The lookup gets the key only if it is still non-zero and
    // came from the lookup's own edit.
    PlanListFrame::FormKeyDown(sender, key, shift);
    if (key != 0 && sender == m_supplierLookup->edit() && m_supplierLookup->keyDown(key))
        key = 0;
}
