/*
 * Maintains the approval numbers in an editable list built on DictionaryWindow. The description
 * gives the base its columns, checks and statements, while two hooks fill in what the user does
 * not type: id and kind when a row is created, initials when a name is entered. Added and edited
 * rows stay in the grid until they are saved together; a deletion goes to the database at once.
 * After a save, a deletion or a cancel the list is read again.
 */
#include "masterdata/TFrmWZ_PZWHWH.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/text/TextRoutines.h"
#include "common/db/UnitDB.h"
#include "components/WzDataGrid.h"
#include "masterdata/SmallDictionaries.h"

using namespace Qt::StringLiterals;

namespace {

const QString kName = u"MC0000"_s;

DictionaryDescription windowDescription()
{
    DictionaryDescription d;
    d.formName = u"FrmWZ_PZWHWH"_s;
    d.caption = u"批准文号（注册证号）维护"_s;
    // The initials are read-only because the text hook of the name derives them.
    WzGridColumn py = EditColumn(u"PYSM00"_s, u"拼音首码"_s, 140);
    py.readOnly = true;
    WzGridColumn wb = EditColumn(u"WBSM00"_s, u"五笔首码"_s, 130);
    wb.readOnly = true;
    // The hidden fields carry what the statements bind besides the visible columns: id, kind and
    // code.
    d.columns = {EditColumn(kName, u"名称"_s, 230), py, wb, HiddenField(u"NBBH00"_s),
                 HiddenField(u"ZDMC00"_s), HiddenField(u"BH0000"_s)};
    d.statements = approvalStatements();
    d.keyField = u"NBBH00"_s;
    d.blankField = kName;
    d.check.required = {{kName, {}, u"名称不能为空！"_s, {}}};
    d.check.codeField = kName;
    d.check.repeatCaption = u"名称"_s;
    d.fieldWidths = {{kName, 40}};
    d.buttons = {DictionaryButton::Add,    DictionaryButton::Delete, DictionaryButton::Edit,
                 DictionaryButton::Save,   DictionaryButton::Cancel, DictionaryButton::Locate,
                 DictionaryButton::Refresh, DictionaryButton::Exit};
    d.tabNavigates = false;
    d.alternateColours = false;
    return d;
}

// What the window shows for a refused save or deletion: a repeated name as the
// dictionaries say it, any other refusal in the server's own words.
void showRefusal(const DbError &e)
{
    // 23505 is PostgreSQL's state for a violated unique constraint, here a repeated entry.
    if (e.sqlState() == u"23505"_s) {
        ShowDictionaryError(QString::fromUtf16(kSaveFailed), e);
    } else {
        handOff().LastDbError = e.serverTextOrMessage();
        ShowErrorDialog(u"错误"_s, e.serverTextOrMessage(), {});
    }
}

} // namespace

TFrmWZ_PZWHWH::TFrmWZ_PZWHWH(QWidget *parent) : DictionaryWindow(windowDescription(), parent)
{
    // Every row the list gets takes its id at once (QueryPZWHNewRecord).
    dictionaryGrid()->newRecord = [](QHash<QString, QString> &values) {
        // The error is shown here and does not leave the hook, which is called while the grid is
        // adding a row.
        try {
            values.insert(u"NBBH00"_s, nextApprovalId(hisDb()));
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, e);
        }
        values.insert(u"ZDMC00"_s, QString::fromUtf16(kApprovalKind));
    };
    // QueryPZWHMC0000SetText: the name trimmed, with the initials of the trimmed name.
    rows()->setTextHook(kName, [this](int row, const QString &text) {
        // The returned text becomes the cell's value, so the name is kept trimmed. The initials go
        // to other fields and do not set off this hook again. If the query fails, the old initials
        // stay and the name is still accepted.
        const QString name = text.trimmed();
        try {
            const ApprovalInitials initials = approvalInitials(hisDb(), name);
            rows()->setValue(row, u"PYSM00"_s, initials.py);
            rows()->setValue(row, u"WBSM00"_s, initials.wb);
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, e);
        }
        return name;
    });
}

Statement TFrmWZ_PZWHWH::listStatement() const
{
    return approvalListStatement();
}

