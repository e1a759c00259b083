/*
 * Enters and changes losses: a header with storeroom and loss department above a grid of lines.
 * The window is either browsing or editing (adding or modifying), and SetEditState is the one
 * place that switches between them. The frame's docId names the saved document; the refresh loads
 * it, or the newest open loss when it is empty. Item names come from a lookup laid over the cell,
 * quantities are typed, and Enter leads from cell to cell. Saving checks the whole document first
 * and then hands header and lines to LossSaver.
 */
#include "losses/TfrmWZ_BSDSR.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "components/GridLayouts.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentStatus.h"
#include "documents/LossDecrement.h"
#include "losses/LossGridDelegate.h"
#include "losses/LossInput.h"
#include "losses/LossLineModel.h"
#include "losses/LossRules.h"
#include "losses/LossWorkflow.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_BSDSR::TfrmWZ_BSDSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_BSDSR"_s);
    setWindowTitle(LossInputCaption());
    // The frame and the line model have to exist before buildLayout, which hangs the tool bar and
    // the grid on them.
    m_frame = new DocumentInputFrame(this);
    m_lines = new LossLineModel(this);
    buildLayout();
    // A changed quantity marks the document as unsaved, but only while editing, so filling the
    // grid for browsing does not count as a change.
    connect(m_lines, &LossLineModel::quantityEdited, this, [this] {
        if (editing())
            m_frame->clean = false;
    });
    // Comes after buildLayout because the grid is created there.
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_BSDSR::~TfrmWZ_BSDSR() = default;

