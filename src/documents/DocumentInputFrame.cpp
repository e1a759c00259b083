/*
 * Runs what the entry windows have in common: the tool bar, the edit state, the line grid, the
 * lookups laid over its cells, the keys and the start of a save. setGrid or addLineGrid has to
 * come before the cell, lookup and save calls, which use the grid and lines unchecked. An open
 * lookup is held in m_openLookup and m_lookupRow until leaveLookup closes it, whether by Enter,
 * lost focus, cancel or save. Event filters are installed on the window, so filterEvent sees only
 * what the window passes on to it.
 */
#include "documents/DocumentInputFrame.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LineListModel.h"
#include "components/LookupRules.h"
#include "components/PendingEditDelegate.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlowWidgets.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

DocumentInputFrame::DocumentInputFrame(QWidget *window) : QObject(window), m_window(window) { }

// ---- the tool bar ----------------------------------------------------------------------

QVBoxLayout *DocumentInputFrame::addToolBar(std::initializer_list<Tool> tools, ButtonFocus focus)
{
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_toolBar = MakeWindowToolBar(m_window);
    for (const Tool &t : tools) {
        QToolButton *b
            = MakeToolButton(m_toolBar, QString::fromUtf16(t.name), QString::fromUtf16(t.caption));
        if (focus == ButtonFocus::None) {
            // The buttons leave the focus where the user works.
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumWidth(64);
        }
        // A tool may come without a handler; its button then does nothing until the window
        // connects it through button().
        if (t.click)
            connect(b, &QToolButton::clicked, m_window, t.click);
        m_toolBar->addWidget(b)->setVisible(t.visible);
    }
    layout->addWidget(m_toolBar);
    return layout;
}

QToolButton *DocumentInputFrame::button(const QString &name) const
{
    // Null means there is no tool bar yet or no button of that name.
    return m_toolBar ? m_toolBar->findChild<QToolButton *>(name) : nullptr;
}

void DocumentInputFrame::addLineNavigator()
{
    // The navigator keeps the grid pointer it is given here, so the grid must be set first. Moving
    // to another line keeps the current column.
    AddListNavigator(m_toolBar, m_grid, [this](int row) { toCell(row, currentField()); });
}

// ---- the edit state --------------------------------------------------------------------

void DocumentInputFrame::setStateButtons(const QStringList &browseEnabled,
                                         const QStringList &browseShown,
                                         const QStringList &editEnabled,
                                         const QList<QWidget *> &moreEditEnabled)
{
    // The names in browseEnabled and editEnabled must belong to buttons already on the bar:
    // button() gives null for others, and setState uses these entries without a test.
    StateWidgets w;
    for (const QString &name : browseEnabled)
        w.browseEnabled << button(name);
    for (const QString &name : browseShown)
        w.browseShown << button(name);
    for (const QString &name : editEnabled)
        w.editEnabled << button(name);
    w.editEnabled << moreEditEnabled;
    m_stateWidgets = std::move(w);
}

void DocumentInputFrame::setState(State state)
{
    m_state = state;
    // Add and Modify are treated alike here: whatever is not Browse counts as editing.
    const bool browse = state == State::Browse;
    for (QWidget *w : std::as_const(m_stateWidgets.browseEnabled))
        w->setEnabled(browse);
    // A button on a tool bar shows and hides through its action.
    if (m_toolBar) {
        for (QAction *a : m_toolBar->actions()) {
            if (m_stateWidgets.browseShown.contains(m_toolBar->widgetForAction(a)))
                a->setVisible(browse);
        }
    }
    // This loop runs after the one for browseEnabled, so a widget in both lists ends up enabled
    // only while editing.
    for (QWidget *w : std::as_const(m_stateWidgets.editEnabled))
        w->setEnabled(!browse);
    if (m_lines)
        m_lines->setEditable(!browse);
}

// ---- the document shown ----------------------------------------------------------------

bool DocumentInputFrame::closeQuery(const QString &question) const
{
    // The question is asked only when clean is false; otherwise the window may close at once.
    return clean || AskYesNo(question, u"询问"_s);
}

