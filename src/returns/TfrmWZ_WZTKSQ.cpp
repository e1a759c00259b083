/*
 * Lets a department enter, change, delete and browse its return applications, with the line grid
 * driven largely from the keyboard. FormShow loads the settings, type code and columns, then
 * TBtnRefreshClick fills header and lines from the document named by m_frame->docId, the id shared
 * by browsing, saving and deleting. In an editing state the keys pass from FormKeyDown to the
 * lookups or gridEnter, and typed characters go through DBGridEh1KeyPress. A picked value comes
 * back through IEdtQLCKExit or lookupLeft. Saving validates the lines, passes them to
 * SaveApplication and returns to Browse with a fresh read.
 */
#include "returns/TfrmWZ_WZTKSQ.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/text/AmountRounding.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentTitle.h"
#include "printing/DocumentPrints.h"
#include "returns/ReturnColumns.h"
#include "returns/ReturnInputWidgets.h"
#include "returns/ReturnLineModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmWZ_WZTKSQ::TfrmWZ_WZTKSQ(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_WZTKSQ"_s);
    setWindowTitle(u"物资退库单申请"_s);
    m_frame = new DocumentInputFrame(this);
    m_lines = new ReturnLineModel(this);
    // WZMC00 is left out because its characters never reach a cell editor: DBGridEh1KeyPress turns
    // them into a material lookup.
    m_lines->setTypedFields({RtField::FPH000, RtField::PZWH00, RtField::BZSL00, RtField::CGJBZ0,
                             RtField::CJMC00, RtField::FPRQ00, RtField::PH0000, RtField::YXQ000,
                             RtField::SXRQ00, RtField::ZBXH00, RtField::ZBQNM0});
    buildLayout();
    DBGridEh1->agent()->AgentCreate();
}

TfrmWZ_WZTKSQ::~TfrmWZ_WZTKSQ() = default;

