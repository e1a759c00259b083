/*
 * Enters a new requisition or changes a stored one: a header with the storeroom, a grid of lines
 * and a material lookup laid over the name cell. FormShow chooses ADD or MODIFY from the hand-off,
 * and m_mode with m_number later tells the save whether to create or to replace. Changes to the
 * lines reset the frame's clean flag, which a successful save sets again. Saving first takes in
 * open edits, drops a blank last line and validates; after a new requisition it can also approve,
 * and then starts the next one.
 */
#include "stockout/TfrmWZ_QLDSR.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlow.h"
#include "stockout/RequisitionGridDelegate.h"
#include "stockout/RequisitionInput.h"
#include "stockout/RequisitionLineModel.h"
#include "stockout/RequisitionStore.h"
#include "stockout/RequisitionWidgets.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

} // namespace

TfrmWZ_QLDSR::TfrmWZ_QLDSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_QLDSR"_s);
    setWindowTitle(u"科室请领单输入"_s);
    m_frame = new DocumentInputFrame(this);
    m_lines = new RequisitionLineModel(this);
    buildLayout();
    // Typing in a cell makes the document unsaved. Removing a line and filling one from the lookup
    // set the flag in their own methods.
    connect(m_lines, &RequisitionLineModel::lineEdited, this, [this] { m_frame->clean = false; });
    // The column chooser's dialog, built with the window.
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_QLDSR::~TfrmWZ_QLDSR() = default;

void TfrmWZ_QLDSR::buildLayout()
{
    // 增加 and 修改 are run by the window itself, never by the user.
    QVBoxLayout *layout = m_frame->addToolBar({
        {u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }, false},
        {u"TBtnEdit", u"修改(&E)", [this] { TBtnEditClick(); }, false},
        {u"ToolButton1", u"删除一行(&D)", [this] { ToolButton1Click(); }},
        {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
        {u"ToolButton2", u"选项(&O)", [this] { ToolButton2Click(); }},
        {u"TBtnHelp", u"帮助(&H)", nullptr, false},
        {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }}
    });
    m_h = MakeRequisitionInputHeader(this, layout);
    DBGridEh1 = m_frame->addLineGrid(layout, RequisitionInputColumns(), m_lines,
                                     new RequisitionGridDelegate(this));
    // The material lookup lies over the name cell while it is open. Designed for pinyin
    // initials from the start; the user's options replace it on opening.
    IEdtWZMC = m_frame->addCellLookup(m_frame->gridArea(), u"IEdtWZMC"_s, 650, svPYM);
    IEdtWZMC->setPPFX(pvXHPP);
    // The window sees its keys and focus as it sees every other control's.
    IEdtWZMC->removeEventFilter(this);
    // Leaving it otherwise than by Enter leaves the focus where it went.
    m_frame->lookupLeftToGrid = false;
    // Runs when the lookup is left, with the line it was opened for; byEnter decides whether the
    // cursor goes on to the quantity.
    m_frame->setLookupLeft([this](TInputEditBDE *, int row, bool byEnter) {
        materialLookupLeft(row, byEnter);
    });
    // The handler returns true when it has used the character itself, by opening the lookup or by
    // sending the user to the storeroom box.
    m_frame->setGridCharacter([this](QChar c) { return DBGridEh1KeyPress(c); });
    m_frame->setStateButtons({u"TBtnAdd"_s}, {}, {u"TBtnSave"_s});
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_QLDSR::FormShow()
{
    // Read once for each showing; the lookup, the checks and the save then all work with the same
    // department, user and options.
    m_settings = RequisitionSettings::current();
    m_h.setStorerooms(RequisitionStorerooms(hisDb(), m_settings.deptId));
    m_frame->clean = true;
    IEdtWZMC->setQueryOption(RequisitionMaterialLookupOption(m_settings));

    // Only the exact word MODIFY selects a stored requisition; any other or empty mode starts a
    // new one. The number arrives as text and is converted here.
    if (handOff().QldEditMode.trimmed() == u"MODIFY"_s) {
        m_mode = u"MODIFY"_s;
        m_number = handOff().QldEditNo.trimmed().toLongLong();
        showRequisition(m_number);
    } else {
        m_mode = u"ADD"_s;
        m_number = 0;
        // The day comes from the server, so a wrong clock on the workstation does not matter.
        // TBtnAddClick does not set it, so this runs once for each showing, not for each
        // requisition entered.
        m_h.showDate(ServerClock::now().date());
        TBtnAddClick();
    }

    ApplyRequisitionLineFieldRules(*DBGridEh1, wzParams());
    if (m_settings.priceHidden())
        ShowGridField(*DBGridEh1, u"WZDJ00"_s, false);
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
}

