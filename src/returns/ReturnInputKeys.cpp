/*
 * Routes keys and typed characters in the return input windows between the party lookup, the
 * returner, the line lookup and the grid. keyDown handles navigation and zeroes a key it has used
 * up, while filter catches characters typed on the grid and lookups losing focus. The struct owns
 * nothing: it works on the window's widgets and callbacks, which must be set before the first
 * event.
 */
#include "returns/ReturnInputKeys.h"

#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LineGridKeys.h"
#include "components/LookupRules.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentEntry.h"
#include "returns/ReturnLineModel.h"

#include <QKeyEvent>

#include <algorithm>

int ReturnInputKeys::currentRow() const
{
    return CurrentGridRow(*grid);
}

// A column whose field name is unknown counts as the name column, so typing there opens the line
// lookup.
RtField ReturnInputKeys::currentField() const
{
    return rtFieldByName(grid->columnFieldName(grid->selectedGridColumn())).value_or(RtField::WZMC00);
}

void ReturnInputKeys::toCell(int row, RtField field) const
{
    MoveToCell(*grid, row, rtFieldName(field));
}

// The order matters: the line lookup takes its keys first, so Alt+1, Tab and the grid's keys don't
// act while it has the focus.
void ReturnInputKeys::keyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) const
{
    if (sender == lineLookup) {
        if (CellLookupKeyDown(lineLookup, grid, key, lineLookupLeft))
            key = 0;
        return;
    }
    if (key == Qt::Key_1 && shift == Qt::AltModifier) {
        party->setFocus();
        key = 0;
        return;
    }
    if (key == Qt::Key_2 && shift == Qt::AltModifier) {
        returner->setFocus();
        key = 0;
        return;
    }
    if (sender == party) {
        // While the popup is busy, Enter still belongs to the lookup and must not move the focus
        // on.
        if (party->popupBusy() || !lookupEnterKey(key))
            return;
        partyLeft();
        // A hidden returner is passed over. With no current row, max turns a negative row into row
        // 0.
        if (returner->isVisible())
            returner->setFocus();
        else
            toCell(std::max(0, currentRow()), RtField::WZMC00);
        return;
    }
    if (sender == returner && lookupEnterKey(key)) {
        toCell(std::max(0, currentRow()), RtField::WZMC00);
        key = 0;
        return;
    }
    if (key == Qt::Key_Tab) {
        GridTabNavigate(form, *grid, key, shift);
        return;
    }
    LineGridKeyDown(sender, *grid, *lines, *delegate, key, shift, rtFieldName(RtField::WZMC00),
                    gridEnter);
}

// Losing focus counts as leaving a lookup, with byEnter false for the line lookup. The result
// stays empty so that the widget still gets its own focus event.
std::optional<bool> ReturnInputKeys::filter(QObject *watched, QEvent *event, bool editing) const
{
    if (watched == grid && event->type() == QEvent::KeyPress) {
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event)))
            return gridCharacter(*typed, editing);
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == lineLookup && lineLookup->isVisible() && lineLookup->focusLeaves(event))
            lineLookupLeft(false);
        else if (watched == party && party->focusLeaves(event))
            partyLeft();
    }
    return std::nullopt;
}

// Outside editing every character is used up, so the grid can't open an editor.
bool ReturnInputKeys::gridCharacter(QChar key, bool editing) const
{
    if (!editing)
        return true;
    if (lines->lineCount() == 0 || !grid->currentIndex().isValid())
        return false;
    const RtField field = currentField();
    // The name is never typed into the cell: a space, digit or ASCII letter opens the lookup with
    // that character, and anything else is dropped.
    if (field == RtField::WZMC00) {
        if (key == u' ' || key.isDigit() || isAsciiLetter(key))
            openLineLookup(QString(key));
        return true;
    }
    // Marks the document as edited even when the character is then dropped. The letter e and the
    // minus sign are kept out, so neither an exponent nor a negative value can be typed.
    if (field == RtField::BZSL00 || field == RtField::CRKSL0 || field == RtField::CGJBZ0
        || field == RtField::CKPFJ0 || field == RtField::LSJ000 || field == RtField::PH0000) {
        edited();
        if (key == u'e' || key == u'E' || key == u'-')
            return true;
    }
    return false;
}
