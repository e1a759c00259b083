/*
 * Drives the entry window for stock-out documents through its browse, add and modify states. The
 * frame holds the state, the id of the shown document and the clean flag; the header widgets and
 * the line model hold what the user sees and types, and the handlers work on these three together.
 * FormShow reads the settings first, because columns, decimals, lookups and checks depend on them.
 * Typing in the grid opens a lookup whose pick fills a line. Saving validates, stores, may confirm
 * a new document, and then reads the document back.
 */
#include "stockout/TfrmWZ_WZCKSR.h"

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
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/DocumentStatus.h"
#include "documents/DocumentTitle.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentRules.h"
#include "stockout/StockOutFlow.h"
#include "stockout/StockOutInput.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZCKSR::TfrmWZ_WZCKSR(QWidget *parent) : TfrmOperateModel(parent)
{
    // TBtnSelectClick passes this name to the grid's column chooser, so a change here reaches that
    // dialog too.
    setObjectName(u"frmWZ_WZCKSR"_s);
    setWindowTitle(StockOutWindowCaption());
    // Both objects must exist before buildLayout, which builds the tool bar through the frame and
    // hands the line model to the input widgets.
    m_frame = new DocumentInputFrame(this);
    m_lines = new OutDocumentLineModel(this);
    buildLayout();
    // The column chooser's dialog, built with the window.
    grid()->agent()->AgentCreate();
}

TfrmWZ_WZCKSR::~TfrmWZ_WZCKSR() = default;