// Creates the widgets and wires the frame's callbacks. The callbacks for leaving a header field do
// nothing while browsing, so moving the focus over a shown document cannot change its header.
void TfrmWZ_BSDSR::buildLayout()
{
    QVBoxLayout *layout = m_frame->addToolBar({
        {u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
        {u"TBtnEdit", u"修改(&E)", [this] { TBtnEditClick(); }},
        {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
        {u"Btncancel", u"取消(&C)", [this] { BtncancelClick(); }},
        {u"TBtnSelect", u"选项(&O)", [this] { TBtnSelectClick(); }},
        {u"ToolButton2", u"刷新(&R)", [this] { ToolButton2Click(); }},
        {u"ToolButton1", u"打印(&P)", [this] { ToolButton1Click(); }},
        {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }},
        {u"TBtnHelp", u"帮助(&H)", nullptr, false}
    }, DocumentInputFrame::ButtonFocus::Tab);
    m_h = MakeLossInputHeader(this, layout);
    DBGridEh1 = m_frame->addLineGrid(layout, LossInputColumns(AmountDisplayFormat(2)), m_lines,
                                     new LossGridDelegate(this), u"PnlGrid"_s);
    DBGridEh1->setFooterVisible(true);
    // The lookups lie over the name cell while they are open.
    IEdtWZMC = m_frame->addCellLookup(m_frame->gridArea(), u"IEdtWZMC"_s, 700, svPYM);
    IEdtKSWZMC = m_frame->addCellLookup(m_frame->gridArea(), u"IEdtKSWZMC"_s, 700, svPYM);
    m_frame->addLineNavigator();
    m_frame->onLeave(m_h.IedtBMMC, [this] {
        if (editing())
            m_h.storeroomLeft();
    });
    m_frame->onLeave(m_h.IedtBSKS, [this] {
        if (editing())
            m_h.lossDeptLeft();
    });
    m_frame->setLookupLeft([this](TInputEditBDE *lookup, int row, bool byEnter) {
        FillLineFromLookup(lookup, row, byEnter);
    });
    m_frame->setGridCharacter([this](QChar c) { return DBGridEh1KeyPress(c); });
    // The loss department box is switched along with the editing state here; the storeroom box is
    // not in this list because SetEditState decides on it by a setting as well.
    m_frame->setStateButtons({u"TBtnAdd"_s, u"TBtnEdit"_s, u"TBtnSelect"_s}, {},
                             {u"TBtnSave"_s, u"Btncancel"_s}, {m_h.IedtBSKS});
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_BSDSR::FormShow()
{
    // The settings and the storeroom check come first, since the columns, the header and the first
    // document shown all depend on them.
    m_settings = LossSettings::current();
    m_h.storeroomCode.clear();
    // The hand-off is taken once, by the window it was meant for.
    const QString mode = handOff().BsdEditMode.trimmed();
    handOff().BsdEditMode.clear();
    // Any other mode leaves the id empty, which makes the refresh below look for the newest open
    // loss.
    m_frame->docId = mode == u"MODIFY"_s ? handOff().EditDocId.trimmed() : QString();
    try {
        m_storeroom = IsStoreroom(hisDb(), m_settings.deptId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->setColumns(LossInputColumns(AmountDisplayFormat(m_settings.decimals)));
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    // These three columns are shown only in a storeroom, where lines are picked from batches. It
    // follows the loading of the layout so that a saved layout cannot decide it.
    for (const char16_t *field : {u"PH0000", u"CJMC00", u"SXRQ00"})
        ShowGridField(*DBGridEh1, QString::fromUtf16(field), m_storeroom);
    ApplyLossColumnRules(*DBGridEh1, m_settings);
    m_frame->clean = true;

    // When the storeroom may not be chosen, the user's own department is put in its place;
    // SetEditState then keeps the box disabled.
    if (LossSettings::no(m_settings.chooseStoreroom)) {
        m_h.storeroomCode = QString::number(m_settings.deptId);
        m_h.IedtBMMC->setText(m_settings.deptName);
    }
    if (LossSettings::no(m_settings.lossDepartment)) {
        m_h.LblBSKS->hide();
        m_h.IedtBSKS->hide();
    }

    // The window starts out browsing, whatever the mode; adding or modifying is then entered
    // through the same methods as the buttons use.
    SetEditState(LossEditState::Browse);
    if (mode == u"ADD"_s && LossSettings::no(m_settings.newOnOpen)) {
        TBtnAddClick();
    } else if (mode == u"MODIFY"_s) {
        // The document has to be loaded before the edit starts, as TBtnEditClick refuses without
        // an id and at least one line.
        ToolButton2Click();
        TBtnEditClick();
    } else {
        ToolButton2Click();
    }
}

void TfrmWZ_BSDSR::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(LossActivateHint());
}

// Closes without asking while browsing; only an edit in progress goes on to the frame's question.
bool TfrmWZ_BSDSR::FormCloseQuery()
{
    return !editing() || m_frame->closeQuery(LossNotSavedQuestion());
}

// The frame's state is set first because editing() is asked right after it. The storeroom box is
// enabled only while editing and only if the settings let the user choose, and focusFirstEdit
// relies on that.
void TfrmWZ_BSDSR::SetEditState(LossEditState state)
{
    m_frame->setState(DocumentInputFrame::stateOf(state));
    m_h.IedtBMMC->setEnabled(editing() && !LossSettings::no(m_settings.chooseStoreroom));
    if (state == LossEditState::Add) {
        ShowStatusText(LossAddHint());
    } else if (state == LossEditState::Modify) {
        ShowStatusText(LossModifyHint());
    } else {
        m_h.UMEdtCKDH->selectAll();
        ShowStatusText(LossBrowseHint());
    }
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_BSDSR::focusFirstEdit()
{
    if (m_h.IedtBMMC->isEnabled())
        m_h.IedtBMMC->setFocus();
    else
        toCell(0, LossField::WZMC00);
}

// The order counts: the state enables the storeroom box, the single blank line gives the grid a
// row 0, and only then can focusFirstEdit pick between the two. The frame's docId is not cleared
// here, so a cancel can return to the document shown before.
void TfrmWZ_BSDSR::TBtnAddClick()
{
    SetEditState(LossEditState::Add);
    m_lines->setLines({LossLine {}});
    m_h.clearForNew(!LossSettings::no(m_settings.chooseStoreroom));
    focusFirstEdit();
}

void TfrmWZ_BSDSR::TBtnEditClick()
{
    if (m_frame->docId.isEmpty() || m_lines->lineCount() == 0)
        return;
    SetEditState(LossEditState::Modify);
    focusFirstEdit();
}

void TfrmWZ_BSDSR::BtncancelClick()
{
    // Nothing is written before 保存; the document shown before 增加 is shown again.
    if (m_frame->lookupOpen())
        m_frame->leaveLookup(false);
    SetEditState(LossEditState::Browse);
    ToolButton2Click();
    m_frame->clean = true;
}

void TfrmWZ_BSDSR::TBtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

// Needs a number in the header and an id that parses as a number; without either nothing is
// printed.
void TfrmWZ_BSDSR::ToolButton1Click()
{
    if (m_h.UMEdtCKDH->text().trimmed().isEmpty())
        return;
    const auto id = numericId(m_frame->docId);
    if (id)
        PrintLoss(*id, m_settings);
}

// ---- showing documents ---------------------------------------------------------------

void TfrmWZ_BSDSR::ToolButton2Click()
{
    try {
        if (m_frame->docId.isEmpty())
            LoadOpenLossDocument();
        else
            loadDocument(m_frame->docId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

// The id is remembered, so later refreshes stay on this document even if a newer loss is entered.
void TfrmWZ_BSDSR::LoadOpenLossDocument()
{
    const std::optional<qint64> newest = NewestOpenLoss(hisDb(), m_settings.deptId);
    if (!newest)
        return;
    m_frame->docId = QString::number(*newest);
    loadDocument(m_frame->docId);
}

// The header is looked up with the department's id too. If none is found, the whole document is
// cleared, including its id, so that a following edit finds nothing to work on.
void TfrmWZ_BSDSR::loadDocument(const QString &docId)
{
    const std::optional<LossHeader> header = LoadLossHeader(hisDb(), docId, m_settings.deptId);
    if (!header) {
        clearDocument();
        return;
    }
    m_h.show(*header);
    m_lines->setLines(LoadLossLines(hisDb(), docId));
    if (m_lines->lineCount() > 0)
        toCell(0, LossField::WZMC00);
}

void TfrmWZ_BSDSR::clearDocument()
{
    m_frame->docId.clear();
    m_h.clearDocument();
    m_lines->clear();
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_BSDSR::ValidateDocument()
{
    LossCheckInput input;
    input.storeroom = m_storeroom;
    input.storeroomText = m_h.IedtBMMC->text();
    input.storeroomCode = m_h.storeroomCode;
    input.lines = m_lines->lines();
    LossCheck check;
    try {
        check = ValidateLossDocument(hisDb(), input, m_settings);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    return check.ok
        || m_frame->showProblem(check.message, check.focusStoreroom ? m_h.IedtBMMC : nullptr,
                                check.row, lossFieldName(check.field));
}

void TfrmWZ_BSDSR::TBtnSaveClick()
{
    // The frame's own step runs first and the check only if it succeeds, so the check reads the
    // grid after it.
    if (!m_frame->beginSave(lossFieldName(LossField::WZMC00)) || !ValidateDocument())
        return;

    LossDocumentInput input;
    // The state travels with the id because, while adding, the frame may still hold the id of the
    // document shown before.
    input.state = editState();
    input.docId = m_frame->docId;
    m_h.fill(input);
    input.lines = m_lines->lines();
    const LossEditState state = editState();
    const LossSaveResult result
        = LossSaver(DocumentDataModule(), m_settings.userId, m_settings.deptId, m_settings.deptName)
              .save(input);
    // After a failed save the window stays in its editing state with the typed lines, ready for
    // another try.
    if (!ShowLossSaveResult(*m_frame, result))
        return;
    // Has to be set before the refresh below, which reloads the document by this id.
    m_frame->docId = result.docId;
    m_frame->clean = true;
    ShowInfo(LossSavedMessage());
    if (state == LossEditState::Add && LossSettings::no(m_settings.newOnOpen)) {
        TBtnAddClick();
        return;
    }
    SetEditState(LossEditState::Browse);
    ToolButton2Click();
}

// ---- lines and keys ------------------------------------------------------------------

LossField TfrmWZ_BSDSR::currentField() const
{
    return lossFieldByName(m_frame->currentField()).value_or(LossField::WZMC00);
}

// Passes a key down in turn: base class, open cell lookup, header lookups, grid. The first to use
// it ends the matter, and while browsing it stops after the base class.
void TfrmWZ_BSDSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !editing())
        return;
    if (m_frame->cellLookupKey(sender, key))
        return;
    if (sender == m_h.IedtBMMC || sender == m_h.IedtBSKS) {
        auto *edit = static_cast<TInputEditBDE *>(sender);
        // While the popup is busy, Enter belongs to it and must not move the focus on.
        if (edit->popupBusy() || !lookupEnterKey(key))
            return;
        if (edit == m_h.IedtBMMC) {
            // Called outright so that the storeroom is settled before the focus goes on to the
            // lines, whose lookup needs its code.
            m_h.storeroomLeft();
            // With the loss department hidden by the settings, Enter goes from the storeroom
            // straight to the lines.
            if (m_h.IedtBSKS->isVisible() && m_h.IedtBSKS->isEnabled()) {
                m_h.IedtBSKS->setFocus();
                return;
            }
        } else {
            m_h.lossDeptLeft();
        }
        toCell(m_frame->rowOrFirst(), LossField::WZMC00);
        return;
    }
    m_frame->gridKey(sender, key, shift, lossFieldName(LossField::WZMC00), [this] { gridEnter(); });
}

bool TfrmWZ_BSDSR::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every event of the program, from before its frame exists.
    return (m_frame && m_frame->filterEvent(watched, event))
        || TfrmOperateModel::eventFilter(watched, event);
}

// Returning true uses the character up before it reaches the cell. The name cell takes no typing
// at all: a space, digit or ASCII letter opens the lookup with that character as its first text,
// and others are dropped, so a name typed freely cannot part from its item.
bool TfrmWZ_BSDSR::DBGridEh1KeyPress(QChar key)
{
    if (!editing())
        return true; // grid keys do nothing while browsing
    if (m_lines->lineCount() == 0 || !DBGridEh1->currentIndex().isValid())
        return false;
    const LossField field = currentField();
    if (field == LossField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key))
            openLineLookup(QString(key));
        return true;
    }
    // Quantities are plain numbers that are not negative.
    if (field == LossField::CRKSL0 && (key == u'e' || key == u'E' || key == u'-'))
        return true;
    return false;
}

// Decides where Enter leads from the current cell. A new line is appended when the grid is empty,
// when the step asks for one, or when no further typed column is left in the row; the cursor then
// stands on the new line's name.
void TfrmWZ_BSDSR::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), LossField::WZMC00);
        return;
    }
    const int row = m_frame->currentRow();
    switch (LossEnterFrom(currentField())) {
    case LossEnterStep::ToQuantity:
        toCell(row, LossField::CRKSL0);
        return;
    case LossEnterStep::ToReason:
        toCell(row, LossField::BZ0000);
        return;
    case LossEnterStep::NewLine:
        break;
    case LossEnterStep::ToColumn:
        // The lambda lets only fields the user types into count as a stop, so read-only columns
        // are passed over.
        if (m_frame->toNextColumn([](const QString &name) {
                const auto field = lossFieldByName(name);
                return field && LossLineModel::isTypedField(*field);
            }))
            return;
        break;
    }
    toCell(m_lines->appendLine(), LossField::WZMC00);
}

