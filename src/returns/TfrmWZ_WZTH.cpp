/*
 * Lets the user enter, change, delete and page through supplier returns, one document at a time.
 * Showing the window reads the settings and the in-type code first, because loading, listing and
 * deleting are all limited by storeroom and type. The frame holds the current document id and the
 * edit state, the line model holds the lines, and the tool-bar handlers switch between browsing,
 * adding and modifying. A refresh shows the held document or falls back to the newest open one.
 * Saving checks the lines, passes the document to the saver, runs the follow-up steps for a new
 * one and goes back to browsing.
 */
#include "returns/TfrmWZ_WZTH.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/text/AmountRounding.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentTitle.h"
#include "returns/ReturnColumns.h"
#include "returns/ReturnLineModel.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The return input's columns with the invoice number and its arrival after the
// manufacturer.
QList<WzGridColumn> supplierReturnColumns(int decimals)
{
    QList<WzGridColumn> columns = ReturnInputColumns(AmountDisplayFormat(decimals));
    // Both extra columns start from the read-only kind and are then opened for typing.
    WzGridColumn invoice = ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 100);
    invoice.readOnly = false;
    WzGridColumn arrival = ReadOnlyColumn(u"FPDWQK"_s, u"发票情况"_s, 70);
    arrival.readOnly = false;
    // The line holds "0" or "1", while the grid offers the two texts.
    arrival.pickList = {{u"0"_s, u"未到"_s}, {u"1"_s, u"已到"_s}};
    int at = 0;
    while (at < columns.size() && columns[at].fieldName != u"CJMC00"_s)
        ++at;
    // Both go in at the same place, the arrival first, so the invoice number pushes it right and
    // the order becomes CJMC00, FPH000, FPDWQK. CJMC00 must be among the columns, since at + 1
    // would otherwise lie past the end of the list.
    columns.insert(at + 1, arrival);
    columns.insert(at + 1, invoice);
    return columns;
}

} // namespace

TfrmWZ_WZTH::TfrmWZ_WZTH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmwz_wzth"_s);
    setWindowTitle(u"物资退货"_s);
    // Frame and line model must exist before buildLayout, which hands both to the input widgets.
    m_frame = new DocumentInputFrame(this);
    m_lines = new ReturnLineModel(this);
    m_lines->setTypedFields({RtField::BZSL00, RtField::CGJBZ0, RtField::PH0000, RtField::YXQ000,
                             RtField::BZ0000, RtField::FPH000, RtField::FPDWQK});
    buildLayout();
    grid()->agent()->AgentCreate();
}

TfrmWZ_WZTH::~TfrmWZ_WZTH() = default;