void TfrmWZ_WZCKSR::buildLayout()
{
    // The button names are keys: setStateButtons below and TBtnRefreshNULL look buttons up by
    // them, so a rename has to be made there as well.
    QVBoxLayout *layout = m_frame->addToolBar({
        {u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
        {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
        {u"TBtnEdit", u"修改(&E)", [this] { TBtnEditClick(); }},
        {u"TBtnRefresh", u"刷新(R)", [this] { TBtnRefreshClick(); }},
        {u"TBtnSelect", u"选项(&O)", [this] { TBtnSelectClick(); }},
        {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
        {u"TBtnCancel", u"取消(&C)", [this] { TBtnCancelClick(); }},
        {u"btnPrint", u"打印(&P)", [this] { btnPrintClick(); }},
        {u"TBtnSYD", u"上一单(&F)", [this] { TBtnSYDClick(); }},
        {u"TBtnXYD", u"下一单(&L)", [this] { TBtnXYDClick(); }},
        {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }},
        {u"TBtnHelp", u"帮助(&H)", nullptr, false}
    });
    LblTitle = MakeDocumentTitle(this, StockOutTitle());
    layout->addWidget(LblTitle);

    // The two decimals hold only until FormShow, which sets the columns again with the number of
    // decimals from the settings.
    m_w = MakeOutDocumentInputWidgets(
        this, layout, {u"出库类型"_s, u"收货方"_s, u"领用人"_s, u"出库日期"_s, u"出库单号"_s},
        OutDocumentLineColumns(AmountDisplayFormat(2), OutDocumentKind::StockOut), m_lines);
    m_w.attach(*m_frame);
    m_frame->setGridCharacter([this](QChar c) { return DBGridEh1KeyPress(c); });
    // Stepping needs the ids to walk through and a handler that shows one of them.
    // TBtnRefreshClick serves as the second because it reads whatever document m_frame->docId
    // names.
    m_frame->setStepping([this] { return openDocuments(); }, [this] { TBtnRefreshClick(); });
    m_frame->setStateButtons({u"TBtnAdd"_s, u"TBtnDelete"_s, u"TBtnEdit"_s, u"TBtnRefresh"_s,
                              u"TBtnSYD"_s, u"TBtnXYD"_s, u"btnPrint"_s},
                             {u"TBtnSelect"_s}, {u"TBtnSave"_s, u"TBtnCancel"_s},
                             {m_w.ECmbRKLX, m_w.IEdtSHF, m_w.RKDate, m_w.ECmbLYR, m_w.IEdtLYR});
    // The lookups lie over the name cell while they are open.
    IEdtWZMC = m_frame->addCellLookup(m_w.gridArea, u"IEdtWZMC"_s, 700, svPYM);
    // Two lookups share the name cell: IEdtWZMC picks from stock, IEdtTKMC from lines already
    // issued. openLineLookup chooses between them, and lineLookupLeft tells them apart by pointer.
    IEdtTKMC = m_frame->addCellLookup(m_w.gridArea, u"IEdtTKMC"_s, 700, svBM);
    m_frame->setLookupLeft([this](TInputEditBDE *lookup, int row, bool byEnter) {
        lineLookupLeft(lookup, row, byEnter);
    });
    m_frame->onLeave(m_w.IEdtSHF, [this] { receiverLeft(); });
    m_w.IEdtSHF->setQueryOption(ReceiverLookupOption());
    connect(m_w.IEdtSHF, &TInputEditBDE::entered, this, [this] { receiverEntered(); });
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_WZCKSR::FormShow()
{
    // The settings are read again at each showing, before the first use below, so a changed
    // setting takes effect without building the window anew.
    m_settings = OutDocumentSettings::current();
    m_lines->setDecimals(m_settings.decimals);
    grid()->setColumns(OutDocumentLineColumns(AmountDisplayFormat(m_settings.decimals),
                                              OutDocumentKind::StockOut));
    m_w.showBySettings(m_settings, true);
    fillComboEntries(*m_w.ECmbRKLX, StockOutTypeEntries(hisDb()));
    m_frame->clean = true;
    m_lines->setZeroLinesMarked(false);

    // The order matters: the stored layout goes over the columns set above, and the column rules
    // come last so that they prevail over what the layout holds.
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    m_w.applyColumnRules(m_settings, true);

    // A document handed over by the confirmation window opens in modify state; the
    // hand-off is taken once, by this window.
    if (handOff().CkEditMode.trimmed() == u"MODIFY"_s && !handOff().EditDocId.isEmpty()) {
        // Clearing the mode alone uses the hand-off up, since the test above needs both values;
        // EditDocId keeps its text.
        handOff().CkEditMode.clear();
        m_frame->docId = handOff().EditDocId.trimmed();
        // The document has to be read before TBtnEditClick, which does nothing without lines. When
        // the edit is refused, the window simply stays in browse state.
        SetEditMode(StockOutEditState::Browse);
        TBtnRefreshClick();
        TBtnEditClick();
        return;
    }
    SetEditMode(StockOutEditState::Browse);
    // With this setting on, the window opens on a document; otherwise the header starts empty
    // until the user refreshes or steps.
    if (OutDocumentSettings::yes(m_settings.hideBatchAndMarkup))
        TBtnRefreshClick();
    else
        m_w.clearHeader();
}

void TfrmWZ_WZCKSR::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(StockOutBrowseHint());
}

bool TfrmWZ_WZCKSR::FormCloseQuery()
{
    return m_frame->closeQuery(StockOutNotSavedQuestion());
}

void TfrmWZ_WZCKSR::SetEditMode(StockOutEditState state)
{
    // Frame and header widgets must change state together, so the handlers call this method
    // instead of setting the state on the frame alone.
    m_frame->setState(DocumentInputFrame::stateOf(state));
    m_w.showEditState(state);
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_WZCKSR::TBtnAddClick()
{
    SetEditMode(StockOutEditState::Add);
    m_w.clearForAdd();
}

void TfrmWZ_WZCKSR::TBtnEditClick()
{
    if (m_lines->lineCount() == 0)
        return;
    // The database is asked at the moment of the edit, because the document may have been
    // confirmed elsewhere since it was read. The two messages cover nothing to modify and already
    // confirmed.
    if (!ShownDocumentEntered(hisDb(), m_frame->docId, StockOutNothingToModifyMessage(),
                              StockOutConfirmedNoModifyMessage()))
        return;
    SetEditMode(StockOutEditState::Modify);
    // Results of an earlier receiver lookup may belong to another document, so they are dropped
    // before editing starts.
    m_w.IEdtSHF->clearResultList();
}

void TfrmWZ_WZCKSR::TBtnDeleteClick()
{
    if (!DeleteOutDocument(*m_frame, m_settings.deptId, OutDocumentKind::StockOut,
                           {StockOutMissingOnDeleteMessage(), StockOutConfirmedNoDeleteMessage(),
                            DeleteStockOutQuestion(), StockOutChangedMessage(),
                            DeleteStockOutFailedMessage()}))
        return;
    // A deleted document has no header left to load, so this refresh falls back to the last open
    // one.
    TBtnRefreshClick();
    SetEditMode(StockOutEditState::Browse);
}

void TfrmWZ_WZCKSR::TBtnCancelClick()
{
    m_frame->beginCancel();
    SetEditMode(StockOutEditState::Browse);
    TBtnRefreshClick();
    // Set last, once the refresh has replaced the unsaved input with stored data.
    m_frame->clean = true;
}

void TfrmWZ_WZCKSR::btnPrintClick()
{
    if (m_lines->lineCount() > 0)
        PrintStockOutInput(m_w, m_settings);
}

// ---- showing documents ---------------------------------------------------------------

void TfrmWZ_WZCKSR::TBtnRefreshClick()
{
    m_lines->setZeroLinesMarked(false);
    // Reads the document named by docId again. An empty id, or one whose header cannot be loaded,
    // falls through to TBtnRefreshNULL, which chooses a document itself.
    if (!m_frame->docId.isEmpty()) {
        if (const std::optional<StockOutHeader> header
            = LoadStockOutHeader(hisDb(), m_frame->docId)) {
            m_w.showHeader(*header, true, true);
            m_w.showLines(*m_frame, header->RCKID0);
            return;
        }
    }
    TBtnRefreshNULL();
}

void TfrmWZ_WZCKSR::TBtnRefreshNULL()
{
    // Losses are left out here but not in openDocuments, so stepping can reach documents that this
    // method does not choose.
    const QList<qint64> ids
        = OpenStockOuts(hisDb(), m_settings.deptId, OpenStockOutKinds::NoLosses);
    if (ids.isEmpty()) {
        m_frame->docId.clear();
        m_w.clearHeader();
        // Reading the lines of id 0 empties the grid along with the header.
        m_w.showLines(*m_frame, u"0"_s);
        return;
    }
    m_frame->docId = QString::number(ids.last());
    // The last id of the list is shown, for example 19 out of 11, 15 and 19, so the button for the
    // next document is switched off.
    m_frame->button(u"TBtnXYD"_s)->setEnabled(false);
    // A document the window does not show (a transfer out, or one for the receiver
    // 11111) shows its lines under an empty header.
    if (const std::optional<StockOutHeader> header = LoadStockOutHeader(hisDb(), m_frame->docId))
        m_w.showHeader(*header, false, true);
    else
        m_w.clearHeader();
    m_w.showLines(*m_frame, m_frame->docId);
}

QList<qint64> TfrmWZ_WZCKSR::openDocuments() const
{
    return OpenStockOuts(hisDb(), m_settings.deptId, OpenStockOutKinds::All);
}

// ---- the header ----------------------------------------------------------------------

QString TfrmWZ_WZCKSR::typeName() const
{
    // The type is identified by its display text: the receiver filter, the checks, the save and
    // returnCase all use it, so blanks are cut off once here.
    return m_w.ECmbRKLX->currentText().trimmed();
}

// True when the return type is chosen and variant 8 is on. Lines are then picked from what was
// issued, not from stock.
bool TfrmWZ_WZCKSR::returnCase() const
{
    return typeName() == QString::fromUtf16(kTypeReturnToStock) && m_settings.variant(u"8");
}

QString TfrmWZ_WZCKSR::recipientId() const
{
    // With variant 4 on no recipient is taken, and the empty text goes into the check, the save
    // and the lookup of issued lines.
    return m_settings.variant(u"4") ? QString() : m_w.staffChoice(m_settings);
}

void TfrmWZ_WZCKSR::receiverEntered()
{
    // The filter depends on the type chosen at this moment, so it is rebuilt whenever the field is
    // entered. The option is a local copy and has to be set back.
    TQueryOption option = m_w.IEdtSHF->QueryOption();
    SetReceiverFilter(option, typeName(), m_settings);
    m_w.IEdtSHF->setQueryOption(option);
}

void TfrmWZ_WZCKSR::receiverLeft()
{
    // The state is tested first, so leaving the field while browsing changes nothing. In an edit
    // state a receiver that was taken marks the document as unsaved. FormKeyDown also calls this
    // before moving the focus, so one visit to the field can run it twice.
    if (editing() && !m_w.receiverLeft().isEmpty())
        m_frame->clean = false;
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_WZCKSR::ValidateDocument()
{
    StockOutCheckInput input;
    input.typeName = typeName();
    input.receiverText = m_w.receiverText();
    input.receiverId = m_w.IEdtSHBMBH->text();
    input.recipientId = recipientId();
    input.lines = m_lines->lines();
    // The checks read the database. A failure there counts as not valid, so TBtnSaveClick stops
    // before anything is stored.
    try {
        return CheckOutDocument(*m_frame, m_w, ValidateStockOut(hisDb(), input, m_settings));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
}

void TfrmWZ_WZCKSR::TBtnSaveClick()
{
    if (!m_frame->beginSave(ckFieldName(CkField::WZMC00)) || !ValidateDocument())
        return;
    // Taken before the save, because confirmAfterSave can change the state, and only a document
    // that was being added is confirmed automatically.
    const StockOutEditState state = editState();
    StockOutDocumentInput input = m_w.documentInput(state, m_frame->docId);
    // Type and recipient come from the same two methods that ValidateDocument used, so the values
    // saved are the values checked.
    input.typeName = typeName();
    input.recipientId = recipientId();
    const std::optional<StockOutSaveResult> result = SaveOutDocument(
        *m_frame, m_w, m_settings, input, StockOutZeroQuantityQuestion(), StockOutChangedMessage());
    // Without a result the window stays in its edit state and the user can go on.
    if (!result)
        return;
    ShowInfo(StockOutSavedMessage(result->number));
    // A save can end with the document removed, and then there is nothing to confirm.
    if (state == StockOutEditState::Add && !result->documentRemoved) {
        confirmAfterSave(result->docId, input.typeName);
        // confirmAfterSave has switched to modify because the confirmation failed; the lines below
        // would put the window back to browse.
        if (editState() == StockOutEditState::Modify)
            return;
    }
    TBtnRefreshClick();
    SetEditMode(StockOutEditState::Browse);
}

void TfrmWZ_WZCKSR::confirmAfterSave(const QString &docId, const QString &type)
{
    const StockOutAfterSaveResult result
        = StockOutFlow(*frmDB, m_settings)
              .confirmAfterSave(docId.toLongLong(), type,
                                m_w.RKDate->date().toString(u"yyyyMMdd"_s));
    // A failed audit shows its error and nothing more: the confirmation before it went through, so
    // the window does not return to modify state.
    if (result.confirmFailed || result.auditFailed)
        ShowDocumentFlowError(result.error);
    if (result.confirmFailed) {
        // The document is saved and still entered: from now on the window modifies it,
        // so that another 保存 does not store its lines a second time.
        TBtnRefreshClick();
        SetEditMode(StockOutEditState::Modify);
    }
}

// ---- keys ----------------------------------------------------------------------------

void TfrmWZ_WZCKSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class gets the key first; a key of 0 afterwards means it has been used up.
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || !editing())
        return;
    OutDocumentKeyDown(
        *m_frame, m_w, sender, key, shift,
        [this] {
            // From the receiver the focus goes to whichever recipient field is visible, or
            // straight to the name cell when neither is.
            receiverLeft();
            if (m_w.ECmbLYR->isVisible())
                m_w.ECmbLYR->setFocus();
            else if (m_w.IEdtLYR->isVisible())
                m_w.IEdtLYR->setFocus();
            else
                toCell(m_frame->rowOrFirst(), CkField::WZMC00);
        },
        [this] { gridEnter(); });
}

bool TfrmWZ_WZCKSR::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every event of the program, from before its frame exists.
    return (m_frame && m_frame->filterEvent(watched, event))
        || TfrmOperateModel::eventFilter(watched, event);
}

bool TfrmWZ_WZCKSR::DBGridEh1KeyPress(QChar key)
{
    // Returning true tells the grid that the character has been dealt with.
    if (!editing())
        return true; // grid keys do nothing while browsing
    return OutDocumentGridChar(*m_frame, *m_lines, key,
                               [this](const QString &text) { openLineLookup(text); });
}

// Enter in the grid; where the line ends the line cap may offer to save first.
void TfrmWZ_WZCKSR::gridEnter()
{
    if (!OutDocumentGridEnter(*m_frame, *m_lines))
        return;
    // The cap is a question, not a hard limit: an empty text means it does not apply, and
    // answering no ends the line as usual.
    const QString question = StockOutLineCapQuestion(m_lines->lineCount(), m_settings.lineCap);
    if (!question.isEmpty() && AskYesNo(question, u"询问"_s))
        TBtnSaveClick();
    else
        EndOutDocumentLine(*m_frame, m_w, false);
}

void TfrmWZ_WZCKSR::openLineLookup(const QString &text)
{
    // The return type with variant 8 on searches the lines issued to the recipient in IEdtTKMC;
    // with the variant off the same type searches stock in IEdtWZMC.
    const bool issued = returnCase();
    TQueryOption option;
    if (StockOutLineLookup(m_settings, issued, issued ? recipientId() : QString(), &option))
        m_frame->openNameLookup(issued ? IEdtTKMC : IEdtWZMC, option, text);
}

void TfrmWZ_WZCKSR::lineLookupLeft(TInputEditBDE *lookup, int row, bool byEnter)
{
    // Works on a copy of the line, which reaches the grid only when a fill succeeds. An empty or
    // failed pick leaves the row as it was, yet Enter still moves on to the quantity.
    OutDocumentLine line = m_lines->line(row);
    if (!lookup->text().trimmed().isEmpty()
        && (lookup == IEdtTKMC ? FillLineFromIssued(line, lookup->ResultList(), m_settings)
                               : FillLineFromStock(line, lookup->ResultList(), m_settings))) {
        m_w.showPickedLine(*m_frame, row, line);
    }
    if (byEnter)
        toCell(row, CkField::CRKSL0);
}
