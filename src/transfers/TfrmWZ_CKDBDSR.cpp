/*
 * Runs the entry window for transfers out: it shows one document at a time, takes changes to its
 * header and lines, and saves them. DocumentInputFrame keeps the shown document id, the edit state
 * and the clean flag; OutDocumentInputWidgets holds the header fields and the grid over the line
 * model. A picked receiver opens the way to the lines, a stock lookup fills a line, and saving
 * checks the whole document before storing it. Afterwards the document is read back from the
 * database and the window returns to browsing.
 */
#include "transfers/TfrmWZ_CKDBDSR.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/text/AmountRounding.h"
#include "components/ExpandComboBox.h"
#include "components/GridLayouts.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/DocumentStatus.h"
#include "documents/DocumentTitle.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentRules.h"
#include "transfers/TransferInput.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_CKDBDSR::TfrmWZ_CKDBDSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_CKDBDSR"_s);
    setWindowTitle(TransferWindowCaption());
    // The order matters: buildLayout uses both the frame and the line model, and the grid that the
    // agent call needs exists only after buildLayout.
    m_frame = new DocumentInputFrame(this);
    m_lines = new OutDocumentLineModel(this);
    buildLayout();
    grid()->agent()->AgentCreate();
}

TfrmWZ_CKDBDSR::~TfrmWZ_CKDBDSR() = default;