void TfrmWZ_WZTH::buildLayout()
{
    // The names are keys as well: setStateButtons and button() find the buttons by them, so a
    // renamed entry has to be renamed there too.
    QVBoxLayout *layout = m_frame->addToolBar({
        {u"TBtnAdd", u"增加(&A)", [this] { TBtnAddClick(); }},
        {u"TBtnDelete", u"删除(&D)", [this] { TBtnDeleteClick(); }},
        {u"ToolButton1", u"修改(&E)", [this] { ToolButton1Click(); }},
        {u"TBtnSave", u"保存(&S)", [this] { TBtnSaveClick(); }},
        {u"TBtnCancel", u"取消(&C)", [this] { TBtnCancelClick(); }},
        {u"TBtnRefresh", u"刷新(R)", [this] { TBtnRefreshClick(); }},
        {u"TBtnSelect", u"选项(&O)", [this] { TBtnSelectClick(); }},
        {u"TBtnSYD", u"上一单(&F)", [this] { TBtnSYDClick(); }},
        {u"TBtnXYD", u"下一单(&L)", [this] { TBtnXYDClick(); }},
        {u"TBtnExit", u"退出(&X)", [this] { TBtnExitClick(); }},
        {u"TBtnHelp", u"帮助(&H)", nullptr, false}
    });
    layout->addWidget(MakeDocumentTitle(this, u"退   货   单"_s));
    // The two decimals here are only provisional; FormShow sets the columns again with the
    // decimals from the settings.
    m_w = MakeReturnInputWidgets(
        this, layout, *m_frame, {QString(), u"退货单位"_s, u"退货人"_s, u"退货单号"_s},
        supplierReturnColumns(2), m_lines,
        new ReturnGridDelegate({RtField::BZSL00, RtField::CGJBZ0}, true, this), u"IEdtWZMC"_s, 500);
    m_w.IEdtTKKS->setDispWinWidth(450);
    m_w.IEdtTKKS->setMinimumWidth(200);
    m_w.IEdtTKKS->setQueryOption(SupplierLookupOption());
    m_w.IEdtTKKS->setInputFieldIndex(svBM);
    // This text fills the field until a picked supplier puts its id there.
    m_w.IEdtFHBMBH->setText(u"发货方编码"_s);
    m_frame->onLeave(m_w.IEdtTKKS, [this] { supplierLeft(); });
    m_frame->setLookupLeft([this](TInputEditBDE *, int row, bool byEnter) {
        FillLineFromLookup(row, byEnter);
    });
    m_frame->setGridCharacter([this](QChar c) {
        return ReturnGridCharacter(*m_frame, *m_lines, c,
                                   [this](const QString &text) { openLineLookup(text); });
    });
    // The list of documents is passed as a function, so stepping reads the open returns from the
    // database and not from a copy kept by the window.
    m_frame->setStepping([this] { return openDocuments(); }, [this] { TBtnRefreshClick(); });
    m_frame->setStateButtons({u"TBtnAdd"_s, u"TBtnRefresh"_s, u"TBtnSYD"_s, u"TBtnXYD"_s},
                             {u"TBtnDelete"_s}, {u"TBtnSave"_s, u"TBtnCancel"_s},
                             {m_w.IEdtTKKS, m_w.ECmbTKR, m_w.RKDate});
}

// ---- showing -------------------------------------------------------------------------

