/*
 * Adapts a line edit to the card reader's input interface.
 */
#include "common/widgets/MagCardLineEdit.h"

#include <QLineEdit>

QString MagCardLineEdit::text() const
{
    return m_edit->text();
}

void MagCardLineEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

bool MagCardLineEdit::keepsTextOnClear() const
{
    return !m_edit->inputMask().isEmpty();
}

bool ReadMagCard(const QString &requiredState, const QString &resultKind, QLineEdit *edit, int key)
{
    MagCardLineEdit input(edit);
    // The wrapper argument selects the overload taking a MagCardInput, so this does not call
    // itself.
    return ReadMagCard(requiredState, resultKind, input, key);
}
