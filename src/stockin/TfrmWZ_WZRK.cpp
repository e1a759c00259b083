/*
 * Runs the stock-in input window, which shows one document at a time and moves between browse, add
 * and modify state. The id in handOff().EditDocId decides what TBtnRefreshClick loads; without a
 * usable id it falls back to the last unconfirmed document. What the user types stays in the
 * header controls and the line model until TBtnSaveClick gathers it into a StockInDocumentInput,
 * has it checked and saved, and refreshes from the database. The constructor builds the controls,
 * but FormShow must run before they are used, since it supplies the settings, rules and columns.
 */
#include "stockin/TfrmWZ_WZRK.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/ChildForms.h"
#include "documents/DocumentStatus.h"
#include "components/GridLayouts.h"
#include "components/InputEditBDE.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "printing/TfrmPrintGrid.h"
#include "stockin/StockInFlow.h"
#include "stockin/StockInInputActions.h"
#include "stockin/StockInLineEntry.h"
#include "stockin/StockInLineModel.h"
#include "stockin/StockInPrintTexts.h"
#include "stockin/StockInValidation.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

} // namespace

TfrmWZ_WZRK::TfrmWZ_WZRK(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZRK"_s);
    setWindowTitle(StockInWindowCaption());
    m_frame = new DocumentInputFrame(this);
    m_lines = new StockInLineModel(this);
    // The layout binds the grid and the line entry to m_lines and creates m_entry, so the model is
    // made before this call and the connections to m_entry follow it.
    buildLayout();
    // Edits of the header, the entry and the model all clear the same flag, which isSaved()
    // reports.
    connect(m_entry, &StockInLineEntry::edited, this, [this] { m_frame->clean = false; });
    connect(m_entry, &StockInLineEntry::saveRequested, this, &TfrmWZ_WZRK::TBtnSaveClick);
    connect(m_lines, &StockInLineModel::lineEdited, this, [this] { m_frame->clean = false; });
    connect(m_lines, &StockInLineModel::editRefused, this,
            [](int, LineField, const QString &message) { ShowWarning(message); });
}

TfrmWZ_WZRK::~TfrmWZ_WZRK() = default;

