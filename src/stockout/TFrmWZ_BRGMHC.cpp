/*
 * Runs the entry of a retail document for one patient: the patient is found by card or
 * registration number, the lines are loaded into a grid, edited there and saved together. The
 * header m_h holds the patient, m_frame the document id and the button state, m_lines the lines,
 * and the handlers pass work along through these three. Reading a card, deleting and saving end
 * alike: the document id is set or cleared, TBtnSplashClick reloads from it, and the window
 * returns to Browse. FormShow reads the settings that loading, checking and saving rely on, so it
 * has to come first.
 */
#include "stockout/TFrmWZ_BRGMHC.h"

#include "common/db/DbError.h"
#include "common/text/AmountRounding.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/text/HisPublic.h"
#include "common/widgets/MagCardLineEdit.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentStatus.h"
#include "documents/OutDocumentGridDelegate.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kAsk = u"询问"_s;

} // namespace

TFrmWZ_BRGMHC::TFrmWZ_BRGMHC(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(u"frmWZ_BRGMHC"_s);
    setWindowTitle(RetailWindowCaption());
    setStartMaximized(true);
    // The frame and the line model must exist before buildLayout, which hands both to the grid.
    m_frame = new DocumentInputFrame(this);
    m_lines = new OutDocumentLineModel(this);
    buildLayout();
}

TFrmWZ_BRGMHC::~TFrmWZ_BRGMHC() = default;

