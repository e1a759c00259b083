/*
 * Wraps a data grid and its row model for editing small dictionaries: cell editors, cursor moves
 * by row and field, and keys that add or remove rows. Two row numberings are in play: callers pass
 * rows of the DictionaryRowModel, the grid numbers the rows it shows, and gridModel converts
 * between them. Rows added by keys start pristine, and currentChanged removes such a row when the
 * cursor leaves it untouched. m_dropping keeps the cursor moves caused by a removal from starting
 * another one.
 */
#include "masterdata/DictionaryGrid.h"

#include "common/messages/Messages.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

WzGridColumn EditColumn(const QString &field, const QString &caption, int width)
{
    WzGridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    return c;
}

WzGridColumn HiddenField(const QString &field)
{
    WzGridColumn c = EditColumn(field, field, 60);
    c.visible = false;
    return c;
}

DictionaryGridDelegate::DictionaryGridDelegate(DictionaryRowModel *rows, QObject *parent)
    : PendingEditDelegate(parent), m_rows(rows)
{
}

// The index belongs to the grid's model, so the column is carried over by field name to find its
// width and type in the row model. A field the row model lacks leaves the editor as it is, and a
// width of 0 sets no limit.
void DictionaryGridDelegate::prepareEditor(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    const QString field
        = index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString();
    const int column = m_rows->fieldColumn(field);
    if (column < 0)
        return;
    if (const int width = m_rows->fieldWidth(field); width > 0)
        edit->setMaxLength(width);
    const QMetaType type(
        m_rows->headerData(column, Qt::Horizontal, GridRole::FieldType).toInt());
    if (isNumberType(type))
        acceptDecimalsOnly(edit);
}

DictionaryGrid::DictionaryGrid(QWidget *parent) : QObject(parent)
{
    m_rows = new DictionaryRowModel(this);
    m_grid = new WzDataGrid(parent);
    m_grid->setObjectName(u"DBGridEh1"_s);
    m_grid->setSourceModel(m_rows);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    m_delegate = new DictionaryGridDelegate(m_rows, this);
    m_grid->setItemDelegate(m_delegate);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DictionaryGrid::currentChanged);
}

// The signal is connected again because the selection model may be a new one; the unique
// connection avoids a double call when it is not.
void DictionaryGrid::setColumns(const QList<WzGridColumn> &columns)
{
    m_grid->setColumns(columns);
    QSet<QString> readOnly;
    for (const WzGridColumn &c : columns) {
        if (c.readOnly)
            readOnly << c.fieldName.toUpper();
    }
    m_rows->setReadOnlyFields(readOnly);
    // The grid's own model was made anew with the columns.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DictionaryGrid::currentChanged, Qt::UniqueConnection);
}

int DictionaryGrid::currentRow() const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? m_grid->gridModel()->sourceRow(index.row()) : -1;
}

QList<int> DictionaryGrid::shownRows() const
{
    QList<int> rows;
    const int count = m_grid->gridModel()->rowCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows << m_grid->gridModel()->sourceRow(r);
    return rows;
}

int DictionaryGrid::lastShownRow() const
{
    const int count = m_grid->gridModel()->rowCount();
    return count > 0 ? m_grid->gridModel()->sourceRow(count - 1) : -1;
}

// A negative position keeps the current column, or takes column 0 when no cell is current.
void DictionaryGrid::toPosition(int row, int position)
{
    const int shown = m_grid->gridModel()->rowOfSourceRow(row);
    if (row < 0 || row >= m_rows->rowCountOf() || shown < 0)
        return;
    const int column = position >= 0 ? m_grid->logicalColumn(position)
                                     : std::max(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_grid->gridModel()->index(shown, column));
}

void DictionaryGrid::toField(int row, const QString &field)
{
    toPosition(row, field.isEmpty() ? -1 : FindGridColumn(*m_grid, field));
}

QString DictionaryGrid::fieldAt(int position) const
{
    return m_grid->columnFieldName(position).toUpper();
}

QString DictionaryGrid::currentField() const
{
    return fieldAt(m_grid->selectedGridColumn());
}

int DictionaryGrid::currentPosition() const
{
    return m_grid->selectedGridColumn();
}

int DictionaryGrid::firstShownPosition() const
{
    return nextPosition(-1, false);
}

int DictionaryGrid::lastShownPosition() const
{
    for (int p = m_grid->gridColumnCount() - 1; p >= 0; --p) {
        if (m_grid->isGridColumnVisible(p))
            return p;
    }
    return -1;
}

bool DictionaryGrid::isReadOnlyPosition(int position) const
{
    return m_grid->gridColumn(position).readOnly;
}

// With four columns that are shown, hidden, read-only and shown, nextPosition(0, false) gives 2
// and nextPosition(0, true) gives 3. Starting from -1 includes the first column.
int DictionaryGrid::nextPosition(int from, bool skipReadOnly) const
{
    for (int p = from + 1; p < m_grid->gridColumnCount(); ++p) {
        if (m_grid->isGridColumnVisible(p) && !(skipReadOnly && isReadOnlyPosition(p)))
            return p;
    }
    return -1;
}

