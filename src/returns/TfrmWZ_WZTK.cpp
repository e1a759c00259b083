/*
 * Moves one return at a time between the header widgets, the line model and the database. FormShow
 * reads the settings and the return mode, on which the shown types, the columns and the checks
 * depend. TBtnRefreshClick is the common way back to stored data: it shows the return whose id is
 * in m_frame->docId, or else the last open one. Saving finishes pending cell input, checks header
 * and lines, stores through ReturnSaver and then reads the return again. The frame holds the state
 * the handlers share: document id, edit state and clean flag.
 */
#include "returns/TfrmWZ_WZTK.h"

#include "common/db/DbError.h"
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
#include "documents/DocumentTitle.h"
#include "returns/ReturnColumns.h"
#include "returns/ReturnFlow.h"
#include "returns/ReturnLineModel.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZTK::TfrmWZ_WZTK(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_wztk"_s);
    setWindowTitle(u"物资退库"_s);
    // The frame and the line model must exist before buildLayout, which passes both to the input
    // widgets and the callbacks.
    m_frame = new DocumentInputFrame(this);
    m_lines = new ReturnLineModel(this);
    buildLayout();
    // grid() is taken from m_w, which buildLayout fills, so the agent can only be created after
    // it.
    grid()->agent()->AgentCreate();
}

TfrmWZ_WZTK::~TfrmWZ_WZTK() = default;

