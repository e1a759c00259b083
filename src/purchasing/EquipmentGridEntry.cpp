/*
 * Turns keys and focus changes around an equipment grid into cell moves, new rows and lookups laid
 * over cells. Special keys come in through keyDown, while typed characters and focus losses come
 * through the event filter. A character in a lookup column goes from typed to open, and Enter or a
 * lost focus ends the lookup in leave, which hands the row to its take function. m_open is the
 * index of the open lookup in m_lookups, -1 for none, and m_openRow is the row its pick belongs
 * to. finishEditing has to run before setEditing(false) if an open pick is to be kept.
 */
#include "purchasing/EquipmentGridEntry.h"

#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/UnitRootModel.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "purchasing/EquipmentGridDelegate.h"
#include "purchasing/EquipmentRowModel.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

EquipmentGridEntry::EquipmentGridEntry(QWidget *window, WzDataGrid *grid, EquipmentRowModel *rows,
                                       QObject *parent)
    : QObject(parent), m_window(window), m_grid(grid), m_rows(rows),
      m_delegate(new EquipmentGridDelegate(this))
{
    m_grid->setItemDelegate(m_delegate);
    m_grid->installEventFilter(this);
}

void EquipmentGridEntry::addLookup(const CellLookup &lookup)
{
    m_lookups << lookup;
    // The filter on the edit is what lets eventFilter see its FocusOut.
    lookup.edit->installEventFilter(this);
    lookup.edit->hide();
}

void EquipmentGridEntry::setKeyFilter(std::function<bool(const QString &, QChar)> filter)
{
    m_delegate->setKeyFilter(std::move(filter));
}

void EquipmentGridEntry::setEditing(bool on)
{
    m_editing = on;
    // This way of closing runs no take, so the pick of an open lookup is not copied into the row.
    if (!on && m_open >= 0) {
        m_lookups[m_open].edit->hide();
        m_open = -1;
    }
    m_rows->setEditable(on);
    // Browsing shows whole rows on the button face; editing works on cells on the
    // window colour.
    m_grid->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                    : QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(on ? QAbstractItemView::SingleSelection
                                : QAbstractItemView::ExtendedSelection);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base
                                                                      : QPalette::Button));
    m_grid->setPalette(palette);
}

int EquipmentGridEntry::lookupOf(QObject *object) const
{
    for (int i = 0; i < m_lookups.size(); ++i) {
        if (m_lookups[i].edit == object)
            return i;
    }
    return -1;
}

TInputEditBDE *EquipmentGridEntry::openLookup() const
{
    return m_open >= 0 ? m_lookups[m_open].edit : nullptr;
}

EquipmentGridEntry::KeyUse EquipmentGridEntry::keyDown(QObject *sender, int key,
                                                       Qt::KeyboardModifiers modifiers)
{
    // Lookups lie beside the grid, not inside it, so their keys are handled before the test for
    // keys from within the grid.
    if (const int lookup = lookupOf(sender); lookup >= 0) {
        TInputEditBDE *edit = m_lookups[lookup].edit;
        if (!m_editing)
            return KeyUse::Ignored;
        if (edit->popupBusy())
            return KeyUse::PassedOn; // the keys belong to its pop-up
        if (lookupEnterKey(key)) {
            leave(true);
            // The edit still takes its Enter: the one its pop-up posts after a pick
            // must reach it, or it would deliver it again before the next key.
            return KeyUse::PassedOn;
        }
        if (key == Qt::Key_Escape) {
            // Leaving a lookup by Escape changes nothing of the row.
            edit->dismiss();
            // Cleared before the grid takes the focus: a FocusOut caused by that no longer matches
            // m_open in eventFilter, so leave does not copy the pick after all.
            m_open = -1;
            m_grid->setFocus();
            return KeyUse::Consumed;
        }
        return KeyUse::Ignored;
    }

    if (!KeyFromWithin(sender, m_grid))
        return KeyUse::Ignored;
    // Handled ahead of the m_editing test because Tab also works while browsing. The pending text
    // is committed before the move, and Backtab is passed on with Shift set whatever modifiers
    // came with it.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        m_delegate->commitPendingEdit();
        m_grid->setFocus();
        int k = key;
        GridTabNavigate(m_window, *m_grid, k,
                        key == Qt::Key_Backtab ? modifiers | Qt::ShiftModifier : modifiers);
        return KeyUse::Consumed;
    }
    if (!m_editing)
        return KeyUse::Ignored;
    if (lookupEnterKey(key)) {
        m_delegate->commitPendingEdit();
        m_grid->setFocus();
        enterStep();
        return KeyUse::Consumed;
    }
    // The keys below count only on the grid itself; pressed inside a cell's editor they stay with
    // the editor.
    if (sender != m_grid)
        return KeyUse::Ignored;
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier)
        return KeyUse::Consumed; // rows are added at the end only
    if (key == Qt::Key_Delete && modifiers.testFlag(Qt::ControlModifier)) {
        const int row = currentRow();
        if (row >= 0) {
            // The cursor keeps its row number or goes to the new last row: with 5 rows, removing
            // row 4 gives min(4, 3) = 3. Once the last remaining row is gone there is no cell to
            // go to.
            m_rows->removeRow(row);
            if (m_rows->count() > 0)
                toCell(std::min(row, m_rows->count() - 1), currentField());
        }
        return KeyUse::Consumed;
    }
    // In an empty grid both sides are -1, so Down starts a first row there too. The key is used up
    // even when the row check refuses.
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier && currentRow() == m_rows->count() - 1) {
        startNextRow();
        return KeyUse::Consumed;
    }
    return KeyUse::Ignored;
}

