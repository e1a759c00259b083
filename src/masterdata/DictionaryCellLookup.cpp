/*
 * Opens a lookup edit over a grid cell and returns the pick through a callback. The event filter
 * on the grid opens it for a typed character; the filter on the edit, or keyDown from the window,
 * closes it through leave. m_row is the shared state: -1 means closed, otherwise it is the row the
 * pick belongs to.
 */
#include "masterdata/DictionaryCellLookup.h"

#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/WzDataGrid.h"
#include "masterdata/DictionaryGrid.h"

#include <QKeyEvent>

DictionaryCellLookup::DictionaryCellLookup(TInputEditBDE *edit, DictionaryGrid *grid, Left left)
    : QObject(edit), m_edit(edit), m_grid(grid), m_left(std::move(left))
{
    m_edit->hide();
    m_edit->installEventFilter(this);
    m_grid->grid()->installEventFilter(this);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    m_edit->setPalette(palette);
}

void DictionaryCellLookup::setTrigger(const QString &field, std::function<bool()> active,
                                      bool nameLookup)
{
    m_field = field.toUpper();
    m_active = std::move(active);
    m_nameLookup = nameLookup;
}

void DictionaryCellLookup::open(const QString &text)
{
    m_row = m_grid->currentRow();
    if (m_row < 0)
        return;
    // Cleared so that leave cannot hand back the pick of an earlier opening.
    m_edit->clearResultList();
    m_edit->clear();
    if (m_nameLookup) {
        BeginNameLookupEdit(m_edit, *m_grid->grid(), text);
    } else {
        m_edit->applyUserOptions();
        ShowEditorOverCell(m_edit, *m_grid->grid(), text);
    }
    m_edit->raise();
}

void DictionaryCellLookup::leave(bool byEnter)
{
    if (m_leaving || m_row < 0)
        return;
    // Moving the focus and dismissing the edit can raise FocusOut, which would call leave again;
    // this flag and the reset of m_row both stop that.
    m_leaving = true;
    const int row = m_row;
    m_row = -1;
    const QStringList values = m_edit->text().trimmed().isEmpty() ? QStringList()
                                                                   : m_edit->ResultList();
    if (byEnter)
        m_grid->grid()->setFocus();
    m_edit->dismiss();
    m_leaving = false;
    // Called last, when the lookup counts as closed, so the callback may open it again.
    if (m_left)
        m_left(row, values, byEnter);
}

bool DictionaryCellLookup::keyDown(QObject *sender, int key)
{
    if (sender != m_edit || !isOpen())
        return false;
    return CellLookupKeyDown(m_edit, m_grid->grid(), key, [this](bool byEnter) { leave(byEnter); });
}

bool DictionaryCellLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->grid() && event->type() == QEvent::KeyPress && !isOpen()) {
        const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event));
        if (!typed || m_field.isEmpty() || m_grid->currentField() != m_field
            || (m_active && !m_active()))
            return false;
        const QChar c = *typed;
        // A blank opens with empty text, 5 or a with that character; other input such as 中 goes on
        // to the grid.
        const bool opens = c == u' ' || c.isDigit()
            || (c.unicode() < 128 && c.isLetter());
        if (!opens)
            return false;
        open(c == u' ' ? QString() : QString(c));
        // Using up the key keeps the grid from also starting its own cell editor.
        return true;
    }
    if (watched == m_edit && event->type() == QEvent::FocusOut && isOpen()
        && m_edit->focusLeaves(event) && m_edit->isVisible())
        leave(false);
    return false;
}