void TfrmWZ_QLDSR::showRequisition(qint64 number)
{
    const std::optional<RequisitionHeader> header = LoadRequisitionHeader(hisDb(), number);
    if (!header) {
        // Deleted since the list was read: there is nothing to modify.
        ShowWarning(RequisitionChangedMessage());
        m_lines->clear();
        SetEditMode(EditState::None);
        return;
    }
    m_h.show(*header);
    // The lines must be loaded before TBtnEditClick, which returns without entering the modify
    // state when there are none.
    LoadRequisitionLines(number);
    TBtnEditClick();
}

void TfrmWZ_QLDSR::LoadRequisitionLines(qint64 number)
{
    // The leading :: calls the free function that reads the database; without it the name would
    // find this method, which hides it.
    m_lines->setLines(::LoadRequisitionLines(hisDb(), number));
}

void TfrmWZ_QLDSR::SetEditMode(EditState state)
{
    m_frame->setState(DocumentInputFrame::stateOf(state));
    if (state == EditState::Add)
        ShowStatusText(u"增加"_s);
    else if (state == EditState::Modify)
        ShowStatusText(u"修改"_s);
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_QLDSR::TBtnAddClick()
{
    SetEditMode(EditState::Add);
    m_lines->clear();
    m_h.IEdtQLCK->clear();
    // One blank line is ready from the start, but the focus goes to the storeroom: while none is
    // chosen for a new requisition, the grid sends typing and Enter back to that box.
    m_lines->appendLine();
    m_h.EcombQLCK->setFocus();
}

void TfrmWZ_QLDSR::TBtnEditClick()
{
    if (m_lines->lineCount() == 0)
        return;
    SetEditMode(EditState::Modify);
    DBGridEh1->setFocus();
    toCell(m_frame->rowOrFirst(), ReqField::WZMC00);
    // These two header fields stay locked while a stored requisition is changed, and TBtnSaveClick
    // passes nothing from them to the store.
    m_h.EditDATE->setEnabled(false);
    m_h.DTQLRQ->setEnabled(false);
}

void TfrmWZ_QLDSR::ToolButton1Click()
{
    const int row = currentRow();
    if (row < 0 || row >= m_lines->lineCount())
        return;
    // The open cell editor is finished while its row still exists; otherwise its text could end up
    // in the line that moves into that place.
    m_frame->delegate()->commitPendingEdit();
    m_lines->removeLine(row);
    m_frame->clean = false;
    // The cursor keeps its position where it can. Of five lines, removing row 2 leaves it on row
    // 2, now the following line; removing row 4 gives min(4, 3), the new last line.
    if (m_lines->lineCount() > 0)
        toCell(std::min(row, m_lines->lineCount() - 1), currentField());
}

void TfrmWZ_QLDSR::ToolButton2Click()
{
    DBGridEh1->chooseColumns(objectName());
}

bool TfrmWZ_QLDSR::FormCloseQuery()
{
    // Outside the add and modify states there is nothing to lose, so the window closes without
    // asking.
    return !editing() || m_frame->closeQuery(NotSavedQuestion());
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_QLDSR::ValidateDocument(std::vector<RequisitionLine> &lines)
{
    RequisitionCheckInput input;
    input.storeroom = chosenStoreroom();
    input.lines = lines;
    // 0 tells the check that the requisition is new, just as it does for the save below.
    input.modifiedNumber = m_mode == u"MODIFY"_s ? m_number : 0;
    RequisitionCheck check;
    try {
        check = ValidateRequisition(hisDb(), input, m_settings);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    // A problem with the storeroom puts the focus on its box; others are shown with the row and
    // field the check returned.
    return check.ok
        || m_frame->showProblem(check.message, check.focusStoreroom ? m_h.EcombQLCK : nullptr,
                                check.row, reqFieldName(check.field));
}

void TfrmWZ_QLDSR::TBtnSaveClick()
{
    if (!editing() || m_lines->lineCount() == 0)
        return;
    // The cell editor and then an open lookup are finished before the lines are copied below, so
    // that what was just typed is saved too. The lookup is left as if without Enter, which keeps
    // the cursor from jumping to the quantity.
    m_frame->delegate()->commitPendingEdit();
    if (m_frame->lookupOpen())
        m_frame->leaveLookup(false);
    const int rowBefore = currentRow();
    const int last = m_lines->lineCount() - 1;
    // Enter at the end of a line leaves a blank one below, so a last line without a name is
    // dropped. With four lines and the cursor on the blank row 3, three remain and the clamp puts
    // the cursor on row 2. Blank lines further up are not removed here.
    if (m_lines->value(last, ReqField::WZMC00).trimmed().isEmpty()) {
        m_lines->removeLine(last);
        if (m_lines->lineCount() > 0)
            toCell(std::clamp(rowBefore, 0, m_lines->lineCount() - 1), ReqField::WZGG00);
    }
    std::vector<RequisitionLine> lines = m_lines->lines();
    if (!ValidateDocument(lines))
        return;

    RequisitionSaveInput input;
    input.number = m_mode == u"MODIFY"_s ? m_number : 0;
    input.storeroom = chosenStoreroom();
    input.deptId = m_settings.deptId;
    input.userId = m_settings.userId;
    input.lines = lines;
    // The save reports its outcome in the result. In both failing cases the lines stay on screen
    // and the document still counts as unsaved.
    const RequisitionSaveResult result = SaveRequisition(hisDb(), input);
    switch (result.outcome) {
    case RequisitionSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, SaveFailedMessage(), result.errorText);
        toCell(m_frame->rowOrFirst(), ReqField::WZMC00);
        return;
    case RequisitionSaveResult::Outcome::RequisitionChanged:
        ShowErrorDialog(u"错误"_s, RequisitionChangedMessage(), result.errorText);
        return;
    case RequisitionSaveResult::Outcome::Saved:
        break;
    }
    m_frame->clean = true;
    ShowInfo(RequisitionSavedMessage());
    // A modified requisition stays open after saving and is not offered for approval; only a new
    // one goes on to the question and the next blank form.
    if (m_mode == u"MODIFY"_s)
        return;

    if (m_settings.askApproveAfterSave && AskYesNo(u"是否确认？"_s, kAsk)) {
        try {
            ApproveRequisition(hisDb(), result.number, m_settings.deptId, m_settings.userId);
            ShowInfo(ApprovedMessage());
        } catch (const DbError &e) {
            ShowRequisitionError(e);
            // The lines on screen are saved: from now on the window modifies that
            // requisition, so that another 保存 does not store them a second time.
            m_mode = u"MODIFY"_s;
            m_number = result.number;
            SetEditMode(EditState::Modify);
            return;
        }
    }
    TBtnAddClick();
}

// ---- keys ----------------------------------------------------------------------------

ReqField TfrmWZ_QLDSR::currentField() const
{
    return reqFieldByName(m_frame->currentField()).value_or(ReqField::WZMC00);
}

// The order of the checks matters: a key the base class has used arrives as 0, Tab and an open
// lookup come next, then the storeroom box, and only what is left is treated as a grid key.
void TfrmWZ_QLDSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        m_frame->tabKey(key, shift);
        return;
    }
    if (m_frame->cellLookupKey(sender, key))
        return;
    if (sender == m_h.EcombQLCK && lookupEnterKey(key)) {
        // EcombQLCKKeyPress: to the name of a new line (the blank one when it is current).
        if (editing()) {
            // Without a current row the last line is taken. With no lines at all row is -1, so the
            // first test has to stop line(row) from being asked, and the new line goes in at 0.
            int row = currentRow() >= 0 ? currentRow() : m_lines->lineCount() - 1;
            if (row < 0 || !m_lines->line(row).isBlank())
                row = m_lines->insertLine(std::max(0, row));
            toCell(row, ReqField::WZMC00);
        }
        key = 0;
        return;
    }
    auto *widget = qobject_cast<QWidget *>(sender);
    const bool inGrid = widget && (widget == DBGridEh1 || DBGridEh1->isAncestorOf(widget));
    if (!inGrid || !editing())
        return;
    // Applies to new requisitions only: Enter in the grid leads back to the storeroom until one is
    // chosen.
    if (lookupEnterKey(key) && m_mode == u"ADD"_s && chosenStoreroom() == 0) {
        m_h.EcombQLCK->setFocus();
        key = 0;
        return;
    }
    // Ctrl+Del is 删除一行, which marks the requisition changed.
    if (sender == DBGridEh1 && key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier)) {
        ToolButton1Click();
        key = 0;
        return;
    }
    if (m_frame->gridKey(sender, key, shift, reqFieldName(ReqField::WZMC00), [this] { gridEnter(); })
        != LineGridKey::None || sender != DBGridEh1)
        return;
    // Down on the last line adds another in the same column, but not while that line is blank, so
    // blank lines do not pile up.
    if (key == Qt::Key_Down && shift == Qt::NoModifier && currentRow() == m_lines->lineCount() - 1
        && !m_lines->line(currentRow()).isBlank()) {
        toCell(m_lines->appendLine(), currentField());
        key = 0;
    }
}