bool EquipmentGridEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        // Characters typed into the grid itself (not into a cell's editor).
        const std::optional<QChar> c = TypedCharacter(static_cast<QKeyEvent *>(event));
        return c && typed(*c);
    }
    // lookupOf gives -1 for an object that is no lookup, which equals m_open while none is open;
    // the test for m_open >= 0 rules that out before the cast below.
    if (event->type() == QEvent::FocusOut && lookupOf(watched) == m_open && m_open >= 0) {
        // Leaving a lookup by mouse or by the focus moving on takes its pick as Enter
        // does; the focus going to the lookup's own pop-up is not leaving it.
        auto *edit = static_cast<TInputEditBDE *>(watched);
        if (edit->focusLeaves(event) && edit->isVisible())
            leave(false);
    }
    return false;
}

// True means the character was used up or refused, and eventFilter then keeps it from the grid;
// false lets the grid go on with it.
bool EquipmentGridEntry::typed(QChar c)
{
    if (!m_editing)
        return false;
    if (m_rows->count() == 0) {
        if (!m_blankStarts)
            return false;
        // The new row gets a current cell, at position 0 if the selected position is negative,
        // because the code below needs a valid current index.
        const int row = m_rows->appendRow();
        m_grid->setCurrentIndex(
            m_grid->gridModel()->index(row, m_grid->logicalColumn(std::max(0, m_grid->selectedGridColumn()))));
    }
    if (!m_grid->currentIndex().isValid())
        return false;
    const QString field = currentField();
    for (int i = 0; i < m_lookups.size(); ++i) {
        if (m_lookups[i].field != field)
            continue;
        // A blank opens the lookup without text, while a digit or letter becomes its first text:
        // "a" opens it holding "a". Another character, such as "-", opens nothing but is still
        // used up.
        if (c == u' ' || c.isDigit() || isAsciiLetter(c))
            open(i, c == u' ' ? QString() : QString(c));
        return true; // the column itself takes no typing
    }
    return !m_delegate->accepts(field, c);
}

void EquipmentGridEntry::enterStep()
{
    if (m_rows->count() == 0) {
        if (m_blankStarts)
            startNextRow();
        return;
    }
    // Without m_next, or when it answers with an empty text, the row ends here. The next row is
    // appended at the end, whichever row the cursor was on.
    const QString next = m_next ? m_next(currentField()) : QString();
    if (!next.isEmpty()) {
        toField(next);
        return;
    }
    startNextRow();
}

bool EquipmentGridEntry::startNextRow()
{
    // The check runs before the append, so a refusal adds no row. Without a check, rows are added
    // freely.
    if (m_check && !m_check())
        return false;
    const int row = m_rows->appendRow();
    toCell(row, m_firstField);
    return true;
}

void EquipmentGridEntry::toField(const QString &field)
{
    // A field that has no column leaves the selection alone and only moves the focus.
    const int position = FindGridColumn(*m_grid, field);
    if (position >= 0)
        m_grid->setSelectedGridColumn(position);
    m_grid->setFocus();
}

void EquipmentGridEntry::toCell(int row, const QString &field)
{
    if (row >= 0 && row < m_rows->count()) {
        // A field that has no column falls back to position 0. logicalColumn turns the grid
        // position into the column that the index is made with.
        const int position = std::max(0, FindGridColumn(*m_grid, field));
        m_grid->setCurrentIndex(m_grid->gridModel()->index(row, m_grid->logicalColumn(position)));
    }
    toField(field);
}

QString EquipmentGridEntry::currentField() const
{
    return m_grid->columnFieldName(m_grid->selectedGridColumn());
}

int EquipmentGridEntry::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void EquipmentGridEntry::finishEditing()
{
    m_delegate->commitPendingEdit();
    // The cursor is not moved here. If take refuses, the lookup is still open afterwards, and
    // openLookup shows it.
    if (m_open >= 0)
        leave(false);
}

void EquipmentGridEntry::open(int lookup, const QString &text)
{
    TInputEditBDE *edit = m_lookups[lookup].edit;
    m_open = lookup;
    // The row is kept because the current cell may already be another one when the lookup is left
    // by a mouse click.
    m_openRow = currentRow();
    // An earlier pick is cleared first, or it could be taken for this row.
    edit->clearResultList();
    edit->clear();
    edit->applyUserOptions();
    ShowEditorOverCell(edit, *m_grid, text);
    edit->raise();
}

void EquipmentGridEntry::leave(bool byEnter)
{
    if (m_leaving || m_open < 0)
        return;
    // take or the focus changes below can cause a FocusOut of the same edit, which comes back here
    // through eventFilter; the flag stops that second run.
    m_leaving = true;
    const CellLookup &lookup = m_lookups[m_open];
    if (lookup.take && !lookup.take(m_openRow)) {
        // The lookup stays open until it holds a pick or nothing.
        m_leaving = false;
        return;
    }
    m_open = -1;
    // The grid takes the focus before the lookup goes, so that the focus does not
    // wander to the header meanwhile.
    if (byEnter)
        toCell(m_openRow, lookup.enterField);
    lookup.edit->dismiss();
    m_leaving = false;
}
