/*
 * Builds a dictionary window from its description and moves it between Browse, Add and Edit. Edits
 * gather in the row model until a save checks the rows, runs the statements in one transaction and
 * returns to Browse; deletions go to the database at once. m_mode is the state the handlers share:
 * it decides which buttons work, whether the rows can be edited, where the cursor lands after a
 * reload and what Enter does in the last column. Handlers that reload therefore do so before they
 * switch the mode back.
 */
#include "masterdata/DictionaryWindow.h"

#include "common/session/HandOff.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "common/text/TextRoutines.h"
#include "common/db/UnitDB.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "masterdata/CategoryDictionaries.h"
#include "printing/GridPrinter.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct ButtonDef
{
    DictionaryButton which;
    const char16_t *name;
    const char16_t *caption;
};

// The toolbar's order comes from the description, not from this table. Each button a description
// can list needs an entry here, because addButton uses the one it finds. The name is a default
// that buttonNames can replace.
const ButtonDef kButtons[] = {
    {DictionaryButton::Add, u"TBtnAdd", u"增加(&A)"},
    {DictionaryButton::Edit, u"TBtnEdit", u"修改(&E)"},
    {DictionaryButton::Delete, u"TBtnDelete", u"删除(&D)"},
    {DictionaryButton::Save, u"TBtnSave", u"保存(&S)"},
    {DictionaryButton::Cancel, u"TBtnCancel", u"取消(&C)"},
    {DictionaryButton::Locate, u"TBtnLocate", u"查找(&L)"},
    {DictionaryButton::Refresh, u"TBtnRefresh", u"刷新(&R)"},
    {DictionaryButton::Select, u"TBtnSelect", u"选项(&O)"},
    {DictionaryButton::Print, u"TBtnPrint", u"打印(&P)"},
    {DictionaryButton::Exit, u"TBtnExit", u"退出(&X)"},
    {DictionaryButton::Help, u"TBtnHelp", u"帮助(&H)"},
};

const QString kAsk = u"询问"_s;

} // namespace

QString dictionaryModeText(DictionaryMode mode)
{
    switch (mode) {
    case DictionaryMode::Add:
        return u"增加"_s;
    case DictionaryMode::Edit:
        return u"修改"_s;
    case DictionaryMode::Browse:
        break;
    }
    return u"浏览"_s;
}

DictionaryWindow::DictionaryWindow(DictionaryDescription description, QWidget *parent)
    : TfrmOperateModel(parent), m_desc(std::move(description))
{
    setObjectName(m_desc.formName);
    setWindowTitle(m_desc.caption);
    buildWindow();
}

void DictionaryWindow::buildWindow()
{
    QToolBar *bar = MakeTopToolBar(this, m_layout);

    // The grid has to exist before the toolbar is complete, since it adds its own navigator
    // buttons to the bar, after the described ones.
    m_grid = new DictionaryGrid(this);
    for (DictionaryButton which : std::as_const(m_desc.buttons))
        m_buttons.insert(which, addButton(bar, which));
    m_navigator = m_grid->addNavigator(bar);
    m_layout->addWidget(grid(), 1);

    m_grid->setColumns(m_desc.columns);
    // The column chooser records the columns as designed (FormCreate).
    if (m_desc.buttons.contains(DictionaryButton::Select))
        grid()->agent()->AgentCreate();
    grid()->setAlternateRowColours(m_desc.alternateColours);
    DictionaryRowModel *model = rows();
    // value() gives an empty text for an entry that is left out, so a check may list fewer than
    // three texts.
    for (const QList<QString> &check : std::as_const(m_desc.checkFields))
        model->setCheckField(check.value(0), check.value(1), check.value(2));
    for (auto it = m_desc.fieldWidths.cbegin(); it != m_desc.fieldWidths.cend(); ++it)
        model->setFieldWidth(it.key(), it.value());
    if (!m_desc.initialsField.isEmpty()) {
        // The hook hands the typed text back unchanged; its work is the side effect on the
        // initials of the same row.
        model->setTextHook(m_desc.initialsField, [this](int row, const QString &text) {
            typedInitials(row, text);
            return text;
        });
    }
}