void TfrmWZ_WZTH::FormShow()
{
    m_settings = SupplierReturnSettings::current();
    const ReturnSettings &s = m_settings.base;
    // The hand-off is taken once, by the window it was meant for.
    m_frame->docId = handOff().EditDocId.trimmed();
    handOff().EditDocId.clear();
    m_lines->setDecimals(s.decimals);
    m_w.showBySite(s);
    // After an error the window still opens. While the type code is empty, no document is found
    // and TBtnAddClick refuses to start one.
    try {
        m_typeCode = SupplierReturnTypeCode(hisDb());
        m_w.fillReturners(SupplierReturnBuyers(hisDb()));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    m_frame->clean = true;
    // The decimals are known only now. The columns must be set before applyColumnRules, which
    // hides some of them.
    grid()->setColumns(supplierReturnColumns(s.decimals));
    QStringList hidden = HiddenReturnFields(ReturnMode {u'0'}, s);
    if (!m_settings.showInvoice)
        hidden << u"FPH000"_s;
    if (!m_settings.showInvoiceArrival)
        hidden << u"FPDWQK"_s;
    m_w.applyColumnRules({u"BZDW00"_s, u"WZDW00"_s, u"BZSL00"_s, u"CRKSL0"_s, u"CGJBZ0"_s,
                          u"CKPFJ0"_s, u"GG0000"_s, u"WZXH00"_s, u"GGXH00"_s, u"LSJ000"_s,
                          u"FPH000"_s, u"FPDWQK"_s},
                         hidden, s);
    m_w.selectDefaultReturner(s.defaultReturner);
    SetEditState(ReturnEditState::Browse);
    // The two calls can differ. Without a handed-over id the first one goes through
    // TBtnRefreshNULL, which takes the newest open return and stores its id; the second then finds
    // that id and also fills the list with the document's own returner.
    TBtnRefreshClick();
    TBtnRefreshClick();
}

void TfrmWZ_WZTH::FormActivate()
{
    TfrmOperateModel::FormActivate();
    ShowStatusText(ReturnBrowseHint());
}

bool TfrmWZ_WZTH::FormCloseQuery()
{
    return m_frame->closeQuery(u"还未保存,您真的要退出吗？"_s);
}

void TfrmWZ_WZTH::SetEditState(ReturnEditState state)
{
    m_frame->setState(DocumentInputFrame::stateOf(state));
    // Only a new document gets today's date; in the other states the date shown stays.
    if (state == ReturnEditState::Add)
        m_w.EditDATE->setText(QDate::currentDate().toString(u"yyyy.MM.dd"_s));
    ShowReturnEditHint(state);
}

// ---- documents -----------------------------------------------------------------------

void TfrmWZ_WZTH::TBtnRefreshClick()
{
    // The held id can be out of date: a return deleted or confirmed in the meantime gives no
    // header, and the newest open one takes its place. TBtnRefreshNULL leaves its database errors
    // to the handler here.
    try {
        const std::optional<ReturnHeader> header
            = m_frame->docId.isEmpty()
            ? std::nullopt
            : LoadSupplierReturnHeader(hisDb(), m_frame->docId, m_settings.base.deptId, m_typeCode);
        if (header)
            showDocument(*header, true);
        else
            TBtnRefreshNULL();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_WZTH::TBtnRefreshNULL()
{
    const QList<qint64> open = openDocuments();
    // With no open return the id and number are cleared together with the display, so later
    // actions do not work on a document that is gone.
    if (open.isEmpty()) {
        m_frame->docId.clear();
        m_docNumber.clear();
        m_w.clearHeader(u"发货方编码"_s);
        m_lines->clear();
        return;
    }
    // The ids come in ascending order, so the last is the newest and has no successor; the button
    // for the next document is switched off accordingly.
    m_frame->docId = QString::number(open.last());
    m_frame->button(u"TBtnXYD"_s)->setEnabled(false);
    // The header is read separately from the list, and in between the return may have been
    // confirmed or deleted elsewhere, hence the test.
    if (const auto header
        = LoadSupplierReturnHeader(hisDb(), m_frame->docId, m_settings.base.deptId, m_typeCode))
        showDocument(*header, false);
}

void TfrmWZ_WZTH::showDocument(const ReturnHeader &header, bool refillReturner)
{
    m_frame->docId = header.RCKID0;
    m_docNumber = header.RCKDH0;
    m_w.showHeader(header);
    // A document shown by the refresh brings back its own returner only; the newest
    // open one is shown in the list as it stands.
    if (refillReturner)
        m_w.fillReturners(StaffOf(hisDb(), header.CGYGBH));
    // Has to follow the refill above, because the index refers to the list as it then stands. A
    // returner missing from it gives -1, which means no selection.
    m_w.ECmbTKR->setCurrentIndex(m_w.ECmbTKR->Values().indexOf(header.CGYGBH));
    std::vector<ReturnLine> lines = LoadReturnLines(hisDb(), m_frame->docId);
    // The stored quantities are negative; the sign comes off before the model gets the lines, so
    // grid and checks work with quantities as entered.
    for (ReturnLine &line : lines)
        SupplierReturnLineAsEntered(line);
    m_lines->setLines(std::move(lines));
}

QList<qint64> TfrmWZ_WZTH::openDocuments() const
{
    return OpenSupplierReturns(hisDb(), m_settings.base.deptId, m_typeCode);
}

// ---- the tool bar --------------------------------------------------------------------

void TfrmWZ_WZTH::TBtnAddClick()
{
    // Without an in-type a saved return could not be found again, since the queries give nothing
    // for an empty code.
    if (m_typeCode.isEmpty()) {
        ShowError(NoSupplierReturnTypeMessage());
        return;
    }
    SetEditState(ReturnEditState::Add);
    // One empty line is set at once, so there is a row to type into.
    m_lines->setLines({ReturnLine {}});
    m_w.IEdtTKKS->clear();
    // The last pick must go too: supplierLeft would otherwise write the previous supplier into the
    // new document.
    m_w.IEdtTKKS->clearResultList();
    m_w.IEdtFHBMBH->setText(u"发货方编码"_s);
    m_w.UMEdtRKDH->clear();
    m_w.IEdtTKKS->setFocus();
}

void TfrmWZ_WZTH::ToolButton1Click()
{
    // Does nothing while an edit is under way or when there are no lines to change.
    if (editing() || m_lines->lineCount() == 0)
        return;
    // Asks the database again, because the return may have been confirmed or deleted since it was
    // shown.
    if (!ReturnModifyAllowed(m_frame->docId, [this] {
            return LoadSupplierReturnHeader(hisDb(), m_frame->docId, m_settings.base.deptId,
                                            m_typeCode)
                .has_value();
        }))
        return;
    SetEditState(ReturnEditState::Modify);
    // Without an old pick, leaving the supplier field unchanged keeps the document's own supplier.
    m_w.IEdtTKKS->clearResultList();
    toCell(0, RtField::WZMC00);
}

void TfrmWZ_WZTH::TBtnDeleteClick()
{
    const qint64 store = m_settings.base.deptId;
    // The first function tests whether the return is still an entered one, the second deletes it.
    // If the deletion does not go through, the display and the state stay as they are.
    if (!DeleteShownReturn(
            *m_frame,
            [this, store] {
                return LoadSupplierReturnHeader(hisDb(), m_frame->docId, store, m_typeCode)
                    .has_value();
            },
            [this, store] {
                return DeleteSupplierReturn(hisDb(), m_frame->docId.toLongLong(), store,
                                            m_typeCode);
            }))
        return;
    // The deleted id no longer gives a header, so this moves on to the newest open return or
    // empties the window.
    TBtnRefreshClick();
    SetEditState(ReturnEditState::Browse);
}

void TfrmWZ_WZTH::TBtnCancelClick()
{
    m_frame->beginCancel();
    // An open cell is committed before the reload, so its text lands in the lines being dropped
    // and not in the freshly loaded ones.
    m_frame->delegate()->commitPendingEdit();
    SetEditState(ReturnEditState::Browse);
    m_frame->clean = true;
    TBtnRefreshClick();
}

void TfrmWZ_WZTH::TBtnSelectClick()
{
    // Only the column chooser: no layout is kept for this window.
    grid()->agent()->ShowColumnChooser();
}

// ---- saving --------------------------------------------------------------------------

bool TfrmWZ_WZTH::ValidateDocumentLines()
{
    const std::vector<ReturnLine> lines = m_lines->lines();
    // The stock is queried while the lines are checked. A database error counts as a refusal, so
    // nothing is saved without a completed check.
    try {
        const qint64 store = m_settings.base.deptId;
        return ShowReturnProblem(
            *m_frame,
            ValidateSupplierReturnLines(lines, m_settings.base, [store](const ReturnLine &l) {
                return SupplierReturnBatchStock(hisDb(), store, l);
            }));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
}

void TfrmWZ_WZTH::TBtnSaveClick()
{
    // The lines are checked only after beginSave has agreed; either refusal leaves the window in
    // its edit state.
    if (!m_frame->beginSave(rtFieldName(RtField::WZMC00), false) || !ValidateDocumentLines())
        return;
    ReturnDocumentInput input
        = m_w.documentInput(editState(), m_frame->docId, m_docNumber, m_lines->lines());
    input.supplierReturnType = m_typeCode;
    // Only a new return goes on to confirmation, print and audit; a modified one is just saved.
    const bool adding = editState() == ReturnEditState::Add;
    const ReturnSaveResult result
        = ReturnSaver(DocumentDataModule(), m_settings.base, ReturnMode {u'0'}).save(input);
    // After a failed save the method stops before the state changes, so the entries stay open for
    // correction.
    if (!ShowReturnSaveResult(*m_frame, result, u"数据出错,可能是数据重复.*"_s, result.errorText,
                              RtField::WZMC00))
        return;
    ShowInfo(ReturnSavedMessage(result.number));
    if (adding)
        RunSupplierReturnAfterSave(DocumentDataModule(), result.docId.toLongLong(), m_settings,
                                   input.chosenDate.toString(u"yyyyMMdd"_s));
    SetEditState(ReturnEditState::Browse);
    TBtnRefreshClick();
}

// ---- the supplier --------------------------------------------------------------------

void TfrmWZ_WZTH::supplierLeft()
{
    // The field can also be left while browsing, and the shown document must not change then.
    if (!editing())
        return;
    const QStringList values = m_w.IEdtTKKS->ResultList();
    // The pick is read by position as SupplierLookupOption orders it: 0 is the name, 4 the id. A
    // shorter list means nothing was picked, and both fields stay.
    if (values.size() <= 4)
        return;
    m_w.IEdtTKKS->setText(values.value(0).trimmed());
    m_w.IEdtFHBMBH->setText(values.value(4).trimmed());
}

// ---- lines and keys ------------------------------------------------------------------

void TfrmWZ_WZTH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // The base class goes first and may use the key up; a key of 0 needs no further handling.
    if (key == 0 || !editing())
        return;
    m_w.keyDown(*m_frame, sender, key, shift, [this] { supplierLeft(); }, [this] { gridEnter(); });
}

bool TfrmWZ_WZTH::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every event of the program, from before its frame exists.
    return (m_frame && m_frame->filterEvent(watched, event))
        || TfrmOperateModel::eventFilter(watched, event);
}

void TfrmWZ_WZTH::gridEnter()
{
    // An empty grid gets its first line here, with the cursor on the item name.
    if (m_lines->lineCount() == 0) {
        toCell(m_lines->appendLine(), RtField::WZMC00);
        return;
    }
    // Once the step reports a move, the work is done; otherwise the code below goes on to a new
    // line.
    if (ReturnGridStep(*m_frame, *m_lines)) {
        // The invoice's arrival opens its list at once.
        if (m_frame->currentField() == rtFieldName(RtField::FPDWQK))
            grid()->edit(grid()->currentIndex());
        return;
    }
    // An empty question means the cap gives no reason to ask. Answering yes saves the document;
    // answering no still adds the line.
    const QString question = ReturnLineCapQuestion(m_settings.base.lineCap, m_lines->lineCount());
    if (!question.isEmpty() && AskYesNo(question, u"询问"_s)) {
        TBtnSaveClick();
        return;
    }
    // A new line keeps the invoice number of the line it follows.
    ReturnLine next;
    next[RtField::FPH000] = m_lines->value(m_frame->rowOrFirst(), RtField::FPH000);
    toCell(m_lines->appendLine(next), RtField::WZMC00);
}

void TfrmWZ_WZTH::openLineLookup(const QString &text)
{
    // Kept as a member because FillLineFromLookup needs the same option to match the picked values
    // to their field names.
    m_lookupOption = SupplierReturnBatchLookupOption(m_settings.base);
    m_frame->openNameLookup(m_w.lineLookup, m_lookupOption, text);
}

void TfrmWZ_WZTH::FillLineFromLookup(int row, bool byEnter)
{
    TInputEditBDE *edit = m_w.lineLookup;
    // An empty text or a short result list counts as no pick, and the line stays as it was.
    if (!edit->text().trimmed().isEmpty() && edit->ResultList().size() > 6) {
        // A copy is filled and written back in one go, so fields that the batch does not supply
        // keep their values.
        ReturnLine line = m_lines->line(row);
        FillSupplierReturnLine(line, RowFromPick(m_lookupOption, edit->ResultList()), m_settings);
        m_lines->setLine(row, line);
    }
    // Enter leads on to the quantity even when nothing was picked; leaving the lookup in another
    // way does not move the cursor here.
    if (byEnter)
        toCell(row, RtField::BZSL00);
}