bool TfrmWZ_QLDSR::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every event of the program, from before its frame exists.
    return (m_frame && m_frame->filterEvent(watched, event))
        || TfrmOperateModel::eventFilter(watched, event);
}

bool TfrmWZ_QLDSR::DBGridEh1KeyPress(QChar key)
{
    if (!editing() || m_lines->lineCount() == 0
        || !DBGridEh1->currentIndex().isValid())
        return false;
    if (m_mode == u"ADD"_s && chosenStoreroom() == 0) {
        m_h.EcombQLCK->setFocus();
        return true;
    }
    // In the name column a space, digit or ASCII letter opens the lookup and becomes its first
    // text: typing z opens it with "z". Other characters and columns are left to the grid.
    if (currentField() == ReqField::WZMC00
        && (key == u' ' || key.isDigit() || isAsciiLetter(key))) {
        openMaterialLookup(QString(key));
        return true;
    }
    return false;
}

// Enter leads from the name straight to the quantity and from there to the end of the line,
// skipping the columns between. With no lines it starts the first one.
void TfrmWZ_QLDSR::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), ReqField::WZMC00);
        return;
    }
    const ReqField field = currentField();
    if (field == ReqField::WZMC00) {
        toCell(currentRow(), ReqField::WZSL00);
        return;
    }
    if (field == ReqField::WZSL00) {
        lineEnd();
        return;
    }
    // Any other column: on to the next one shown, and from the last to the line's end.
    if (!m_frame->toNextColumn([](const QString &) { return true; }))
        lineEnd();
}