// A storeroom picks from its batches, other departments from their own items. An empty storeroom
// code converts to 0. The lookup box opened here also tells FillLineFromLookup how to read the
// result, so box and option must stay paired.
void TfrmWZ_BSDSR::openLineLookup(const QString &text)
{
    const qint64 store = m_h.storeroomCode.trimmed().toLongLong();
    m_frame->openNameLookup(m_storeroom ? IEdtWZMC : IEdtKSWZMC,
                            m_storeroom ? LossBatchLookupOption(m_settings, store)
                                        : LossDeptItemLookupOption(store),
                            text);
}

// An empty lookup leaves the line as it was. Otherwise a copy of the line is filled and put back
// through setLine, so the model takes the change as a whole. Leaving by Enter goes on to the
// quantity even when nothing was picked.
void TfrmWZ_BSDSR::FillLineFromLookup(TInputEditBDE *lookup, int row, bool byEnter)
{
    if (!lookup->text().trimmed().isEmpty()) {
        LossLine line = m_lines->line(row);
        if (lookup == IEdtWZMC)
            FillLineFromBatch(line, lookup->ResultList(), m_settings);
        else
            FillLineFromDeptItem(line, lookup->ResultList());
        m_lines->setLine(row, line);
    }
    if (byEnter)
        toCell(row, LossField::CRKSL0);
}