QToolButton *DictionaryWindow::addButton(QToolBar *bar, DictionaryButton which)
{
    const ButtonDef *def = nullptr;
    for (const ButtonDef &d : kButtons) {
        if (d.which == which)
            def = &d;
    }
    const QString name = m_desc.buttonNames.value(which, QString::fromUtf16(def->name));
    QToolButton *b = MakeToolButton(bar, name, QString::fromUtf16(def->caption));
    // A click leaves the keyboard focus where it was, so a cell being edited doesn't lose it; the
    // save and cancel handlers end the editing themselves.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(55);
    QAction *action = bar->addWidget(b);
    // A widget in a QToolBar is shown or hidden through its action; hiding the button itself would
    // not do.
    action->setVisible(!m_desc.hiddenButtons.contains(which));
    auto connectTo = [this, b](void (DictionaryWindow::*handler)()) {
        connect(b, &QToolButton::clicked, this, handler);
    };
    switch (which) {
    case DictionaryButton::Add:
        connectTo(&DictionaryWindow::TBtnAddClick);
        break;
    case DictionaryButton::Edit:
        connectTo(&DictionaryWindow::TBtnEditClick);
        break;
    case DictionaryButton::Delete:
        connectTo(&DictionaryWindow::TBtnDeleteClick);
        break;
    case DictionaryButton::Save:
        connectTo(&DictionaryWindow::TBtnSaveClick);
        break;
    case DictionaryButton::Cancel:
        connectTo(&DictionaryWindow::TBtnCancelClick);
        break;
    case DictionaryButton::Locate:
        connectTo(&DictionaryWindow::TBtnLocateClick);
        break;
    case DictionaryButton::Refresh:
        connectTo(&DictionaryWindow::TBtnRefreshClick);
        break;
    case DictionaryButton::Select:
        connectTo(&DictionaryWindow::TBtnSelectClick);
        break;
    case DictionaryButton::Print:
        connectTo(&DictionaryWindow::TBtnPrintClick);
        break;
    case DictionaryButton::Exit:
        connectTo(&DictionaryWindow::TBtnExitClick);
        break;
    case DictionaryButton::Help:
        break;
    }
    return b;
}

// The panel is made on the first call, so a window that never asks for one has none. Index 1
// places it right after the layout's first item and moves the grid down.
QWidget *DictionaryWindow::topPanel()
{
    if (!m_topPanel) {
        m_topPanel = new QWidget(this);
        m_topPanel->setObjectName(u"Panel1"_s);
        m_layout->insertWidget(1, m_topPanel);
    }
    return m_topPanel;
}