void TfrmWZ_CKDBDSR::buildLayout()
{
    QVBoxLayout *layout = m_frame->addToolBar({
        {u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
        {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
        {u"TBtnEdit", u"修改(&E)", [this] { TBtnEditClick(); }},
        {u"TBtnRefresh", u"刷新(R)", [this] { TBtnRefreshClick(); }},
        {u"TBtnSelect", u"选项(&O)", [this] { TBtnSelectClick(); }},
        {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
        {u"TBtnCancel", u"取消(&C)", [this] { TBtnCancelClick(); }},
        {u"TBtnSYD", u"上一单(&F)", [this] { TBtnSYDClick(); }},
        {u"TBtnXYD", u"下一单(&L)", [this] { TBtnXYDClick(); }},
        {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }}
    });
    LblTitle = MakeDocumentTitle(this, TransferTitle());
    layout->addWidget(LblTitle);

    // The two decimals are provisional, since the settings are not read yet; FormShow sets the
    // columns again with the configured number of decimals.
    m_w = MakeOutDocumentInputWidgets(
        this, layout, {u"调拨类型"_s, u"调入部门"_s, u"调拨申请人"_s, u"调拨日期"_s, u"调拨单号"_s},
        OutDocumentLineColumns(AmountDisplayFormat(2), OutDocumentKind::Transfer), m_lines);
    m_w.attach(*m_frame);
    m_frame->setGridCharacter([this](QChar c) { return DBGridEh1KeyPress(c); });
    m_frame->setStepping([this] { return openDocuments(); }, [this] { TBtnRefreshClick(); });
    m_frame->setStateButtons({u"TBtnAdd"_s, u"TBtnDelete"_s, u"TBtnEdit"_s, u"TBtnRefresh"_s,
                              u"TBtnSYD"_s, u"TBtnXYD"_s},
                             {u"TBtnSelect"_s}, {u"TBtnSave"_s, u"TBtnCancel"_s},
                             {m_w.ECmbRKLX, m_w.IEdtSHF, m_w.RKDate});
    m_w.IEdtSHF->setQueryOption(TransferReceiverLookupOption());
    IEdtWZMC = m_frame->addCellLookup(m_w.gridArea, u"IEdtWZMC"_s, 500, svPYM);
    // Leaving the cell lookup is what carries the picked stock into the line; byEnter tells
    // whether the cursor should also move on.
    m_frame->setLookupLeft([this](TInputEditBDE *, int row, bool byEnter) {
        FillLineFromLookup(row, byEnter);
    });
    m_frame->onLeave(m_w.IEdtSHF, [this] { receiverLeft(); });
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_CKDBDSR::FormShow()
{
    // Everything below depends on these settings, from the decimals and columns to the storeroom
    // whose documents are read, so they are taken first.
    m_settings = OutDocumentSettings::current();
    m_frame->clean = true;
    // The transfer handed over by the confirmation window; taken once, by this window.
    const QString handed = handOff().EditDocId.trimmed();
    if (!handed.isEmpty()) {
        m_frame->docId = handed;
        handOff().EditDocId.clear();
    }
    // Model and columns get the same number of decimals, so that the amounts held and the amounts
    // displayed agree.
    m_lines->setDecimals(m_settings.decimals);
    grid()->setColumns(OutDocumentLineColumns(AmountDisplayFormat(m_settings.decimals),
                                              OutDocumentKind::Transfer));
    m_w.showBySettings(m_settings, false);
    fillComboEntries(*m_w.ECmbRKLX, TransferTypeEntries(hisDb()));
    SetEditState(StockOutEditState::Browse);
    TBtnRefreshClick();
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    // The column rules come after the saved layout, so that the settings have the last word over
    // what the layout restored.
    m_w.applyColumnRules(m_settings, false);
    m_lines->setZeroLinesMarked(false);
}

void TfrmWZ_CKDBDSR::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(StockOutBrowseHint());
}

bool TfrmWZ_CKDBDSR::FormCloseQuery()
{
    return m_frame->closeQuery(TransferNotSavedQuestion());
}

// The frame and the header widgets each keep their own view of the state. Change it through this
// method so that the two do not drift apart.
void TfrmWZ_CKDBDSR::SetEditState(StockOutEditState state)
{
    m_frame->setState(DocumentInputFrame::stateOf(state));
    m_w.showEditState(state);
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_CKDBDSR::TBtnAddClick()
{
    SetEditState(StockOutEditState::Add);
    // With no receiver picked, receiverChosen() is false, and typing in the grid leads to the
    // receiver field until one has been chosen.
    m_pickedReceiver.clear();
    m_w.clearForAdd();
}

void TfrmWZ_CKDBDSR::TBtnEditClick()
{
    if (m_lines->lineCount() == 0)
        return;
    // The entered status is checked against the database because the document may have been
    // confirmed since it was shown.
    if (!ShownDocumentEntered(hisDb(), m_frame->docId, TransferNothingToModifyMessage(),
                              TransferConfirmedNoModifyMessage()))
        return;
    SetEditState(StockOutEditState::Modify);
    // The stored receiver stays unless another one is picked.
    m_w.IEdtSHF->clearResultList();
    m_pickedReceiver.clear();
}

void TfrmWZ_CKDBDSR::TBtnDeleteClick()
{
    // The texts are passed by position: document missing, already confirmed, the question, changed
    // meanwhile, delete failed. On a false result the display is left untouched.
    if (!DeleteOutDocument(*m_frame, m_settings.deptId, OutDocumentKind::Transfer,
                           {TransferMissingOnDeleteMessage(), TransferConfirmedNoDeleteMessage(),
                            DeleteTransferQuestion(), DocumentChangedMessage(),
                            DeleteTransferFailedMessage()}))
        return;
    TBtnRefreshClick();
    SetEditState(StockOutEditState::Browse);
}

void TfrmWZ_CKDBDSR::TBtnCancelClick()
{
    // After the return to browsing, the refresh puts the stored document back over the abandoned
    // input. The clean flag is set last, so the window ends as unchanged whatever the reload
    // touched.
    m_frame->beginCancel();
    SetEditState(StockOutEditState::Browse);
    TBtnRefreshClick();
    m_frame->clean = true;
}

// ---- showing documents ---------------------------------------------------------------

void TfrmWZ_CKDBDSR::TBtnRefreshClick()
{
    m_lines->setZeroLinesMarked(false);
    try {
        // The shown document is read again by its id. If no transfer header is found, for instance
        // because the document was deleted, the display falls back to the last open transfer.
        if (!m_frame->docId.isEmpty()) {
            if (const std::optional<StockOutHeader> header
                = LoadStockOutHeader(hisDb(), m_frame->docId, OutDocumentKind::Transfer)) {
                m_w.showHeader(*header, true, false);
                m_w.showLines(*m_frame, header->RCKID0);
                return;
            }
        }
        TBtnRefreshNULL();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

// Chooses a document when there is none to reload. With open ids 101, 105 and 109 it shows 109 and
// disables the next button, as nothing follows the last one; with no open ids it clears the header
// and shows the lines of document 0.
void TfrmWZ_CKDBDSR::TBtnRefreshNULL()
{
    const QList<qint64> ids = openDocuments();
    if (ids.isEmpty()) {
        m_frame->docId.clear();
        m_w.clearHeader();
        m_w.showLines(*m_frame, u"0"_s);
        return;
    }
    m_frame->docId = QString::number(ids.last());
    m_frame->button(u"TBtnXYD"_s)->setEnabled(false);
    if (const std::optional<StockOutHeader> header
        = LoadStockOutHeader(hisDb(), m_frame->docId, OutDocumentKind::Transfer)) {
        m_w.showHeader(*header, true, false);
        m_w.showLines(*m_frame, m_frame->docId);
    }
}

QList<qint64> TfrmWZ_CKDBDSR::openDocuments() const
{
    return OpenStockOuts(hisDb(), m_settings.deptId, OpenStockOutKinds::Transfers);
}

// ---- the header ----------------------------------------------------------------------

QString TfrmWZ_CKDBDSR::applicantId() const
{
    return m_w.staffChoice(m_settings);
}

// Needs text in the field and a picked id that differs from the own storeroom. With deptId 12, a
// picked "15" passes, while "12" or an empty pick does not, even if text was typed.
bool TfrmWZ_CKDBDSR::receiverChosen() const
{
    return !m_w.IEdtSHF->text().trimmed().isEmpty() && !m_pickedReceiver.isEmpty()
        && m_pickedReceiver != QString::number(m_settings.deptId);
}

void TfrmWZ_CKDBDSR::receiverLeft()
{
    // The call is given m_pickedReceiver to update. A non-empty result marks the document as
    // unsaved; outside editing nothing happens.
    if (editing() && !m_w.receiverLeft(&m_pickedReceiver).isEmpty())
        m_frame->clean = false;
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_CKDBDSR::ValidateDocumentLines()
{
    StockOutCheckInput input;
    input.receiverText = m_w.receiverText();
    // The id is read from the header field, not from m_pickedReceiver, which stays empty during a
    // modification unless another receiver is picked.
    input.receiverId = m_w.IEdtSHBMBH->text();
    input.lines = m_lines->lines();
    input.nameInBatchMessage = false;
    try {
        return CheckOutDocument(
            *m_frame, m_w, ValidateStockOut(hisDb(), input, TransferCheckSettings(m_settings)));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        // An unfinished check counts as failed, so a database error stops the save.
        return false;
    }
}

void TfrmWZ_CKDBDSR::TBtnSaveClick()
{
    // The lines are checked only once beginSave has agreed; if either says no, the window stays in
    // editing with its input.
    if (!m_frame->beginSave(ckFieldName(CkField::WZMC00)) || !ValidateDocumentLines())
        return;
    // The edit state goes along with the id, so the store can tell a new document from a changed
    // one. Kind and applicant are added here because the shared widgets serve other out-documents
    // too.
    StockOutDocumentInput input = m_w.documentInput(editState(), m_frame->docId);
    input.kind = OutDocumentKind::Transfer;
    input.recipientId = applicantId();
    const std::optional<StockOutSaveResult> result = SaveOutDocument(
        *m_frame, m_w, m_settings, input, TransferZeroQuantityQuestion(), DocumentChangedMessage());
    // Without a result nothing was saved, and the user keeps both the input and the edit state.
    if (!result)
        return;
    ShowInfo(TransferSavedMessage(result->number));
    TBtnRefreshClick();
    SetEditState(StockOutEditState::Browse);
}

// ---- keys ----------------------------------------------------------------------------

void TfrmWZ_CKDBDSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !editing())
        return;
    OutDocumentKeyDown(
        *m_frame, m_w, sender, key, shift,
        [this] {
            // Enter in the receiver field takes over the pick before the focus moves, so the grid
            // check already knows the receiver.
            receiverLeft();
            // Only where the site asks for it does Enter go on to the applicant.
            if (ReceiverEnterFocusesApplicant(m_settings)) {
                // The applicant can be entered in either of two fields. The first that is visible
                // and enabled gets the focus; if neither is, the focus is not moved here.
                if (m_w.IEdtLYR->isVisible() && m_w.IEdtLYR->isEnabled())
                    m_w.IEdtLYR->setFocus();
                else if (m_w.ECmbLYR->isVisible() && m_w.ECmbLYR->isEnabled())
                    m_w.ECmbLYR->setFocus();
            }
        },
        [this] { gridEnter(); });
}

bool TfrmWZ_CKDBDSR::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every event of the program, from before its frame exists.
    return (m_frame && m_frame->filterEvent(watched, event))
        || TfrmOperateModel::eventFilter(watched, event);
}

// Returning true keeps the character from the grid. The receiver check applies to new documents
// only: in a modification the stored receiver stands and m_pickedReceiver starts empty, so the
// check would block every line.
bool TfrmWZ_CKDBDSR::DBGridEh1KeyPress(QChar key)
{
    if (!editing())
        return true; // grid keys do nothing while browsing
    // No line before a receiver other than the own storeroom is chosen.
    if (editState() == StockOutEditState::Add && !receiverChosen()) {
        m_w.IEdtSHF->setFocus();
        return true;
    }
    return OutDocumentGridChar(*m_frame, *m_lines, key,
                               [this](const QString &text) { openLineLookup(text); });
}

// Enter in the grid; where the line ends the line cap may offer to save first.
void TfrmWZ_CKDBDSR::gridEnter()
{
    if (!OutDocumentGridEnter(*m_frame, *m_lines))
        return;
    // An empty question means the line cap gives no reason to ask. If the user answers no, the
    // line is ended as usual and entry continues.
    const QString question = StockOutLineCapQuestion(m_lines->lineCount(), m_settings.lineCap);
    if (!question.isEmpty() && AskYesNo(question, u"询问"_s))
        TBtnSaveClick();
    else
        EndOutDocumentLine(*m_frame, m_w, true);
}

void TfrmWZ_CKDBDSR::openLineLookup(const QString &text)
{
    // The option is built anew for each lookup, and the extra fields must be in it before the
    // lookup opens.
    TQueryOption option = TransferStockLookupOption(m_settings);
    ShowExtFieldsInLookup(option, 25, m_settings);
    m_frame->openNameLookup(IEdtWZMC, option, text);
}

void TfrmWZ_CKDBDSR::FillLineFromLookup(int row, bool byEnter)
{
    // The line is changed as a copy and shown only if a stock row filled it, so an empty or
    // unsuccessful lookup leaves the grid line as it was. Enter moves on to the CRKSL0 cell in
    // both cases.
    OutDocumentLine line = m_lines->line(row);
    if (!IEdtWZMC->text().trimmed().isEmpty()
        && FillLineFromStock(line, IEdtWZMC->ResultList(), m_settings)) {
        m_w.showPickedLine(*m_frame, row, line);
    }
    if (byEnter)
        toCell(row, CkField::CRKSL0);
}