void TfrmWZ_WZRK::buildLayout()
{
    // Tool bar: flat buttons with captions; Alt and the underlined letter press them.
    QVBoxLayout *layout = m_frame->addToolBar({
        {u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
        {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
        {u"ToolButton1", u"修改(&E)", [this] { ToolButton1Click(); }},
        {u"TBtnEdit", u"资产录入(&E)", [this] { TBtnEditClick(); }},
        {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
        {u"TBtnCancel", u"取消(&C)", [this] { TBtnCancelClick(); }},
        {u"TBtnRefresh", u"刷新(R)", [this] { TBtnRefreshClick(); }},
        {u"btnPrint", u"打印(&P)", [this] { btnPrintClick(); }},
        {u"TBtnSelect", u"选项(&O)", [this] { TBtnSelectClick(); }},
        {u"TBtnSYD", u"上一单(&F)", [this] { TBtnSYDClick(); }},
        {u"TBtnXYD", u"下一单(&L)", [this] { TBtnXYDClick(); }},
        {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }},
        {u"TBtnHelp", u"帮助(&H)", nullptr, false}
    });
    m_h.build(this, layout, [this] { m_frame->clean = false; });

    // The grid; the lookups over its cells are its siblings, laid over a cell when
    // they open.
    auto *gridArea = new QWidget(this);
    gridArea->setObjectName(u"PnlGrid"_s);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setSourceModel(m_lines);
    // A single click only selects a cell; typing, a double click or the edit key opens its editor.
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    gridLayout->addWidget(DBGridEh1);
    m_entry = new StockInLineEntry(DBGridEh1, m_lines, this);
    m_h.setEntry(m_entry);
    layout->addWidget(gridArea, 1);
    m_frame->setGrid(DBGridEh1, m_lines, nullptr);
    // Leaving the buyer or the supplier lookup by mouse or by the focus moving on takes
    // its pick as Enter does; the focus going to the lookup's own pop-up is not leaving it.
    for (TInputEditBDE *lookup : {m_h.IEdtCGY, m_h.IEdtGHDW}) {
        m_frame->onLeave(lookup, [this, lookup] { m_h.lookupLeft(lookup); });
        // The window sees their events as it sees every other control's.
        lookup->removeEventFilter(this);
    }
    // The department is read through this when the list is asked for, not when the window is
    // built, because FormShow fills m_window only later.
    m_frame->setStepping([this] { return UnconfirmedStockIns(hisDb(), m_window.deptId); },
                         [this] { TBtnRefreshClick(); });
    // These names repeat those given to addToolBar above. A button renamed there must be renamed
    // here too, and TBtnXYD also in TBtnRefreshNULL.
    m_frame->setStateButtons({u"TBtnAdd"_s, u"ToolButton1"_s, u"TBtnEdit"_s, u"TBtnRefresh"_s,
                              u"TBtnSYD"_s, u"TBtnXYD"_s, u"TBtnSelect"_s, u"btnPrint"_s},
                             {u"TBtnDelete"_s}, {u"TBtnSave"_s, u"TBtnCancel"_s});

    // The column chooser's dialog, built with the window.
    DBGridEh1->agent()->AgentCreate();
}

void TfrmWZ_WZRK::FormShow()
{
    SqlSession &db = hisDb();
    // Settings come first, since the rules, the lookup layout, the columns and the header setup
    // below are all built from them.
    m_settings = StockInSettings::current();
    m_window = StockInWindowSettings::current();
    m_rules = std::make_unique<StockInLineRules>(m_settings, &db);
    // m_rules owns the object and the model gets a bare pointer. Showing the window again destroys
    // the earlier rules in the assignment above, so the new ones must be handed over before a line
    // is touched.
    m_lines->setRules(m_rules.get());

    m_frame->clean = true;
    stockInMemory().zeroQuantityHighlight = u"N"_s;
    const QString settingsFile = ReturnKeyIniPath();
    // The lookup layout is built in steps: the design, then the settings file, then the window's
    // parameters. It has to be complete before m_entry->setup() receives it.
    m_materialLookup = MaterialLookupLayout::design();
    EnsureStockInInputDefaults(settingsFile);
    LoadStockInInputLayout(settingsFile, m_materialLookup);
    ApplyMaterialLookupParameters(m_materialLookup, m_window);

    const QList<QPair<QString, QString>> periods = LoadTenderPeriods(db);
    DBGridEh1->setColumns(StockInDesignColumns(m_window, periods));
    m_entry->setup(m_settings, m_window, periods, m_materialLookup);

    m_h.setup(db, m_window);

    // The state is passed on to the header and the entry, so both must have been set up by now.
    SetStockInEditState(StockInEditState::Browse);
    TBtnRefreshClick();
    // A stored layout needs the columns to exist, so it is loaded after setColumns(). The
    // overrides from the parameters come last, so that loading the layout cannot replace them.
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    ApplyStockInColumnOverrides(*DBGridEh1, *m_lines, m_window);
}

void TfrmWZ_WZRK::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(StockInBrowseHint());
}

bool TfrmWZ_WZRK::FormCloseQuery()
{
    return m_frame->closeQuery(CloseUnsavedQuestion());
}

// ---- edit states -----------------------------------------------------------------

void TfrmWZ_WZRK::SetStockInEditState(StockInEditState state)
{
    // The frame must change first: editing() asks the frame, and the two calls below would
    // otherwise pass on the state being left.
    m_frame->setState(DocumentInputFrame::stateOf(state));
    m_h.setEditing(editing());
    m_entry->setEditing(editing());
    // Browse has no branch, so RkEditMode and the status text keep their last values when editing
    // ends.
    if (state == StockInEditState::Add) {
        handOff().RkEditMode = u"ADD"_s;
        ShowStatusText(StockInAddHint());
    } else if (state == StockInEditState::Modify) {
        handOff().RkEditMode = u"MODIFY"_s;
        ShowStatusText(StockInModifyHint());
    }
}

void TfrmWZ_WZRK::TBtnAddClick()
{
    SetStockInEditState(StockInEditState::Add);
    // One blank line gives the grid a row to type into.
    m_lines->setLines({StockInLine {}});
    // documentInput() copies the id and number into what is saved, so those of an earlier
    // modification must not reach a new document.
    m_modifyDocId.clear();
    m_modifyDocNumber.clear();
    m_h.beginAdd(hisDb());
}

void TfrmWZ_WZRK::ToolButton1Click()
{
    if (m_lines->lineCount() == 0)
        return;
    if (!ShownDocumentEntered(hisDb(), m_frame->docId, NothingToModifyMessage(),
                              ConfirmedNoModifyMessage()))
        return;
    // Both are kept from here until the end of the modification: documentInput() sends them with
    // the save, and TBtnCancelClick hands the id back to the refresh.
    m_modifyDocId = m_frame->docId;
    m_modifyDocNumber = m_h.number();
    SetStockInEditState(StockInEditState::Modify);
    // A supplier name that the supplier table does not know yet is added when saving;
    // the document's supplier id stays until another supplier is picked.
    m_h.beginModify();
}

void TfrmWZ_WZRK::TBtnEditClick()
{
    OpenChildForm(u"frmSB_RKDSR"_s);
}

void TfrmWZ_WZRK::TBtnCancelClick()
{
    if (!AskYesNo(CancelEditQuestion(), kAsk))
        return;
    // Nothing of the document is written before 保存, so there is nothing to undo in the
    // database: the window only shows again what is stored.
    if (editState() == StockInEditState::Add)
        handOff().EditDocId.clear();
    else if (editState() == StockInEditState::Modify)
        handOff().EditDocId = m_modifyDocId;
    // After an add the id is empty, so this shows the last unconfirmed document; after a
    // modification it loads the same document again and the typed lines are dropped.
    TBtnRefreshClick();
    SetStockInEditState(StockInEditState::Browse);
    // Set after the refresh, so that a change signal raised while the controls are being filled
    // does not leave the window marked as edited.
    m_frame->clean = true;
}

void TfrmWZ_WZRK::TBtnDeleteClick()
{
    if (!ShownDocumentEntered(hisDb(), m_frame->docId, NoDocumentToDeleteMessage(),
                              ConfirmedNoDeleteMessage()))
        return;
    if (AskYesNo(DeleteDocumentQuestion(), kAsk)) {
        // On a false result the window stays as it is, with the document still shown.
        if (!ShowStockInDeleteResult(DeleteStockIn(hisDb(), m_frame->docId, m_window.deptId)))
            return;
    }
    // Without an id the refresh does not look for the deleted document but goes to the last
    // unconfirmed one.
    handOff().EditDocId.clear();
    TBtnRefreshClick();
    SetStockInEditState(StockInEditState::Browse);
}

void TfrmWZ_WZRK::TBtnSelectClick()
{
    DBGridEh1->chooseColumns(objectName());
}

// ---- showing documents -------------------------------------------------------------

void TfrmWZ_WZRK::TBtnRefreshClick()
{
    // The highlight lives outside the window in stockInMemory(), so it is switched off here before
    // lines are loaded again.
    stockInMemory().zeroQuantityHighlight = u"N"_s;
    const QString id = handOff().EditDocId;
    // An id whose header cannot be loaded is treated like no id: control falls through to
    // TBtnRefreshNULL.
    if (!id.isEmpty()) {
        if (const std::optional<StockInHeader> header = LoadStockInHeader(hisDb(), id)) {
            showDocument(*header, true);
            return;
        }
    }
    TBtnRefreshNULL();
}

void TfrmWZ_WZRK::TBtnRefreshNULL()
{
    const QList<qint64> ids = UnconfirmedStockIns(hisDb(), m_window.deptId);
    // No unconfirmed document is an ordinary case: the window is emptied and the next-document
    // button is not touched.
    if (ids.isEmpty()) {
        clearDocument();
        return;
    }
    // The last id of the list is taken: from 12, 15 and 17 it is "17".
    handOff().EditDocId = QString::number(ids.last());
    if (const std::optional<StockInHeader> header = LoadStockInHeader(hisDb(), handOff().EditDocId))
        showDocument(*header, false);
    else
        clearDocument();
    // The id came from the end of the list, so there is no later document to step to.
    m_frame->button(u"TBtnXYD"_s)->setEnabled(false);
}

void TfrmWZ_WZRK::showDocument(const StockInHeader &header, bool withDate)
{
    // The frame and the hand-off both take the id from the loaded header, so that stepping,
    // deleting and the next refresh mean the document on screen.
    m_frame->docId = header.RCKID0;
    handOff().EditDocId = header.RCKID0;
    m_h.show(header, withDate);
    m_lines->setLines(LoadStockInLines(hisDb(), header.RCKID0));
}

void TfrmWZ_WZRK::clearDocument()
{
    m_frame->docId.clear();
    m_h.showNone();
    m_lines->clear();
}

void TfrmWZ_WZRK::stepDocument(int step)
{
    // From the document shown, or else from the one handed over; the one stepped to is
    // handed to the refresh.
    const QString shown = m_frame->docId;
    // The frame steps from its own docId, so with nothing shown it is lent the handed-over id for
    // the length of the call.
    if (shown.isEmpty())
        m_frame->docId = handOff().EditDocId;
    const bool moved = m_frame->step([this] { return UnconfirmedStockIns(hisDb(), m_window.deptId); },
                                     step);
    if (moved)
        handOff().EditDocId = m_frame->docId;
    // Put back whether or not the step moved, because docId must name what is on screen. If the
    // frame moves from 15 to 17, EditDocId becomes "17", docId returns to 15, and showDocument()
    // sets it to 17 once the header is loaded.
    m_frame->docId = shown;
    if (moved)
        TBtnRefreshClick();
}

// ---- saving --------------------------------------------------------------------------

StockInDocumentInput TfrmWZ_WZRK::documentInput() const
{
    StockInDocumentInput input;
    input.state = editState();
    input.docId = m_modifyDocId;
    input.docNumber = m_modifyDocNumber;
    m_h.fill(input);
    // These lines are separate from the model's: checkBeforeSave() may shorten them, and
    // TBtnSaveClick then has to remove the line from the model as well.
    input.lines = m_lines->lines();
    return input;
}

void TfrmWZ_WZRK::TBtnSaveClick()
{
    // The entry's saveRequested signal leads here too, so the tool bar's button state alone does
    // not keep a save out of browse state.
    if (!editing())
        return;
    // Must come before documentInput(), so that a cell still being edited is finished when the
    // lines are gathered.
    m_entry->finishEditing();

    StockInDocumentInput input = documentInput();
    StockInValidationInput validation;
    validation.buyerGiven = m_h.buyerGiven();
    validation.today = ServerClock::now().date();
    // Worked out at each save from the columns as they stand, so that a message names the captions
    // the grid shows now.
    validation.requiredColumns
        = RequiredColumns(ReturnKeyIniPath(), CurrentColumnCaptions(DBGridEh1->columnStates()));

    StockInSaver saver(*frmDB, m_settings);
    const int rowBefore = m_entry->currentRow();
    const size_t linesBefore = input.lines.size();
    const StockInSaveCheck check = saver.checkBeforeSave(input, validation);
    // A shorter list is the only sign that the check dropped the last line; the model is brought
    // into step even if the check then refuses the document.
    if (input.lines.size() < linesBefore) {
        // The empty last line is not part of the document.
        m_lines->removeLine(m_lines->lineCount() - 1);
        // The cursor may have stood on the removed line. With three lines and the cursor on row 2,
        // two remain and min(2, 1) gives row 1; a cursor on row 0 stays there.
        m_entry->toRow(std::min(rowBefore, m_lines->lineCount() - 1));
    }
    // A refusal returns with the edit state unchanged, so the user can correct the document and
    // save again.
    if (!ShowStockInCheck(check, m_h.EditGHDWMC, *m_entry))
        return;

    const StockInEditState state = editState();
    // Called from within save(): the cursor goes to the line in question first, so the user sees
    // which one is meant, and the answer is returned to the saver.
    const StockInSaveResult result = saver.save(input, [this](int row) {
        m_entry->toRow(row);
        return AskYesNo(ZeroQuantityQuestion(), kAsk);
    });
    if (!ShowStockInSaveResult(result, *DBGridEh1, *m_entry))
        return;

    // From here the document is saved: whatever follows fails on its own, and the
    // window goes back to the saved document so that the lines cannot be saved twice.
    m_frame->clean = true;
    // The refresh at the end loads this id; a new document had none before the save.
    handOff().EditDocId = result.docId;
    // A supplier error is reported but does not end the method, because the document itself is
    // already stored.
    if (!result.supplierError.isEmpty())
        ShowErrorDialog(u"错误"_s, SaveFailedMessage(), result.supplierError);
    ShowInfo(StockInSavedMessage(result.number));
    // Confirming comes before TBtnAddClick, because it reads the date and type name from the
    // header, which beginAdd() then prepares for a new document. A result marked documentRemoved
    // has nothing left to confirm.
    if (state == StockInEditState::Add) {
        if (!result.documentRemoved)
            confirmAfterSave(result.docId);
        TBtnAddClick();
    }
    TBtnRefreshClick();
    SetStockInEditState(StockInEditState::Browse);
}

void TfrmWZ_WZRK::confirmAfterSave(const QString &docId)
{
    // The new document may be confirmed, printed and audited at once, as the user's
    // options say; it stays saved whatever fails there, and the refresh that follows
    // shows where it stands.
    const QString chosenDate = m_h.date().toString(u"yyyyMMdd"_s);
    // The date is passed as eight digits, year first, with month and day padded by zeros; Qt gives
    // an empty text if the date is invalid.
    const StockInAfterSaveResult result
        = StockInFlow(*frmDB, StockInFlowSettings::current())
              .confirmAfterSave(docId.toLongLong(), chosenDate, m_h.typeName());
    if (result.failed)
        ShowDocumentFlowError(result.error);
}

// ---- keys ----------------------------------------------------------------------------

void TfrmWZ_WZRK::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // A key of 0 means that the base class has already used it.
    if (!editing() || key == 0)
        return;
    // Qt reports Shift+Tab as its own key, Key_Backtab, so both codes are tested.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        m_frame->tabKey(key, shift);
        return;
    }
    if (m_h.altKey(key, shift))
        return;
    // Consumed clears the key so that nothing else acts on it. PassedOn leaves the key alive but
    // keeps it from the header, and only Ignored lets the header try it below.
    switch (m_entry->keyDown(sender, key, shift)) {
    case StockInLineEntry::KeyUse::Consumed:
        key = 0;
        return;
    case StockInLineEntry::KeyUse::PassedOn:
        return;
    case StockInLineEntry::KeyUse::Ignored:
        break;
    }
    m_h.keyDown(sender, key);
}

// Returning true stops an event in Qt, so one that the frame takes never reaches the base class's
// filter.
bool TfrmWZ_WZRK::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every event of the program, from before its frame exists.
    return (m_frame && m_frame->filterEvent(watched, event))
        || TfrmOperateModel::eventFilter(watched, event);
}