void TfrmWZ_QLDSR::lineEnd()
{
    // An unreadable limit stops the entry with a warning, and no line is added. Without a limit a
    // new line follows at once. When the limit gives rise to a question, yes saves the requisition
    // and no still adds the line, so the limit does not force an end.
    const RequisitionLineCap cap = ParseRequisitionLineCap(m_settings.lineCap);
    if (!cap.valid) {
        ShowWarning(LineCapSettingMessage());
        return;
    }
    if (cap.most) {
        const QString question = RequisitionLineCapQuestion(m_lines->lineCount(), *cap.most);
        if (!question.isEmpty() && AskYesNo(question, kAsk)) {
            TBtnSaveClick();
            return;
        }
    }
    toCell(m_lines->appendLine(), ReqField::WZMC00);
}

void TfrmWZ_QLDSR::openMaterialLookup(const QString &text)
{
    // The options are built anew at each opening, because the chosen storeroom is part of them and
    // may have changed since the last one.
    TQueryOption option = RequisitionMaterialLookupOption(m_settings);
    PrepareRequisitionLookupOnOpen(option, m_settings, chosenStoreroom());
    m_frame->openNameLookup(IEdtWZMC, option, text);
}

void TfrmWZ_QLDSR::materialLookupLeft(int row, bool byEnter)
{
    // Works on a copy that is written back only when the lookup has text and its result could fill
    // the line; otherwise the line and the clean flag stay as they were. Enter moves on to the
    // quantity in either case.
    RequisitionLine line = m_lines->line(row);
    if (!IEdtWZMC->text().trimmed().isEmpty()
        && FillLineFromLookup(line, IEdtWZMC->ResultList(), m_settings)) {
        m_lines->setLine(row, line);
        m_frame->clean = false;
    }
    if (byEnter)
        toCell(row, ReqField::WZSL00);
}