void TfrmWZ_WZTK::buildLayout()
{
    // The button names are also keys: setStateButtons below and TBtnRefreshNULL look buttons up by
    // them, so a renamed button has to be renamed there too.
    QVBoxLayout *layout = m_frame->addToolBar({
        {u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
        {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
        {u"ToolButton1", u"修改(&E)", [this] { ToolButton1Click(); }},
        {u"TBtnEdit", u"资产录入", [this] { TBtnEditClick(); }},
        {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
        {u"TBtnCancel", u"取消(&C)", [this] { TBtnCancelClick(); }},
        {u"TBtnRefresh", u"刷新(R)", [this] { TBtnRefreshClick(); }},
        {u"TBtnSelect", u"选项(&O)", [this] { TBtnSelectClick(); }},
        {u"TBtnSYD", u"上一单(&F)", [this] { TBtnSYDClick(); }},
        {u"TBtnXYD", u"下一单(&L)", [this] { TBtnXYDClick(); }},
        {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }},
        {u"TBtnHelp", u"帮助(&H)", nullptr, false}
    });
    layout->addWidget(MakeDocumentTitle(this, u"退   库   单"_s));
    // The two decimals are provisional. FormShow sets the columns again with the decimals from the
    // settings, which are not read yet at this point.
    m_w = MakeReturnInputWidgets(
        this, layout, *m_frame, {u"退库类型"_s, u"退库科室"_s, u"退库人"_s, u"退库单号"_s},
        ReturnInputColumns(AmountDisplayFormat(2)), m_lines,
        new ReturnGridDelegate({RtField::BZSL00, RtField::CRKSL0, RtField::CGJBZ0, RtField::CKPFJ0},
                               false, this),
        u"IEdtTKMC"_s, 600);
    m_w.IEdtTKKS->setDispWinWidth(400);
    m_w.IEdtTKKS->setMinimumWidth(150);
    m_w.IEdtTKKS->setQueryOption(ReturnDepartmentLookupOption());
    m_w.IEdtTKKS->setInputFieldIndex(svPYM);
    m_frame->onLeave(m_w.IEdtTKKS, [this] { departmentLeft(); });
    // The editor passed in is ignored because FillLineFromLookup reads m_w.lineLookup itself.
    m_frame->setLookupLeft([this](TInputEditBDE *, int row, bool byEnter) {
        FillLineFromLookup(row, byEnter);
    });
    m_frame->setGridCharacter([this](QChar c) {
        return ReturnGridCharacter(*m_frame, *m_lines, c,
                                   [this](const QString &text) { openLineLookup(text); });
    });
    // The frame gets functions, not a list, so the open returns are queried when it asks for them
    // and not once at construction.
    m_frame->setStepping([this] { return openDocuments(); }, [this] { TBtnRefreshClick(); });
    // ToolButton1 is in none of these groups. Its handler tests the edit state and the line count
    // itself.
    m_frame->setStateButtons(
        {u"TBtnAdd"_s, u"TBtnEdit"_s, u"TBtnRefresh"_s, u"TBtnSYD"_s, u"TBtnXYD"_s},
        {u"TBtnDelete"_s}, {u"TBtnSave"_s, u"TBtnCancel"_s},
        {m_w.IEdtTKKS, m_w.ECmbTKR, m_w.EcombTKLX, m_w.RKDate});
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_WZTK::FormShow()
{
    m_settings = ReturnSettings::current();
    // The mode stays empty when the setting cannot be parsed. shownTypes() dereferences it, so
    // nothing that asks for the return types may run without a mode.
    m_mode = ReturnMode::parse(m_settings.returnMode);
    // The hand-off is taken once, by the window it was meant for.
    m_frame->docId = handOff().EditDocId.trimmed();
    handOff().EditDocId.clear();
    if (!m_mode) {
        ShowError(ReturnModeErrorMessage());
        // Closing is put off to the event loop so that FormShow can return first. Until then
        // TBtnAddClick and TBtnRefreshClick do nothing, because they test the mode.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    m_lines->setDecimals(m_settings.decimals);
    m_frame->clean = true;
    m_w.showBySite(m_settings);
    // This replaces the provisional columns, so it has to come before the saved layout and the
    // column rules, which work on the columns present. The rules come last and so have the final
    // word over the layout.
    grid()->setColumns(ReturnInputColumns(AmountDisplayFormat(m_settings.decimals)));
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    m_w.applyColumnRules({u"BZDW00"_s, u"WZDW00"_s, u"BZSL00"_s, u"CRKSL0"_s, u"CGJBZ0"_s,
                          u"CKPFJ0"_s, u"GG0000"_s, u"WZXH00"_s, u"GGXH00"_s, u"LSJ000"_s},
                         HiddenReturnFields(*m_mode, m_settings), m_settings);

    m_w.LblTKLX->setVisible(m_settings.loansOn());
    m_w.EcombTKLX->setVisible(m_settings.loansOn());
    QList<ReturnChoice> types;
    // A database error is shown but does not stop the window: the type box is then filled from an
    // empty list.
    try {
        types = ReturnTypeChoices(hisDb(), shownTypes());
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    FillChoices(m_w.EcombTKLX, types);
    m_w.EcombTKLX->setCurrentIndex(-1);
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

void TfrmWZ_WZTK::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(ReturnBrowseHint());
}

bool TfrmWZ_WZTK::FormCloseQuery()
{
    return m_frame->closeQuery(u"还未保存,您真的要退出吗？"_s);
}

void TfrmWZ_WZTK::SetEditState(ReturnEditState state)
{
    m_frame->setState(DocumentInputFrame::stateOf(state));
    // Only a new return gets today's date, taken from the clock of this computer. The other states
    // leave the date text as it is.
    if (state == ReturnEditState::Add)
        m_w.EditDATE->setText(QDate::currentDate().toString(u"yyyy.MM.dd"_s));
    ShowReturnEditHint(state);
}

// ---- documents -----------------------------------------------------------------------

void TfrmWZ_WZTK::TBtnRefreshClick()
{
    if (!m_mode)
        return;
    try {
        // An id that no longer loads for this department and these types is treated like no id at
        // all: TBtnRefreshNULL then picks another return.
        const std::optional<ReturnHeader> header
            = m_frame->docId.isEmpty()
            ? std::nullopt
            : LoadReturnHeader(hisDb(), m_frame->docId, m_settings.deptId, shownTypes());
        if (header)
            showDocument(*header);
        else
            TBtnRefreshNULL();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_WZTK::TBtnRefreshNULL()
{
    // Nothing is caught here; a DbError from either query goes up to the handler in
    // TBtnRefreshClick.
    const QList<qint64> open = openDocuments();
    // With no open return the id and number are emptied together with the header and lines, so no
    // later action can refer to a return that is no longer on screen.
    if (open.isEmpty()) {
        m_frame->docId.clear();
        m_docNumber.clear();
        m_w.clearHeader(QString());
        m_lines->clear();
        return;
    }
    // The last entry of the list is shown: for 11, 15, 18 that is 18. Nothing follows it, which is
    // why the button for the next return is disabled.
    m_frame->docId = QString::number(open.last());
    m_frame->button(u"TBtnXYD"_s)->setEnabled(false);
    if (const auto header
        = LoadReturnHeader(hisDb(), m_frame->docId, m_settings.deptId, shownTypes()))
        showDocument(*header);
}

void TfrmWZ_WZTK::showDocument(const ReturnHeader &header)
{
    m_frame->docId = header.RCKID0;
    m_docNumber = header.RCKDH0;
    m_w.showHeader(header);
    // The box gets just the returner of this return, as one value and one item that belong
    // together by position. Clearing returnerListLoaded records that the full list of returners is
    // not in the box.
    m_w.ECmbTKR->clear();
    m_w.ECmbTKR->setValues({header.CGYGBH});
    m_w.ECmbTKR->addItem(header.CGYGXM);
    m_w.returnerListLoaded = false;
    // indexOf gives -1 for a type the box does not have, which leaves it without a selection. With
    // values A, B, C and a return of type B the index is 1. With loans off the box is hidden and
    // stays at -1.
    const int type = m_w.EcombTKLX->Values().indexOf(header.RCKLX0);
    m_w.EcombTKLX->setCurrentIndex(m_settings.loansOn() ? type : -1);
    m_lines->setLines(LoadReturnLines(hisDb(), m_frame->docId));
}

bool TfrmWZ_WZTK::shownEntered() const
{
    // Asks the database again instead of relying on the screen, since another user may have
    // changed the return after it was shown. The answer is true as long as the header still loads
    // for this department and these types.
    return LoadReturnHeader(hisDb(), m_frame->docId, m_settings.deptId, shownTypes()).has_value();
}

QList<qint64> TfrmWZ_WZTK::openDocuments() const
{
    return OpenReturns(hisDb(), m_settings.deptId, shownTypes());
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_WZTK::TBtnAddClick()
{
    if (!m_mode)
        return;
    SetEditState(ReturnEditState::Add);
    m_w.EcombTKLX->setCurrentIndex(-1);
    m_w.selectDefaultReturner(m_settings.defaultReturner);
    // Entry starts with one empty line, so the grid has a row to type in.
    m_lines->setLines({ReturnLine {}});
    m_w.IEdtTKKS->clear();
    // departmentLeft takes its department from this list. A pick left over from an earlier return
    // would otherwise be applied to the new one.
    m_w.IEdtTKKS->clearResultList();
    m_w.IEdtFHBMBH->clear();
    m_w.UMEdtRKDH->clear();
    m_w.returnerListLoaded = false;
    m_w.IEdtTKKS->setFocus();
}

void TfrmWZ_WZTK::ToolButton1Click()
{
    if (editing() || m_lines->lineCount() == 0)
        return;
    // The check is passed as a function, so the database is asked at the moment of modifying and
    // not when the return was loaded.
    if (!ReturnModifyAllowed(m_frame->docId, [this] { return shownEntered(); }))
        return;
    SetEditState(ReturnEditState::Modify);
    // A new pick is needed to change the department.
    m_w.IEdtTKKS->clearResultList();
    toCell(0, RtField::WZMC00);
}

void TfrmWZ_WZTK::TBtnDeleteClick()
{
    // A false result means there is nothing to show anew, so the window keeps its return and
    // state.
    if (!DeleteShownReturn(
            *m_frame,
            [this] { return shownEntered(); },
            [this] { return DeleteReturn(hisDb(), m_frame->docId.toLongLong(), m_settings); }))
        return;
    // Runs after the delete, so an id that no longer loads gives way to the last open return.
    TBtnRefreshClick();
    SetEditState(ReturnEditState::Browse);
}

void TfrmWZ_WZTK::TBtnCancelClick()
{
    m_frame->beginCancel();
    // The cell editor's text goes into the model here, but the refresh at the end loads the stored
    // lines over it.
    m_frame->delegate()->commitPendingEdit();
    SetEditState(ReturnEditState::Browse);
    m_frame->clean = true;
    // TBtnAddClick itself does not touch docId, so cancelling a new return brings back the one
    // shown before it, if it still loads.
    TBtnRefreshClick();
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_WZTK::loanReturnChosen() const
{
    // Loans are tested first because without them the type box is hidden and its value must not
    // count.
    return m_settings.loansOn()
           && m_w.EcombTKLX->currentValue() == QString::fromUtf16(kLoanReturnType);
}

bool TfrmWZ_WZTK::ValidateDocumentLines()
{
    ReturnValidationInput in;
    // The input holds only a pointer to the lines, so this local copy has to live until
    // ValidateReturnLines is done.
    const std::vector<ReturnLine> lines = m_lines->lines();
    in.lines = &lines;
    in.returnerChosen
        = m_w.ECmbTKR->currentIndex() >= 0 && !m_w.ECmbTKR->currentValue().trimmed().isEmpty();
    in.loanReturn = loanReturnChosen();
    const QString returner = m_w.ECmbTKR->currentValue();
    // The query runs only when the rules call this function, once for each call. Its DbError
    // surfaces inside the try block below.
    in.issuedQuantity = [this, returner](const QString &wzid) {
        return IssuedToReturner(hisDb(), m_settings.deptId, returner, wzid);
    };
    try {
        return ShowReturnProblem(*m_frame, ValidateReturnLines(in, *m_mode, m_settings));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        // Lines that could not be checked count as invalid, so TBtnSaveClick does not store them.
        return false;
    }
}

void TfrmWZ_WZTK::TBtnSaveClick()
{
    if (!editing())
        return;
    // Text in an open cell editor or lookup may not be in the model yet. Both are finished before
    // the checks, which read the lines from the model.
    m_frame->delegate()->commitPendingEdit();
    if (m_frame->lookupOpen())
        m_frame->leaveLookup(false);
    // The department is required only under the strict setting; otherwise a return can be saved
    // without one.
    if (m_settings.strict() && m_w.IEdtTKKS->text().trimmed().isEmpty()) {
        ShowWarning(u"退库科室不能为空！"_s);
        m_w.IEdtTKKS->setFocus();
        return;
    }
    if (m_settings.loansOn() && m_w.EcombTKLX->currentIndex() < 0) {
        ShowWarning(u"退库方式不能为空！"_s);
        m_w.EcombTKLX->setFocus();
        return;
    }
    // The lines are validated only if beginSave agrees. If either says no, the window stays in its
    // edit state with the input kept.
    if (!m_frame->beginSave(rtFieldName(RtField::WZMC00), false) || !ValidateDocumentLines())
        return;
    ReturnDocumentInput input
        = m_w.documentInput(editState(), m_frame->docId, m_docNumber, m_lines->lines());
    input.loanReturn = loanReturnChosen();
    // Noted before the save, while the edit state still tells a new return from a modified one.
    const bool adding = editState() == ReturnEditState::Add;
    const ReturnSaveResult result
        = ReturnSaver(DocumentDataModule(), m_settings, *m_mode).save(input);
    if (!ShowReturnSaveResult(*m_frame, result, result.errorText, QString(), RtField::WZMC00))
        return;
    ShowInfo(ReturnSavedMessage(result.number));
    // The follow-up steps are for new returns only; a modified one goes straight to browsing. The
    // chosen date is passed as eight digits, 5 March 2024 as 20240305.
    if (adding
        && !RunReturnAfterSave(DocumentDataModule(), result.docId.toLongLong(), input.loanReturn,
                               m_settings, input.chosenDate.toString(u"yyyyMMdd"_s)))
        return;
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

// ---- the department ------------------------------------------------------------------

void TfrmWZ_WZTK::departmentLeft()
{
    if (!editing())
        return;
    const QStringList values = m_w.IEdtTKKS->ResultList();
    // Fewer than five values means that no department was picked, as after clearResultList. Text
    // typed without a pick therefore changes neither the department code nor the returners.
    if (values.size() <= 4)
        return;
    m_w.IEdtTKKS->setText(values.value(0).trimmed());
    m_w.IEdtFHBMBH->setText(values.value(1).trimmed());
    // Under variant 4 the list of returners does not follow the department, so the box keeps its
    // content.
    if (m_settings.variant(u"4"))
        return;
    QList<ReturnChoice> returners;
    try {
        returners = DepartmentReturners(hisDb(), values.value(1));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    m_w.fillReturners(returners);
    m_w.selectDefaultReturner(m_settings.defaultReturner);
}

// ---- lines and keys ------------------------------------------------------------------

void TfrmWZ_WZTK::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // A key of 0 has already been used up by the base class.
    if (key == 0 || !editing())
        return;
    m_w.keyDown(
        *m_frame, sender, key, shift, [this] { departmentLeft(); }, [this] { gridEnter(); });
}

bool TfrmWZ_WZTK::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every event of the program, from before its frame exists.
    return (m_frame && m_frame->filterEvent(watched, event))
        || TfrmOperateModel::eventFilter(watched, event);
}

void TfrmWZ_WZTK::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), RtField::WZMC00);
        return;
    }
    // True means that the step stayed within the existing lines, so no new line is needed.
    if (ReturnGridStep(*m_frame, *m_lines))
        return;
    // Past the last column: the line cap may save the document instead of a new line.
    const QString question = ReturnLineCapQuestion(m_settings.lineCap, m_lines->lineCount());
    // An empty question means that the cap does not apply now. The cap is only an offer: answering
    // no goes on to append another line.
    if (!question.isEmpty() && AskYesNo(question, u"询问"_s)) {
        TBtnSaveClick();
        return;
    }
    toCell(m_lines->appendLine(), RtField::WZMC00);
}

void TfrmWZ_WZTK::openLineLookup(const QString &text)
{
    const ReturnLookup lookup = LineLookupFor(m_settings);
    if (lookup == ReturnLookup::None)
        return;
    // Kept as a member because FillLineFromLookup needs the same option later to match the picked
    // values to their fields.
    m_lookupOption = ReturnLineLookupOption(lookup, m_settings, m_w.ECmbTKR->currentValue(),
                                            m_w.IEdtFHBMBH->text());
    m_frame->openNameLookup(m_w.lineLookup, m_lookupOption, text);
}

void TfrmWZ_WZTK::FillLineFromLookup(int row, bool byEnter)
{
    TInputEditBDE *edit = m_w.lineLookup;
    const ReturnLookup lookup = LineLookupFor(m_settings);
    // Without text or with fewer than seven values there is no complete pick, and the line stays
    // unchanged.
    if (!edit->text().trimmed().isEmpty() && edit->ResultList().size() >= 7) {
        ReturnLine line = m_lines->line(row);
        FillReturnLine(line, RowFromPick(m_lookupOption, edit->ResultList()), lookup, m_settings);
        m_lines->setLine(row, line);
    }
    // Enter moves on even without a pick. After a material lookup the next cell is the quantity,
    // BZSL00 when the mode counts packages and CRKSL0 otherwise; after other lookups it is GGXH00.
    if (byEnter)
        toCell(row, lookup == ReturnLookup::Material
                        ? (m_mode->packages() ? RtField::BZSL00 : RtField::CRKSL0)
                        : RtField::GGXH00);
}