// Runs inside the text hook. When the query fails, the row keeps its former initials and the typed
// name is still taken, as the hook returns the text in either case.
void DictionaryWindow::typedInitials(int row, const QString &name)
{
    try {
        const NameInitials initials = nameInitials(hisDb(), name.trimmed(), m_desc.initialsWidth);
        rows()->setValue(row, u"PYSM00"_s, initials.py);
        rows()->setValue(row, u"WBSM00"_s, initials.wb);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

// Tells the buttons that work while browsing from Save and Cancel, which work while editing. Help
// belongs to neither group, and switchMode passes over it before asking.
bool DictionaryWindow::browseButton(DictionaryButton which) const
{
    return which != DictionaryButton::Save && which != DictionaryButton::Cancel
        && which != DictionaryButton::Help;
}

// In Add or Edit, Save and Cancel become enabled and the other switched buttons disabled; Browse
// reverses this. Buttons in unswitchedButtons keep their state in every mode. categoryDeletion
// reads Save's enabled state to learn whether an edit is under way, so a change here affects it
// too.
void DictionaryWindow::switchMode(DictionaryMode mode)
{
    m_mode = mode;
    const bool browse = mode == DictionaryMode::Browse;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (m_desc.unswitchedButtons.contains(it.key()) || it.key() == DictionaryButton::Help)
            continue;
        it.value()->setEnabled(browseButton(it.key()) ? browse : !browse);
    }
    for (QToolButton *b : std::as_const(m_navigator))
        b->setEnabled(browse || !m_desc.navigatorSwitched);
    rows()->setEditable(!browse);
}

void DictionaryWindow::SetDictionaryMode(DictionaryMode mode)
{
    switchMode(mode);
    // Without a current row the index is negative; row 0 is used instead.
    const int row = std::max(0, currentRow());
    switch (mode) {
    case DictionaryMode::Browse:
        m_grid->toPosition(row, m_grid->firstShownPosition());
        break;
    case DictionaryMode::Add:
        m_grid->toPosition(row, m_grid->firstShownPosition());
        grid()->setFocus();
        break;
    // The cursor stays on the cell the user chose to edit.
    case DictionaryMode::Edit:
        break;
    }
    ShowStatusText(dictionaryModeText(mode));
}

void DictionaryWindow::FormShow()
{
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    // The mode is set before the first load because reloadList places the cursor by m_mode.
    SetDictionaryMode(DictionaryMode::Browse);
    TBtnRefreshClick();
}

// Reads the list anew, which drops every pending change, and then places the cursor by mode. After
// a failed load the model still has its former rows, and the steps below work on those.
void DictionaryWindow::reloadList()
{
    try {
        rows()->load(hisDb(), listStatement());
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    // The filter goes first, because the cursor rows below are taken from what the grid shows.
    grid()->clearFilter();
    m_filtered = false;
    if (m_mode == DictionaryMode::Add) {
        m_grid->toField(m_grid->lastShownRow(), {});
    } else if (m_mode == DictionaryMode::Edit) {
        for (int r = 0; r < rows()->rowCountOf(); ++r) {
            // The row is found by its key, since its index may differ after the new read. An empty
            // key matches nothing and leaves the cursor alone.
            if (!m_editKey.isEmpty() && rows()->value(r, m_desc.keyField) == m_editKey) {
                m_grid->toField(r, {});
                break;
            }
        }
        m_editKey.clear();
    } else if (rows()->rowCountOf() > 0) {
        m_grid->toPosition(m_grid->shownRows().value(0, 0), m_grid->firstShownPosition());
    }
}

void DictionaryWindow::TBtnRefreshClick()
{
    reloadList();
}

QHash<QString, QString> DictionaryWindow::newRowValues(const QString &code) const
{
    QHash<QString, QString> values = m_desc.newRowValues;
    // insert replaces an existing value, so the proposed code and the login department win over
    // defaults the description gives for the same fields.
    if (!m_desc.codeField.isEmpty())
        values.insert(m_desc.codeField, code);
    if (m_desc.owned)
        values.insert(u"BMBH00"_s, QString::number(session().DeptId));
    return values;
}

int DictionaryWindow::appendNewRow(const QString &code, const QString &field)
{
    const int row = m_grid->appendRow(newRowValues(code), field);
    grid()->setFocus();
    return row;
}

void DictionaryWindow::TBtnAddClick()
{
    if (!rows()->isOpen() || !canAdd())
        return;
    SetDictionaryMode(DictionaryMode::Add);
    // The proposal follows the last row shown, not the largest code: with 05, 09, 07 on screen it
    // continues from 07. When no row is shown, last is -1 and firstCode() is taken.
    const int last = m_grid->lastShownRow();
    const QString code = ProposeDictionaryCode(last < 0, rows()->value(last, m_desc.codeField),
                                               firstCode(), m_desc.codeWidth);
    appendNewRow(code, m_desc.firstInputField);
}

void DictionaryWindow::TBtnEditClick()
{
    SetDictionaryMode(DictionaryMode::Edit);
    // Kept for reloadList, which returns to this row when the list is read again in Edit mode.
    m_editKey = rows()->value(currentRow(), m_desc.keyField);
}

bool DictionaryWindow::ValidateDictionaryRows()
{
    // The leading :: is needed: inside the class the plain name means this method, which hides the
    // free function.
    const auto failure = ::ValidateDictionaryRows(*rows(), checkedRows(), m_desc.check);
    if (!failure)
        return true;
    m_grid->showFailure(*failure);
    return false;
}

bool DictionaryWindow::savePending()
{
    return SaveDictionaryRowsOrShow(hisDb(), *rows(), m_desc.statements);
}

// Looks at the last shown row and no other. A blank row is by definition a new one, so removing it
// leaves no deletion waiting for the database.
void DictionaryWindow::dropBlankLastRow()
{
    const int last = m_grid->lastShownRow();
    if (!m_desc.blankField.isEmpty() && isBlankRow(*rows(), last, m_desc.blankField))
        rows()->removeRowAt(last);
}

// Stores the pending changes and returns to Browse. If the check or the save fails, the mode and
// the changes stay, so the user can correct the row and save again.
void DictionaryWindow::TBtnSaveClick()
{
    // Text still in the cell editor has to reach the model before the rows are checked.
    m_grid->finishEditing();
    const int noted = currentRow();
    m_grid->toPosition(noted, m_grid->nextPosition(m_grid->firstShownPosition(), false));
    dropBlankLastRow();
    // Dropping the blank row may have shortened the list: with five rows and noted at 4, four rows
    // remain and the cursor goes to row 3.
    if (m_mode == DictionaryMode::Edit)
        m_grid->toField(std::min(noted, rows()->rowCountOf() - 1), {});
    if (!ValidateDictionaryRows())
        return;
    if (!savePending())
        return;
    // The reload comes before the switch to Browse, so that it still goes to the added or edited
    // row; in Browse it would go to the first one.
    if (m_desc.reloadAfterSave)
        reloadList();
    SetDictionaryMode(DictionaryMode::Browse);
}

void DictionaryWindow::TBtnCancelClick()
{
    // The editing must end before the undo; text put into the model afterwards would count as a
    // new change.
    m_grid->finishEditing();
    rows()->cancelUpdates();
    SetDictionaryMode(DictionaryMode::Browse);
}

void DictionaryWindow::TBtnLocateClick()
{
    // Stays set until reloadList clears the filter.
    m_filtered = true;
    grid()->filterByColumn();
}

void DictionaryWindow::TBtnSelectClick()
{
    grid()->chooseColumns(objectName());
}

void DictionaryWindow::TBtnPrintClick()
{
    PrintDictionaryGrid(*grid(), m_desc.printTitle, m_desc.printStretchRows);
}

void DictionaryWindow::TBtnExitClick()
{
    close();
}

void DictionaryWindow::TBtnDeleteClick()
{
    cachedDeletion();
}

// Deletes the current row at once through the model's own statements. Both the save and the undo
// after a failure cover every pending change of the model, not just this row.
void DictionaryWindow::cachedDeletion()
{
    const int row = currentRow();
    if (rows()->rowCountOf() == 0 || row < 0)
        return;
    if (!AskYesNo(u"真的要删除吗?"_s, kAsk))
        return;
    rows()->removeRowAt(row);
    try {
        SaveDictionaryRows(hisDb(), *rows(), m_desc.statements);
    } catch (const DbError &e) {
        // The row was not deleted: it shows again.
        rows()->cancelUpdates();
        ShowDictionaryError(QString::fromUtf16(kDeleteFailed), e);
    }
}

// Deletes with a direct statement, past the row model. False means no deletion was tried, so the
// caller can leave its list and pending changes as they are.
bool DeleteCategoryAtOnce(const QString &caption, const QString &owner,
                          const std::function<bool(SqlSession &)> &inUse,
                          const QString &directSql, const QString &key)
{
    if (!AskYesNo(u"您确定要删除吗？"_s, caption))
        return false;
    if (!mayDeleteCategory(owner)) {
        ShowWarning(QString::fromUtf16(kForeignCategoryMessage));
        return false;
    }
    SqlSession &db = hisDb();
    try {
        Transaction transaction(db);
        // The use check runs in the same transaction as the deletion. An empty inUse means there
        // is nothing to check. The rollback comes before the message, so no transaction stays open
        // while the dialog waits.
        if (inUse && inUse(db)) {
            transaction.rollback();
            ShowMsg(QString::fromUtf16(kCategoryInUseMessage), ~0u);
            return false;
        }
        db.exec(directSql, {key});
        transaction.commit();
        ShowInfo(u"删除成功!"_s);
    } catch (const DbError &e) {
        handOff().LastDbError = e.serverTextOrMessage();
        ShowMsg(u"删除出错!"_s, MsgWarning);
    }
    return true;
}

// Works in two ways. With Save enabled, an edit is under way and the model may hold unsaved
// changes, so the row is deleted by directSql and those changes are dropped, not stored. Otherwise
// the deletion goes through the model and its statements.
void DictionaryWindow::categoryDeletion(const std::function<bool(SqlSession &, int row)> &inUse,
                                        const QString &directSql)
{
    const int row = currentRow();
    if (!rows()->isOpen() || rows()->rowCountOf() == 0 || row < 0)
        return;
    // inUse is captured by reference, which holds because the lambda is not used after this method
    // returns.
    const auto rowInUse = [&inUse, row](SqlSession &db) { return inUse && inUse(db, row); };
    QToolButton *save = button(DictionaryButton::Save);
    // A description without a Save button gives null here and takes the second way.
    if (save && save->isEnabled()) {
        if (!DeleteCategoryAtOnce(windowTitle(), rows()->value(row, u"BMBH00"_s), rowInUse,
                                  directSql, rows()->value(row, m_desc.keyField)))
            return;
        // The list is read anew, which drops every pending change.
        rows()->close();
        reloadList();
        SetDictionaryMode(DictionaryMode::Browse);
        return;
    }
    if (!AskYesNo(u"您确定要删除吗？"_s, kAsk))
        return;
    if (!mayDeleteCategory(rows()->value(row, u"BMBH00"_s))) {
        ShowWarning(QString::fromUtf16(kForeignCategoryMessage));
        return;
    }
    SqlSession &db = hisDb();
    try {
        Transaction transaction(db);
        // This has to come before removeRowAt, after which the index no longer stands for the row
        // in question.
        if (rowInUse(db)) {
            transaction.rollback();
            ShowMsg(QString::fromUtf16(kCategoryInUseMessage), ~0u);
            return;
        }
        rows()->removeRowAt(row);
        rows()->applyUpdates(db, m_desc.statements);
        transaction.commit();
        rows()->commitUpdates();
        ShowMsg(u"删除成功！"_s, ~0u);
    } catch (const DbError &e) {
        ShowDictionaryError(QString::fromUtf16(kDeleteFailed), e);
    }
    // Reached after success and after a database error. In the latter case the new read drops the
    // waiting deletion, and the row shows again.
    reloadList();
    SetDictionaryMode(DictionaryMode::Browse);
}

// Stores the finished row and opens the next one, staying in Add mode without reading the list
// anew. A failed check or save appends nothing and leaves the row to be corrected.
void DictionaryWindow::saveAndAppend()
{
    if (m_desc.enterSelectsFirstBeforeSave)
        m_grid->toPosition(currentRow(), m_grid->firstShownPosition());
    if (!ValidateDictionaryRows())
        return;
    if (!savePending())
        return;
    // The next code continues from the current row, the one just completed, where TBtnAddClick
    // takes the last row shown.
    const QString code
        = cutToWidth(IncNumberText(rows()->value(currentRow(), m_desc.codeField)), m_desc.codeWidth);
    appendNewRow(code, m_desc.restartField);
}

// Moves Enter through the shown columns of a row. With positions 0, 1 and 2, Enter at 0 goes to 1;
// at 2 it saves and appends in Add mode, and in the other modes it returns to the restart column
// if enterRestarts is set.
void DictionaryWindow::DBGridEh1KeyDown(int &key, Qt::KeyboardModifiers)
{
    const int row = m_grid->takeEnter(key);
    if (row < 0)
        return;
    const int position = m_grid->currentPosition();
    if (position >= m_grid->lastShownPosition()) {
        if (m_mode == DictionaryMode::Add) {
            saveAndAppend();
            return;
        }
        if (!m_desc.enterRestarts)
            return;
        const int restart = FindGridColumn(*grid(), m_desc.restartField);
        // The restart column is used if it exists, is visible and isn't a read-only one to be
        // skipped; otherwise the search for the next usable position starts from it.
        const bool takes = restart >= 0 && grid()->isGridColumnVisible(restart)
            && !(m_desc.enterSkipsReadOnly && m_grid->isReadOnlyPosition(restart));
        m_grid->toPosition(row, takes ? restart : m_grid->nextPosition(restart, m_desc.enterSkipsReadOnly));
        return;
    }
    const int next = m_grid->nextPosition(position, m_desc.enterSkipsReadOnly);
    // A negative result means there is no further position, and the cursor stays.
    if (next >= 0)
        m_grid->toPosition(row, next);
}

// Yes closes the window without storing anything; saving is left to the save button. Browse mode
// closes without a question.
bool DictionaryWindow::FormCloseQuery()
{
    m_grid->finishEditing();
    if (m_mode == DictionaryMode::Browse)
        return true;
    return AskYesNo(QString::fromUtf16(kUnsavedQuestion), kAsk);
}

void DictionaryWindow::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    // A key of 0 marks it as already handled.
    if (key == 0)
        return;
    const bool inGrid = KeyFromWithin(sender, grid());
    // Tab is dealt with before the inGrid test, so it also navigates when the focus is outside the
    // grid.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (m_desc.tabNavigates)
            GridTabNavigate(this, *grid(), key,
                            key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        return;
    }
    if (!inGrid)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        DBGridEh1KeyDown(key, shift);
        return;
    }
    // Clearing the key tells later handlers that the grid has used it.
    if (m_grid->rowKey(key, shift))
        key = 0;
}