bool DocumentInputFrame::step(const std::function<QList<qint64>()> &openIds, int step)
{
    QToolButton *previous = button(u"TBtnSYD"_s);
    QToolButton *next = button(u"TBtnXYD"_s);
    std::optional<qint64> target;
    try {
        // The open documents are read anew for each step, so the neighbour is found among those
        // open now.
        target = StepDocument(openIds(), docId, step);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    // No target means there is no document in that direction: its button goes grey and docId stays
    // as it was.
    if (!target) {
        (step < 0 ? previous : next)->setEnabled(false);
        return false;
    }
    // Both buttons come back after a successful step, even if it reached the last document; only
    // the next press finds that out and disables its button.
    previous->setEnabled(true);
    next->setEnabled(true);
    docId = QString::number(*target);
    return true;
}

void DocumentInputFrame::setStepping(std::function<QList<qint64>()> openIds,
                                     std::function<void()> refresh)
{
    m_openIds = std::move(openIds);
    m_refresh = std::move(refresh);
}

void DocumentInputFrame::stepDocument(int to)
{
    // The window is refreshed only when docId has changed. setStepping must have been called
    // before, since calling an empty std::function throws.
    if (step(m_openIds, to))
        m_refresh();
}

// ---- the line grid ---------------------------------------------------------------------

void DocumentInputFrame::setGrid(WzDataGrid *grid, LineRows *lines, PendingEditDelegate *delegate)
{
    m_grid = grid;
    m_lines = lines;
    m_delegate = delegate;
}

WzDataGrid *DocumentInputFrame::addLineGrid(QVBoxLayout *layout, const QList<WzGridColumn> &columns,
                                            LineRows *lines, PendingEditDelegate *delegate,
                                            const QString &areaName)
{
    m_gridArea = new QWidget(m_window);
    if (!areaName.isEmpty())
        m_gridArea->setObjectName(areaName);
    auto *gridLayout = new QVBoxLayout(m_gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new WzDataGrid(m_gridArea);
    grid->setObjectName(u"DBGridEh1"_s);
    grid->setColumns(columns);
    grid->setSourceModel(lines);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed);
    // A view does not take ownership of its delegate, so the delegate has to be kept alive
    // elsewhere.
    grid->setItemDelegate(delegate);
    gridLayout->addWidget(grid);
    layout->addWidget(m_gridArea, 1);
    // The new grid is registered here, so the window need not call setGrid as well.
    setGrid(grid, lines, delegate);
    return grid;
}

int DocumentInputFrame::currentRow() const
{
    return CurrentGridRow(*m_grid);
}

int DocumentInputFrame::rowOrFirst() const
{
    // Without a current row, or with no lines at all, this is 0; in an empty grid that row does
    // not exist.
    return std::max(0, currentRow());
}

QString DocumentInputFrame::currentField() const
{
    return m_grid->columnFieldName(m_grid->selectedGridColumn());
}

void DocumentInputFrame::toCell(int row, const QString &field)
{
    MoveToCell(*m_grid, row, field);
}

bool DocumentInputFrame::toNextColumn(const std::function<bool(const QString &field)> &typed)
{
    // The search runs to the right of the current column and does not wrap. From column 1, with 2
    // hidden and 3 refused by typed, it stops at 4. When nothing is left the selection stays put,
    // and false leaves the next move to the caller.
    for (int next = m_grid->selectedGridColumn() + 1; next < m_grid->gridColumnCount(); ++next) {
        if (!m_grid->isGridColumnVisible(next) || !typed(m_grid->columnFieldName(next)))
            continue;
        m_grid->setSelectedGridColumn(next);
        return true;
    }
    return false;
}

// ---- lookups over a cell ---------------------------------------------------------------

TInputEditBDE *DocumentInputFrame::addCellLookup(QWidget *gridArea, const QString &name, int width,
                                                 int inputField)
{
    auto *edit = new TInputEditBDE(gridArea);
    edit->setObjectName(name);
    edit->setDataBaseName(u"HIS_DB"_s);
    edit->setDispWinWidth(width);
    edit->setInputFieldIndex(TSRMValue(inputField));
    edit->installEventFilter(m_window);
    // lookupOpen takes a visible lookup for an open one, so each starts hidden.
    edit->hide();
    m_cellLookups << edit;
    return edit;
}

void DocumentInputFrame::openNameLookup(TInputEditBDE *lookup, const TQueryOption &option,
                                        const QString &text)
{
    m_openLookup = lookup;
    m_lookupRow = currentRow();
    // The copy is taken before the lookup opens, so that leaveLookup can put the line back as it
    // was.
    m_lineBefore = m_lines->lineCopy(m_lookupRow);
    m_restore = true;
    OpenNameLookup(lookup, option, *m_grid, text);
}

void DocumentInputFrame::openCellLookup(TInputEditBDE *lookup)
{
    m_openLookup = lookup;
    m_lookupRow = currentRow();
    // No copy of the line is taken here, so leaveLookup must not restore one: m_lineBefore may
    // hold a line from an earlier name lookup.
    m_restore = false;
    ShowEditorOverCell(lookup, *m_grid, QString());
}

bool DocumentInputFrame::lookupOpen() const
{
    return std::any_of(m_cellLookups.begin(), m_cellLookups.end(),
                       [](TInputEditBDE *l) { return l->isVisible(); });
}

void DocumentInputFrame::leaveLookup(bool byEnter)
{
    // Hiding the lookup can take the focus from it, and that FocusOut leads back here through
    // filterEvent; m_leaving stops the second run. A negative row means the lookup has been left
    // already.
    if (m_leaving || m_lookupRow < 0 || !m_openLookup)
        return;
    m_leaving = true;
    TInputEditBDE *lookup = m_openLookup;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    // Without a pick the line stays as it was before the lookup opened.
    if (m_restore)
        m_lines->restoreLine(row, m_lineBefore);
    // The line is restored first, so what m_lookupLeft writes stays. It runs before the lookup is
    // cleared, while the text and results can still be read.
    if (m_lookupLeft)
        m_lookupLeft(lookup, row, byEnter);
    lookup->hide();
    lookup->clear();
    lookup->clearResultList();
    if (!byEnter && lookupLeftToGrid)
        m_grid->setFocus();
    m_leaving = false;
}

// ---- keys ------------------------------------------------------------------------------

bool DocumentInputFrame::cellLookupKey(QObject *sender, int &key)
{
    auto *lookup = qobject_cast<TInputEditBDE *>(sender);
    if (!lookup || !m_cellLookups.contains(lookup))
        return false;
    if (CellLookupKeyDown(lookup, m_grid, key, [this](bool byEnter) { leaveLookup(byEnter); }))
        key = 0;
    // True says that the key came from a cell lookup, whether or not it was used; a key of 0 says
    // it was used.
    return true;
}

void DocumentInputFrame::tabKey(int &key, Qt::KeyboardModifiers shift)
{
    GridTabNavigate(m_window, *m_grid, key,
                    key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
}

LineGridKey DocumentInputFrame::gridKey(QObject *sender, int &key, Qt::KeyboardModifiers shift,
                                        const QString &nameField,
                                        const std::function<void()> &enter)
{
    return LineGridKeyDown(sender, *m_grid, *m_lines, *m_delegate, key, shift, nameField, enter);
}

void DocumentInputFrame::onLeave(TInputEditBDE *lookup, std::function<void()> left)
{
    lookup->installEventFilter(m_window);
    // The first entry for a lookup wins: filterEvent stops after it, so registering the same
    // lookup twice leaves the second handler unused.
    m_leaves.append({lookup, std::move(left)});
}

bool DocumentInputFrame::filterEvent(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        // Characters typed into the grid itself (not into a cell's editor).
        if (const auto c = TypedCharacter(static_cast<QKeyEvent *>(event)))
            return m_typed && m_typed(*c);
    }
    if (event->type() != QEvent::FocusOut)
        return false;
    for (TInputEditBDE *l : std::as_const(m_cellLookups)) {
        // Losing the focus is not enough: focusLeaves decides whether it really leaves the lookup.
        // The event itself is not held back, so the widget still handles its own FocusOut.
        if (watched == l && l->isVisible() && l->focusLeaves(event)) {
            leaveLookup(false);
            return false;
        }
    }
    for (const auto &[lookup, left] : std::as_const(m_leaves)) {
        if (watched == lookup && lookup->focusLeaves(event)) {
            left();
            return false;
        }
    }
    return false;
}

void DocumentInputFrame::beginCancel()
{
    // A cancelled new document leaves no id behind, while a modified one keeps its id so that it
    // can be shown again.
    if (m_state == State::Add)
        docId.clear();
    if (lookupOpen())
        leaveLookup(false);
}

// ---- saving ----------------------------------------------------------------------------

bool DocumentInputFrame::showProblem(const QString &message, QWidget *control, int row,
                                     const QString &field)
{
    // The message comes before the focus is set. An empty message only moves the focus, and a
    // control takes precedence over a grid cell. The result is false throughout, so a check can
    // end with return showProblem(...).
    if (!message.isEmpty())
        ShowWarning(message);
    if (control)
        control->setFocus();
    else if (row >= 0)
        toCell(row, field);
    return false;
}

bool DocumentInputFrame::beginSave(const QString &nameField, bool trimName)
{
    if (!editing())
        return false;
    // A click on a button that takes no focus leaves the cell editor open, so its text is
    // committed here before the lines are read. An open lookup is closed next for the same reason,
    // which can restore its line.
    m_delegate->commitPendingEdit();
    if (lookupOpen())
        leaveLookup(false);
    // The place is noted now because removing a line can move the current cell.
    const int rowBefore = currentRow();
    const QString fieldBefore = currentField();
    const int last = m_lines->lineCount() - 1;
    if (last < 0)
        return true;
    QString name;
    // nameField has to be a column of the lines: if none matches, name stays empty and the last
    // line counts as blank.
    for (int c = 0; c < m_lines->columnCount(); ++c) {
        if (m_lines->headerData(c, Qt::Horizontal, GridRole::FieldName).toString() == nameField) {
            name = m_lines->data(m_lines->index(last, c), Qt::EditRole).toString();
            break;
        }
    }
    // With trimName a name of blanks alone counts as empty; without it, such a line is kept. Only
    // the last line is examined, so blank lines higher up stay for the window's own checks.
    if (!(trimName ? name.trimmed() : name).isEmpty())
        return true;
    m_lines->removeLine(last);
    // With four lines and the cursor on row 3, removing the last leaves rows 0 to 2, and the clamp
    // puts the cursor on 2. The count is tested first because clamp needs an upper bound that is
    // not below 0.
    if (m_state == State::Modify && m_lines->lineCount() > 0)
        toCell(std::clamp(rowBefore, 0, m_lines->lineCount() - 1), fieldBefore);
    return true;
}