void TfrmWZ_WZTKSQ::buildLayout()
{
    QVBoxLayout *layout = m_frame->addToolBar({
        {u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
        {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
        {u"ToolButton1", u"修改(&E)", [this] { ToolButton1Click(); }},
        {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
        {u"TBtnCancel", u"取消(&C)", [this] { TBtnCancelClick(); }},
        {u"TBtnRefresh", u"刷新(R)", [this] { TBtnRefreshClick(); }},
        {u"TBtnSYD", u"上一单(&F)", [this] { TBtnSYDClick(); }},
        {u"TBtnXYD", u"下一单(&L)", [this] { TBtnXYDClick(); }},
        {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }},
        {u"TBtnHelp", u"帮助(&H)", nullptr, false}
    });
    layout->addWidget(MakeDocumentTitle(this, u"退   库   单"_s));

    const ApplicationHeaderWidgets h = MakeApplicationHeader(this, layout);
    IEdtQLCK = h.IEdtQLCK;
    EditCKBMBH = h.EditCKBMBH;
    EditCKBMMC = h.EditCKBMMC;
    UMEdtRKDH = h.UMEdtRKDH;
    m_frame->onLeave(IEdtQLCK, [this] { IEdtQLCKExit(); });

    QWidget *gridArea = nullptr;
    // These columns are provisional, with 2 decimals and no tender periods; FormShow replaces them
    // once the settings and periods are known.
    DBGridEh1 = MakeReturnGrid(
        this, layout, *m_frame, ApplicationColumns(AmountDisplayFormat(2), {}), m_lines,
        new ReturnGridDelegate({RtField::BZSL00, RtField::CGJBZ0}, false, this), &gridArea);
    IEdtWZMC = m_frame->addCellLookup(gridArea, u"IEdtWZMC"_s, 500, svPYM);
    IEdtCJ = m_frame->addCellLookup(gridArea, u"IEdtCJ"_s, 400, svPYM);
    IEdtCJ->setQueryOption(ApplicationManufacturerLookupOption());
    m_frame->setLookupLeft([this](TInputEditBDE *lookup, int row, bool byEnter) {
        lookupLeft(lookup, row, byEnter);
    });
    m_frame->setGridCharacter([this](QChar c) { return DBGridEh1KeyPress(c); });
    // Stepping uses the same openDocuments list from which TBtnRefreshClick takes its fallback, so
    // both see the same set of applications.
    m_frame->setStepping([this] { return openDocuments(); }, [this] { TBtnRefreshClick(); });
    m_frame->setStateButtons(
        {u"TBtnAdd"_s, u"ToolButton1"_s, u"TBtnRefresh"_s, u"TBtnSYD"_s, u"TBtnXYD"_s},
        {u"TBtnDelete"_s}, {u"TBtnSave"_s, u"TBtnCancel"_s});
}

void TfrmWZ_WZTKSQ::FormShow()
{
    m_settings = ReturnSettings::current();
    m_frame->docId = handOff().EditDocId.trimmed();
    // The handed-over id is used once; left in place, it would be picked up again by the next
    // window that reads it.
    handOff().EditDocId.clear();
    m_lines->setDecimals(m_settings.decimals);
    QList<QPair<QString, QString>> periods;
    // A database error is shown but does not stop the window from opening; the period list then
    // stays empty.
    try {
        m_typeCode = ApplicationTypeCode(hisDb(), m_settings.applicationsOut.trimmed() == u"Y"_s);
        periods = TenderPeriods(hisDb());
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->setColumns(ApplicationColumns(AmountDisplayFormat(m_settings.decimals), periods));
    m_frame->clean = true;
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

void TfrmWZ_WZTKSQ::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(ReturnBrowseHint());
}

bool TfrmWZ_WZTKSQ::FormCloseQuery()
{
    return m_frame->closeQuery(u"还未保存,您真的要退出吗？"_s);
}

void TfrmWZ_WZTKSQ::SetEditState(ReturnEditState state)
{
    m_frame->setState(DocumentInputFrame::stateOf(state));
    // The storeroom can be chosen only for a new application; a modified one keeps the storeroom
    // it was saved with.
    IEdtQLCK->setEnabled(state == ReturnEditState::Add);
    ShowReturnEditHint(state);
}

// ---- documents -----------------------------------------------------------------------

void TfrmWZ_WZTKSQ::TBtnRefreshClick()
{
    // This is a reference, so the assignments below change the frame's own id.
    QString &docId = m_frame->docId;
    try {
        // An empty id skips the query. An id that no longer loads gives no header either, and both
        // cases fall back to the last open application.
        std::optional<ApplicationHeader> header
            = docId.isEmpty() ? std::nullopt : LoadApplication(hisDb(), docId, m_settings.deptId);
        if (!header) {
            const QList<qint64> open = openDocuments();
            if (!open.isEmpty()) {
                header = LoadApplication(hisDb(), QString::number(open.last()), m_settings.deptId);
                // The last entry of the list is shown, so there is no next document to step to.
                m_frame->button(u"TBtnXYD"_s)->setEnabled(false);
            }
        }
        // Nothing is open for this department: the id and number are cleared along with the lines,
        // so that no later action works on a stale document.
        if (!header) {
            docId.clear();
            m_docNumber.clear();
            UMEdtRKDH->clear();
            m_lines->clear();
            return;
        }
        docId = header->RCKID0;
        m_docNumber = header->RCKDH0;
        IEdtQLCK->setText(header->storeName);
        EditCKBMMC->setText(header->storeName);
        EditCKBMBH->setText(header->storeId);
        UMEdtRKDH->setText(header->RCKDH0);
        std::vector<ReturnLine> lines = LoadReturnLines(hisDb(), docId);
        // The application is kept in packages whatever its direction.
        for (ReturnLine &l : lines) {
            // Only a leading minus is dropped from quantity and amount, so "-12.5" is shown as
            // "12.5" and "12.5" stays as it is.
            for (RtField f : {RtField::BZSL00, RtField::ZJE000}) {
                QString &t = l[f];
                if (t.startsWith(u'-'))
                    t = t.mid(1);
            }
        }
        m_lines->setLines(std::move(lines));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

bool TfrmWZ_WZTKSQ::shownEntered() const
{
    // Asks the database again instead of relying on the screen, as the application may have
    // changed since it was shown.
    return LoadApplication(hisDb(), m_frame->docId, m_settings.deptId).has_value();
}

QList<qint64> TfrmWZ_WZTKSQ::openDocuments() const
{
    return OpenApplications(hisDb(), m_settings.deptId);
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_WZTKSQ::TBtnAddClick()
{
    SetEditState(ReturnEditState::Add);
    // A new application starts with one blank line, so the grid has a row to type in.
    m_lines->setLines({ReturnLine {}});
    UMEdtRKDH->clear();
    IEdtQLCK->setFocus();
}

void TfrmWZ_WZTKSQ::ToolButton1Click()
{
    // An empty grid passes an empty id in place of the frame's, so a document without lines is not
    // offered as one to modify.
    if (!ReturnModifyAllowed(m_lines->lineCount() == 0 ? QString() : m_frame->docId,
                             [this] { return shownEntered(); }))
        return;
    SetEditState(ReturnEditState::Modify);
    toCell(0, RtField::WZMC00);
}

void TfrmWZ_WZTKSQ::TBtnDeleteClick()
{
    if (!DeleteShownReturn(
            *m_frame,
            [this] { return shownEntered(); },
            [this] { return DeleteApplication(hisDb(), m_frame->docId.toLongLong(), m_settings); }))
        return;
    // The deleted id no longer finds a header, so the refresh moves on to the last open
    // application or clears the window.
    TBtnRefreshClick();
    SetEditState(ReturnEditState::Browse);
}

void TfrmWZ_WZTKSQ::TBtnCancelClick()
{
    m_frame->beginCancel();
    // An open cell editor is ended before the reload; whatever it commits is then replaced by the
    // lines read from the database.
    m_frame->delegate()->commitPendingEdit();
    SetEditState(ReturnEditState::Browse);
    m_frame->clean = true;
    TBtnRefreshClick();
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_WZTKSQ::storeroomUsable() const
{
    const QString store = EditCKBMBH->text().trimmed();
    // With department 12, the text "12" and an empty text are refused, while " 15 " is accepted
    // after trimming.
    return !store.isEmpty() && store != QString::number(m_settings.deptId);
}

bool TfrmWZ_WZTKSQ::ValidateDocumentLines()
{
    const std::optional<ReturnLineProblem> problem
        = ValidateApplicationLines(m_lines->lines(), EditCKBMBH->text(), m_settings);
    // When the storeroom is missing the cursor belongs in the storeroom box, not in a grid cell,
    // so this case is handled before ShowReturnProblem. Its message may be empty; the save is
    // refused all the same.
    if (problem && EditCKBMBH->text().trimmed().isEmpty()) {
        if (!problem->message.isEmpty())
            ShowWarning(problem->message);
        IEdtQLCK->setFocus();
        return false;
    }
    return ShowReturnProblem(*m_frame, problem);
}

void TfrmWZ_WZTKSQ::TBtnSaveClick()
{
    // The order matters: the lines are validated only after beginSave has agreed.
    if (!m_frame->beginSave(rtFieldName(RtField::WZMC00), false) || !ValidateDocumentLines())
        return;
    ApplicationInput input;
    input.state = editState();
    input.docId = m_frame->docId;
    input.docNumber = m_docNumber;
    input.storeId = EditCKBMBH->text();
    input.storeName = EditCKBMMC->text();
    input.typeCode = m_typeCode;
    input.lines = m_lines->lines();
    // Only a newly added application leads to the offer to confirm at once; a modified one is just
    // saved.
    const bool adding = editState() == ReturnEditState::Add;
    const ReturnSaveResult result = SaveApplication(DocumentDataModule(), input, m_settings);
    if (!ShowReturnSaveResult(*m_frame, result, u"数据出错,可能是数据重复.*"_s, result.errorText,
                              RtField::FPH000))
        return;
    ShowInfo(u"入库单["_s + result.number + u"]保存成功！"_s);
    // The department confirms its application itself only where it may work in the
    // storeroom; otherwise the application waits for the storeroom's confirmation.
    try {
        // The cheap tests come first, so the database is asked about storeroom rights only when
        // needed and the user only when the answer can be acted on. An error in here is shown, but
        // the application is already saved and the window still goes back to Browse.
        if (adding && m_settings.askConfirmAfterSave
            && MayWorkInStoreroom(hisDb(), m_settings, input.storeId)
            && AskYesNo(u"是否直接确认，并增加库存？"_s, u"询问"_s)) {
            ConfirmApplication(hisDb(), result.docId.toLongLong(), m_settings);
            if (AskYesNo(u"确认成功!是否打印?"_s, u"询问"_s))
                PrintStockInNote(result.docId, 0);
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

// ---- lookups and keys ----------------------------------------------------------------

void TfrmWZ_WZTKSQ::IEdtQLCKExit()
{
    if (!editing())
        return;
    // No usable pick gives an empty id, and the storeroom number and name both stay as they were,
    // so the two keep matching.
    const QString id = LookupPickValue(IEdtQLCK->ResultList(), IEdtQLCK->text(), 5, 4);
    if (id.isEmpty())
        return;
    EditCKBMBH->setText(id);
    EditCKBMMC->setText(IEdtQLCK->ResultList().value(0).trimmed());
}

void TfrmWZ_WZTKSQ::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // A key of 0 has already been used up by the base class. An open cell lookup gets its turn
    // before the window's own keys.
    if (key == 0 || !editing() || m_frame->cellLookupKey(sender, key))
        return;
    if (key == Qt::Key_1 && shift == Qt::AltModifier) {
        IEdtQLCK->setFocus();
        key = 0;
        return;
    }
    if (sender == IEdtQLCK) {
        if (IEdtQLCK->popupBusy() || !lookupEnterKey(key))
            return;
        // The pick is taken over here, before the cursor enters the grid, because
        // DBGridEh1KeyPress sends the user back while EditCKBMBH holds no usable storeroom.
        IEdtQLCKExit();
        if (m_lines->lineCount() == 0)
            m_lines->appendLine();
        toCell(m_frame->rowOrFirst(), RtField::WZMC00);
        return;
    }
    if (key == Qt::Key_Tab) {
        m_frame->tabKey(key, shift);
        return;
    }
    m_frame->gridKey(sender, key, shift, rtFieldName(RtField::FPH000), [this] { gridEnter(); });
}

bool TfrmWZ_WZTKSQ::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every event of the program, from before its frame exists.
    return (m_frame && m_frame->filterEvent(watched, event))
        || TfrmOperateModel::eventFilter(watched, event);
}

// Returning true swallows the character; false lets the cell editor have it.
bool TfrmWZ_WZTKSQ::DBGridEh1KeyPress(QChar key)
{
    if (!editing())
        return true;
    // Lines need a storeroom other than the department itself.
    if (!storeroomUsable()) {
        IEdtQLCK->setFocus();
        return true;
    }
    if (m_lines->lineCount() == 0 || !DBGridEh1->currentIndex().isValid())
        return false;
    // A column without a known field is treated as FPH000, which has no special rule below.
    const RtField field = rtFieldByName(m_frame->currentField()).value_or(RtField::FPH000);
    if (field == RtField::WZMC00) {
        // The name cannot be typed freely: a space, digit or letter opens the lookup with that
        // character, and anything else is dropped. The option is kept in m_materialOption because
        // lookupLeft needs it to read the picked row.
        if (key == u' ' || key.isDigit() || isAsciiLetter(key)) {
            m_materialOption = ApplicationMaterialLookupOption(EditCKBMBH->text());
            m_frame->openNameLookup(IEdtWZMC, m_materialOption, QString(key));
        }
        return true;
    }
    // Here only the space opens the lookup; other characters are typed into the cell.
    if (field == RtField::CJMC00) {
        if (key == u' ') {
            m_frame->clean = false;
            m_frame->openCellLookup(IEdtCJ);
        }
        return key == u' ';
    }
    // Texts such as "1e3" or "-5" would pass as numbers, so the exponent letter and the minus are
    // kept out of quantity and price.
    if ((field == RtField::BZSL00 || field == RtField::CGJBZ0)
        && (key == u'e' || key == u'E' || key == u'-'))
        return true;
    return false;
}

void TfrmWZ_WZTKSQ::gridEnter()
{
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), RtField::FPH000);
        return;
    }
    const RtField field = rtFieldByName(m_frame->currentField()).value_or(RtField::FPH000);
    const int row = m_frame->currentRow();
    // 发票号 -> 批准文号 -> 物质名称 -> 规格 -> 型号 -> 数量 -> 单价, then the columns that take
    // a value; 单价, 失效日期 and the last column end the line.
    static const RtField kFirst[] = {RtField::FPH000, RtField::PZWH00, RtField::WZMC00,
                                     RtField::GG0000, RtField::WZXH00, RtField::BZSL00,
                                     RtField::CGJBZ0};
    // The loop stops one short of the end, so BZSL00 at index 5 leads to CGJBZ0, while CGJBZ0
    // itself has no successor and falls through to the end of the line.
    for (size_t i = 0; i + 1 < std::size(kFirst); ++i) {
        if (field == kFirst[i]) {
            toCell(row, kFirst[i + 1]);
            return;
        }
    }
    const bool fromPrice = field == RtField::CGJBZ0;
    // From the other columns ReturnGridStep looks for a further column; if it finds one, the line
    // is not finished yet.
    if (!fromPrice && field != RtField::SXRQ00 && ReturnGridStep(*m_frame, *m_lines))
        return;
    const QString question
        = ApplicationLineCapQuestion(m_settings.lineCap, m_lines->lineCount(), fromPrice);
    // An empty question means there is nothing to ask. Yes saves instead of adding a line; no goes
    // on to append one.
    if (!question.isEmpty() && AskYesNo(question, u"询问"_s)) {
        TBtnSaveClick();
        return;
    }
    ReturnLine next;
    // The invoice number is carried over: after a line with "0012" the next one starts with "0012"
    // too.
    next[RtField::FPH000] = m_lines->value(row, RtField::FPH000);
    toCell(m_lines->appendLine(next), RtField::FPH000);
}

void TfrmWZ_WZTKSQ::lookupLeft(TInputEditBDE *lookup, int row, bool byEnter)
{
    // This is a copy; a change counts only after setLine writes it back.
    ReturnLine line = m_lines->line(row);
    if (lookup == IEdtWZMC) {
        // Leaving the lookup without text or without a result keeps the line's present material.
        if (!IEdtWZMC->text().trimmed().isEmpty() && !IEdtWZMC->ResultList().isEmpty()) {
            FillApplicationLine(line, RowFromPick(m_materialOption, IEdtWZMC->ResultList()));
            m_lines->setLine(row, line);
        }
        if (byEnter)
            toCell(row, RtField::BZSL00);
        return;
    }
    const QString id = LookupPickValue(IEdtCJ->ResultList(), IEdtCJ->text(), 5, 4);
    // Name and id are written together, so a name without a picked id never replaces the stored
    // pair.
    if (!id.isEmpty()) {
        line[RtField::CJMC00] = IEdtCJ->text().trimmed();
        line[RtField::CJID00] = id;
        m_lines->setLine(row, line);
    }
    toCell(row, byEnter ? RtField::FPRQ00 : RtField::CJMC00);
}
