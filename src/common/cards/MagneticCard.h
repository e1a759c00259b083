#pragma once

#include <QString>

// The edit a magnetic reader types into, as the magnetic-card routine needs it; the
// windows wrap their line edit in one (MagCardLineEdit), tests use a plain one.
class MagCardInput
{
public:
    virtual ~MagCardInput() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    // A masked edit keeps its text when the routine clears the edit.
    virtual bool keepsTextOnClear() const = 0;
};

// Called with every key pressed in a patient edit, before the edit takes the key. A
// magnetic reader types a whole track within a quarter of a second and ends it with
// Enter; a slower text was typed by hand and counts only where the system parameter
// XT_SGLRKH allows manual entry (never for encrypted cards, 'JMCK').
//
// requiredState: the register state the card must have ("0", "1", "2", or "9" for a
// new card of this hospital that is not registered yet). resultKind: what the edit
// shows afterwards, "0" the face number, "1" the card number, anything else the
// patient's record number. key: a Qt::Key. True when the edit now holds the number;
// the session's card values hold the card (all cleared on failure).
bool ReadMagCard(const QString &requiredState, const QString &resultKind, MagCardInput &edit,
                 int key);

// Manual entry is refused above this time from the first character to Enter.
constexpr qint64 MagCardTypingLimitMs = 250;