void TFrmWZ_PZWHWH::SetDictionaryMode(DictionaryMode mode)
{
    switchMode(mode);
    grid()->setFocus();
}

void TFrmWZ_PZWHWH::appendWithCode(const QString &code)
{
    // The caller supplies only the code; id and kind come from the newRecord hook.
    dictionaryGrid()->appendRow({{u"BH0000"_s, code}}, kName);
    grid()->setFocus();
}

// Only the first row of a run asks the database for its code. Rows appended by Enter count on from
// the row before, because the server does not know the unsaved codes yet.
void TFrmWZ_PZWHWH::TBtnAddClick()
{
    SetDictionaryMode(DictionaryMode::Add);
    QString code;
    try {
        code = nextApprovalCode(hisDb());
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    appendWithCode(code);
}

void TFrmWZ_PZWHWH::TBtnEditClick()
{
    if (rows()->rowCountOf() == 0)
        return;
    SetDictionaryMode(DictionaryMode::Edit);
}

void TFrmWZ_PZWHWH::TBtnCancelClick()
{
    // The open cell is closed before the reload replaces the rows under it.
    dictionaryGrid()->finishEditing();
    SetDictionaryMode(DictionaryMode::Browse);
    reloadList();
}

void TFrmWZ_PZWHWH::DBGridEh1KeyDown(int &key, Qt::KeyboardModifiers)
{
    DictionaryGrid *g = dictionaryGrid();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // In browse mode Enter is swallowed: setting key to 0 marks it as handled.
    if (mode() == DictionaryMode::Browse) {
        key = 0;
        return;
    }
    const int row = g->takeEnter(key);
    if (row < 0)
        return;
    const int position = g->currentPosition();
    // The name is the one column that can be typed in, so Enter there completes the row and opens
    // the next, with the code counted up from this one. Elsewhere Enter moves on to the next
    // position, if there is one.
    if (mode() == DictionaryMode::Add
        && (g->currentField() == kName || position >= g->lastShownPosition())) {
        appendWithCode(IncNumberText(rows()->value(row, u"BH0000"_s)));
        return;
    }
    const int next = g->nextPosition(position, false);
    if (next >= 0)
        g->toPosition(row, next);
}

void TFrmWZ_PZWHWH::TBtnSaveClick()
{
    // The order matters: the cell being typed must reach the rows first, then the blank row left
    // by the last Enter goes, as the check for a missing name would otherwise refuse it.
    dictionaryGrid()->finishEditing();
    dropBlankLastRow();
    if (!ValidateDictionaryRows())
        return;
    try {
        SaveDictionaryRows(hisDb(), *rows(), description().statements);
    } catch (const DbError &e) {
        // Returning here skips the mode change and the reload, so the typed rows remain for
        // correction.
        showRefusal(e);
        return;
    }
    SetDictionaryMode(DictionaryMode::Browse);
    reloadList();
}

void TFrmWZ_PZWHWH::TBtnDeleteClick()
{
    const int row = currentRow();
    if (rows()->rowCountOf() == 0 || row < 0)
        return;
    if (!AskYesNo(u"是否删除数据？"_s, u"删除确认"_s))
        return;
    try {
        SqlSession &db = hisDb();
        Transaction transaction(db);
        deleteApproval(db, rows()->value(row, u"NBBH00"_s));
        // Commit comes last; an error in the deletion jumps past it to the handler.
        transaction.commit();
    } catch (const DbError &e) {
        showRefusal(e);
        return;
    }
    reloadList();
}

void TFrmWZ_PZWHWH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    if (KeyFromWithin(sender, grid()) && shift == Qt::NoModifier
        && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // Rows are neither left nor appended by the arrow keys.
        key = 0;
        return;
    }
    // Ctrl+Delete asks first. A No clears the key, a Yes lets it run on to the base class, which
    // gets the key unchanged.
    if (KeyFromWithin(sender, grid()) && key == Qt::Key_Delete && shift == Qt::ControlModifier
        && rows()->isEditable() && !AskYesNo(u"是否删除当前记录？"_s, u"确认"_s)) {
        key = 0;
        return;
    }
    DictionaryWindow::FormKeyDown(sender, key, shift);
}