void DictionaryGrid::finishEditing()
{
    m_delegate->commitPendingEdit();
}

// A result of -1 has two meanings: the key was not Enter, or it was and no row is current. key
// tells them apart, being 0 in the second case.
int DictionaryGrid::takeEnter(int &key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return -1;
    key = 0;
    finishEditing();
    return currentRow();
}

void DictionaryGrid::showFailure(const DictionaryRowFailure &failure)
{
    ShowWarning(failure.message);
    m_grid->setFocus();
    toField(failure.row, failure.field);
}

QHash<QString, QString> DictionaryGrid::defaults() const
{
    QHash<QString, QString> values;
    if (newRecord)
        newRecord(values);
    return values;
}

int DictionaryGrid::appendRow(const QHash<QString, QString> &values, const QString &field)
{
    // The given values win over the defaults, but only under the same key: names are matched here
    // by exact letter case and put in upper case later, in insertRowAt.
    QHash<QString, QString> all = defaults();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        all.insert(it.key(), it.value());
    const int row = m_rows->appendRow(all);
    toField(row, field);
    return row;
}

bool DictionaryGrid::rowKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_rows->isEditable() || !m_rows->isOpen())
        return false;
    const int row = currentRow();
    if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        if (row < 0)
            return true;
        finishEditing();
        // The place in the grid is kept because the removal shifts the model's rows. Removing
        // shown row 3 of four leaves a count of 3, so min(3, 2) puts the cursor on row 2.
        const int shown = m_grid->currentIndex().row();
        const int position = currentPosition();
        // Removing the row moves the cursor, and currentChanged must not take that for leaving a
        // pristine row.
        m_dropping = true;
        m_rows->removeRowAt(row);
        m_dropping = false;
        // The cursor on the row that took its place, or on the new last row.
        if (const int count = m_grid->gridModel()->rowCount(); count > 0)
            toPosition(m_grid->gridModel()->sourceRow(std::min(shown, count - 1)), position);
        return true;
    }
    if (!m_appendKeys || modifiers != Qt::NoModifier)
        return false;
    if (key == Qt::Key_Down) {
        const int last = lastShownRow();
        // Above the last row, Down stays a plain cursor move of the grid; with no current row it
        // goes on to add one.
        if (row >= 0 && row != last)
            return false;
        // Posted before the pristine test, since a changed value clears that mark.
        finishEditing();
        // An untouched new row already waits at the end.
        if (last >= 0 && m_rows->row(last).pristine)
            return true;
        const int position = currentPosition();
        const int added = m_rows->appendRow(defaults(), true);
        toPosition(added, position);
        return true;
    }
    if (key == Qt::Key_Insert) {
        finishEditing();
        const int position = currentPosition();
        // Without a current row the new row goes to the top.
        const int added = m_rows->insertRowAt(std::max(0, row), defaults(), true);
        toPosition(added, position);
        return true;
    }
    return false;
}

void DictionaryGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (m_dropping || !previous.isValid() || current.row() == previous.row())
        return;
    const int left = m_grid->gridModel()->sourceRow(previous.row());
    if (left < 0 || left >= m_rows->rowCountOf() || !m_rows->row(left).pristine)
        return;
    // Leaving an untouched row that the grid's keys added: it goes again. The cursor
    // is moved after the row has gone, to the row it was going to.
    const int target = m_grid->gridModel()->sourceRow(current.row());
    const int position = currentPosition();
    // Stays set until the queued call has run, so that cursor moves in between do not queue a
    // second removal.
    m_dropping = true;
    // Queued, because the grid is still handling the cursor change when this slot runs. The row is
    // therefore checked again inside: it may have been filled in or removed meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, left, target, position] {
            if (left < m_rows->rowCountOf() && m_rows->row(left).pristine) {
                m_rows->removeRowAt(left);
                // The removal shifts later rows up: with left 1 and target 5 the cursor goes to 4,
                // with left 4 and target 2 it goes to 2.
                toPosition(target > left ? target - 1 : target, position);
            }
            m_dropping = false;
        },
        Qt::QueuedConnection);
}

QList<QToolButton *> DictionaryGrid::addNavigator(QToolBar *bar)
{
    AddListNavigator(bar, m_grid, [this](int shown) {
        toPosition(m_grid->gridModel()->sourceRow(shown), currentPosition());
    });
    QList<QToolButton *> buttons;
    for (const QString &name : {u"NavFirst"_s, u"NavPrior"_s, u"NavNext"_s, u"NavLast"_s}) {
        if (auto *b = bar->findChild<QToolButton *>(name)) {
            // A click on a button then leaves the focus where it was, for instance in the grid.
            b->setFocusPolicy(Qt::NoFocus);
            buttons << b;
        }
    }
    return buttons;
}