void TFrmWZ_BRGMHC::buildLayout()
{
    QVBoxLayout *layout = m_frame->addToolBar({
        {u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
        {u"TBtnEdit", u"修改(&C)", [this] { TBtnEditClick(); }},
        {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
        {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
        {u"TBtnPrint", u"打印(&P)", nullptr},
        {u"TBtnSplash", u"刷新(&R)", [this] { TBtnSplashClick(); }},
        {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }}
    });
    m_h = MakeRetailPatientHeader(this, layout, this);
    // Two decimals are only a start; FormShow sets the columns again with the configured number.
    DBGridEh1 = m_frame->addLineGrid(layout, RetailLineColumns(AmountDisplayFormat(2)), m_lines,
                                     new OutDocumentGridDelegate(m_lines, this));
    IEdtWZMC = m_frame->addCellLookup(m_frame->gridArea(), u"IEdtWZMC"_s, 500, svPYM);
    m_frame->setLookupLeft([this](TInputEditBDE *, int row, bool byEnter) {
        IEdtWZMCExit(row, byEnter);
    });
    m_frame->setGridCharacter([this](QChar c) { return DBGridEh1KeyPress(c); });
    m_frame->setStateButtons({u"TBtnAdd"_s, u"TBtnEdit"_s, u"TBtnDelete"_s}, {}, {u"TBtnSave"_s});

    connect(m_h.RbtnMz, &QRadioButton::clicked, this, [this] {
        // Only a click (the button focused), not a check made by the program.
        if (m_h.RbtnMz->hasFocus() || QApplication::focusWidget() == m_h.RbtnMz)
            RbtnMzClick();
    });
    connect(m_h.BitBtn1, &QToolButton::clicked, this, &TFrmWZ_BRGMHC::BitBtn1Click);
    // textChanged also fires when the program sets the number, which is why numberEdited looks at
    // settingNumber first.
    connect(m_h.UmEdtZyhghh, &QLineEdit::textChanged, this, [this] { numberEdited(); });
}

// ---- showing -------------------------------------------------------------------------

void TFrmWZ_BRGMHC::FormShow()
{
    m_settings = OutDocumentSettings::current();
    m_lines->setDecimals(m_settings.decimals);
    DBGridEh1->setColumns(RetailLineColumns(AmountDisplayFormat(m_settings.decimals)));
    if (m_modeText.isEmpty())
        m_modeText = u"ADD"_s;
    SetEditMode(StockOutEditState::Browse);
}

// Browse leaves m_modeText at its last value, so the text tells which kind of editing came last
// and not whether editing is going on now. TBtnSplashClick reads it to decide whether a hand-off
// may be taken.
void TFrmWZ_BRGMHC::SetEditMode(StockOutEditState state)
{
    m_frame->setState(DocumentInputFrame::stateOf(state));
    if (state == StockOutEditState::Add)
        m_modeText = u"ADD"_s;
    else if (state == StockOutEditState::Modify)
        m_modeText = u"MODIFY"_s;
}

// A changed number no longer belongs to the patient shown, so patient and lines go at the first
// keystroke; the new number is looked up only when RbtnMz is clicked.
void TFrmWZ_BRGMHC::numberEdited()
{
    if (m_h.settingNumber)
        return;
    m_h.clearPatient();
    closeLines();
}

void TFrmWZ_BRGMHC::lookupFailed(const QString &message, const QString &detail)
{
    ShowErrorDialog(windowTitle(), message, detail);
    m_h.UmEdtZyhghh->setFocus();
    m_h.clearPatient();
    closeLines();
    m_h.unlockNames();
    // Set after clearPatient so that it stays: adding and saving both demand an id above 0, so -1
    // blocks them until a patient is found.
    m_h.patient.patientId = -1;
}

void TFrmWZ_BRGMHC::RbtnMzClick()
{
    const QString number = m_h.UmEdtZyhghh->text().trimmed();
    if (number.isEmpty()) {
        closeLines();
        m_h.unlockNames();
        return;
    }
    try {
        m_h.showPatient(PatientByRegistration(hisDb(), number));
    } catch (const DbError &e) {
        lookupFailed(RaisedMessage(e.serverTextOrMessage()), e.serverTextOrMessage());
    }
}

// The id is stored before the lookup. With 0 the method stops there, without a query or a message,
// and the stored 0 keeps adding and saving refused.
void TFrmWZ_BRGMHC::lookupPatientById(qint64 id)
{
    m_h.clearNumberQuietly();
    m_h.patient.patientId = id;
    if (id == 0)
        return;
    try {
        m_h.showPatient(PatientById(hisDb(), id));
    } catch (const DbError &e) {
        lookupFailed(RaisedMessage(e.serverTextOrMessage()), e.serverTextOrMessage());
    }
}

void TFrmWZ_BRGMHC::BitBtn1Click()
{
    // A card that cannot be read leaves the patient shown as it was.
    const std::optional<qint64> patient = ReadPatientCard();
    if (!patient)
        return;
    m_h.clearPatient();
    lookupPatientById(*patient);
    // Without an id the refresh looks for the newest open document of the patient just read,
    // instead of reloading the previous patient's.
    m_frame->docId.clear();
    TBtnSplashClick();
    SetEditMode(StockOutEditState::Browse);
}

void TFrmWZ_BRGMHC::EdtKHKeyPress(int key)
{
    if (!ReadMagCard(u"1"_s, u"0"_s, m_h.EdtKH, key))
        return;
    // The patient id arrives through the session, not from ReadMagCard itself. Text that is empty
    // or not a number converts to 0, which lookupPatientById takes as no patient.
    lookupPatientById(session().CardPatientId.trimmed().toLongLong());
}

// ---- the tool bar --------------------------------------------------------------------

void TFrmWZ_BRGMHC::TBtnAddClick()
{
    if (m_h.EdtXM->text().trimmed().isEmpty() || m_h.patient.patientId <= 0) {
        ShowMsg(PatientRequiredMessage(), 3);
        m_h.EdtKH->setFocus();
        return;
    }
    SetEditMode(StockOutEditState::Add);
    // Replaces whatever lines were shown by a single empty one, so that the cursor has a cell to
    // go to.
    m_lines->setLines({OutDocumentLine {}});
    toCell(0, CkField::WZMC00);
}

void TFrmWZ_BRGMHC::TBtnEditClick()
{
    // A document that is set but shows no lines is passed over silently; with no document at all
    // the check below is still made, with its own messages.
    if (!m_frame->docId.isEmpty() && m_lines->lineCount() == 0)
        return;
    if (!ShownDocumentEntered(hisDb(), m_frame->docId, StockOutNothingToModifyMessage(),
                              StockOutConfirmedNoModifyMessage()))
        return;
    SetEditMode(StockOutEditState::Modify);
}

void TFrmWZ_BRGMHC::TBtnDeleteClick()
{
    if (!ShownDocumentEntered(hisDb(), m_frame->docId, StockOutMissingOnDeleteMessage(),
                              StockOutConfirmedNoDeleteMessage()))
        return;
    if (AskYesNo(DeleteStockOutQuestion(), kAsk)) {
        const RetailDeleteResult result = DeleteRetail(hisDb(), m_frame->docId, m_settings.deptId);
        if (result.outcome == RetailDeleteResult::Outcome::ChangedElsewhere) {
            ShowWarning(StockOutConfirmedNoDeleteMessage());
            return;
        }
        if (result.outcome == RetailDeleteResult::Outcome::Failed) {
            ShowWarning(result.message);
            return;
        }
    }
    // Reached after a deletion and also when the question is answered with no; either way the
    // refresh then picks the newest open document of the patient.
    m_frame->docId.clear();
    TBtnSplashClick();
    SetEditMode(StockOutEditState::Browse);
}

void TFrmWZ_BRGMHC::TBtnSplashClick()
{
    QLineEdit *const *handed = m_h.Edit;
    // The hidden hand-off counts only in MODIFY mode and with BRLSQR in field 5. Fields 0 to 3
    // carry the patient and field 4 the document; field 5 is emptied afterwards, so a second
    // refresh does not overwrite the patient with the same values again.
    if (m_modeText == u"MODIFY"_s && handed[5]->text().trimmed() == u"BRLSQR"_s) {
        m_h.patient.registrationNumber = handed[0]->text().trimmed();
        m_h.patient.registrationId = handed[1]->text().trimmed();
        m_h.patient.patientId = handed[2]->text().trimmed().toLongLong();
        m_h.patient.flag = handed[3]->text().trimmed();
        // Only a document id is taken from the hand-off.
        m_frame->docId = numericId(handed[4]->text()) ? handed[4]->text().trimmed() : QString();
        handed[5]->clear();
    }
    try {
        if (m_frame->docId.isEmpty())
            m_frame->docId = NewestOpenRetail(hisDb(), m_h.patient.patientId, m_settings.deptId);
        m_h.UMEdtRKDH->setText(RetailNumber(hisDb(), m_frame->docId));
        const std::optional<qlonglong> id = numericId(m_frame->docId);
        // An id that is not a number is replaced by 0, so the query is given a number in every
        // case.
        m_lines->setLines(LoadStockOutLines(hisDb(), id ? m_frame->docId : u"0"_s));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

// ---- saving --------------------------------------------------------------------------

bool TFrmWZ_BRGMHC::ValidateDocument()
{
    RetailCheck check;
    try {
        check = ValidateRetail(hisDb(), m_lines->lines(), m_settings);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    // A failed check yields the result of showProblem, which is given the row and field of the
    // problem.
    return check.ok
        || m_frame->showProblem(check.message, nullptr, check.row, ckFieldName(check.field));
}

void TFrmWZ_BRGMHC::TBtnSaveClick()
{
    if (!m_frame->beginSave(ckFieldName(CkField::WZMC00)))
        return;
    if (m_h.patient.patientId <= 0) {
        ShowMsg(PatientRequiredMessage(), 3);
        return;
    }
    if (!ValidateDocument())
        return;
    QLineEdit *birth = m_h.UMEdtCsrq;
    // The birth date is checked only for a new document, and a blank one passes; a date that was
    // typed must be valid before anything is written.
    if (editState() == StockOutEditState::Add && !BlankRetailDate(birth->text())
        && !IsValidOraDate(birth->text().trimmed())) {
        ShowWarning(BirthDateSaveWarning());
        birth->setFocus();
        return;
    }

    RetailSaveInput input;
    input.state = editState();
    input.docId = m_frame->docId;
    m_h.fill(input);
    input.lines = m_lines->lines();
    const RetailSaveResult result = SaveRetail(*frmDB, m_settings, input);
    // When the save did not succeed, the window stays in its editing state with the lines as
    // typed, so the user can correct them and save again.
    if (!ShowRetailSaveResult(*m_frame, result))
        return;
    // Taken over before the refresh, which would otherwise search for the newest open document
    // when adding had started without an id.
    m_frame->docId = result.docId;
    ShowInfo(StockOutSavedMessage(result.number));
    TBtnSplashClick();
    SetEditMode(StockOutEditState::Browse);
}

// ---- grid and keys -------------------------------------------------------------------

CkField TFrmWZ_BRGMHC::currentField() const
{
    return ckFieldByName(m_frame->currentField()).value_or(CkField::WZMC00);
}

// A key of 0 means that it has been dealt with, so the method stops when the base class has used
// it up and sets 0 itself after handling Enter in the birth date.
void TFrmWZ_BRGMHC::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmRootModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (sender == m_h.UMEdtCsrq && lookupEnterKey(key)) {
        if (m_h.birthDateLeft() && m_lines->lineCount() > 0)
            toCell(m_frame->rowOrFirst(), CkField::WZMC00);
        key = 0;
        return;
    }
    if (!editing())
        return;
    // Enter only: the lines take no Ins or Ctrl+Del here.
    if (!m_frame->cellLookupKey(sender, key) && lookupEnterKey(key))
        m_frame->gridKey(sender, key, shift, ckFieldName(CkField::WZMC00), [this] { gridEnter(); });
}

bool TFrmWZ_BRGMHC::eventFilter(QObject *watched, QEvent *event)
{
    // Runs ahead of the frame's filter and does not consume the event, so the card field still
    // receives its keys.
    if (watched == m_h.EdtKH && event->type() == QEvent::KeyPress)
        EdtKHKeyPress(static_cast<QKeyEvent *>(event)->key());
    // The window sees every event of the program, from before its frame exists.
    if (m_frame && m_frame->filterEvent(watched, event))
        return true;
    // Opening a popup menu over the birth date also takes the focus but is not leaving the field,
    // so it does not trigger the check.
    if (event->type() == QEvent::FocusOut && watched == m_h.UMEdtCsrq && !IEdtWZMC->isVisible()
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        m_h.birthDateLeft();
    return TfrmRootModel::eventFilter(watched, event);
}

// Returning true keeps the character from the cell. In the WZMC00 column a letter, digit or space
// opens the lookup with that character as its first text, and anything else is dropped.
bool TFrmWZ_BRGMHC::DBGridEh1KeyPress(QChar key)
{
    if (!editing())
        return true;
    if (m_lines->lineCount() == 0 || !DBGridEh1->currentIndex().isValid())
        return false;
    const CkField field = currentField();
    if (field == CkField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key))
            openLineLookup(QString(key));
        return true;
    }
    // Stops exponents and signs in these columns: typing 1e3 leaves 13, and -5 leaves 5.
    if ((field == CkField::WZXH00 || field == CkField::WZDW00 || field == CkField::CRKSL0)
        && (key == u'e' || key == u'E' || key == u'-'))
        return true;
    return false;
}

// Enter walks a line in a fixed order: WZMC00, CRKSL0, BZ0000, then the visible typed columns
// further right. Meeting CRKSL0 or JCS000 on that way, or running out of columns, ends the line.
void TFrmWZ_BRGMHC::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), CkField::WZMC00);
        return;
    }
    const CkField field = currentField();
    if (field == CkField::WZMC00) {
        toCell(m_frame->currentRow(), CkField::CRKSL0);
        return;
    }
    if (field == CkField::CRKSL0) {
        toCell(m_frame->currentRow(), CkField::BZ0000);
        return;
    }
    for (int next = DBGridEh1->selectedGridColumn() + 1; next < DBGridEh1->gridColumnCount(); ++next) {
        const auto f = ckFieldByName(DBGridEh1->columnFieldName(next));
        if (!f || !OutDocumentLineModel::isTypedField(*f) || !DBGridEh1->isGridColumnVisible(next))
            continue;
        if (*f == CkField::CRKSL0 || *f == CkField::JCS000)
            break;
        DBGridEh1->setSelectedGridColumn(next);
        return;
    }
    lineEnd();
}

void TFrmWZ_BRGMHC::lineEnd()
{
    // An empty question means the cap gives no reason to ask. Answering yes saves at once;
    // answering no goes on to a further line, so the cap is a reminder and not a limit.
    const QString question = StockOutLineCapQuestion(m_lines->lineCount(), m_settings.lineCap);
    if (!question.isEmpty() && AskYesNo(question, kAsk)) {
        TBtnSaveClick();
        return;
    }
    toCell(m_lines->appendLine(), CkField::WZMC00);
}

void TFrmWZ_BRGMHC::openLineLookup(const QString &text)
{
    m_frame->openNameLookup(IEdtWZMC, StockLookupOption(m_settings), text);
}

void TFrmWZ_BRGMHC::IEdtWZMCExit(int row, bool byEnter)
{
    // Leaving the lookup blank keeps the line as it was. Otherwise a local line is filled from the
    // chosen result and written back through setLine, so the model receives the finished line in
    // one step.
    if (!IEdtWZMC->text().trimmed().isEmpty()) {
        OutDocumentLine line = m_lines->line(row);
        FillRetailLine(line, IEdtWZMC->ResultList(), m_settings);
        m_lines->setLine(row, line);
    }
    if (byEnter)
        toCell(row, CkField::CRKSL0);
}
