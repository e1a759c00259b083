#pragma once

class QKeyEvent;

// What the login code and password boxes of the login and switch-user windows let
// through. A key that types nothing (arrows, Delete, Tab, function keys) always passes.

// Backspace, Enter, digits and ASCII letters.
bool LoginCodeKeyAllowed(const QKeyEvent *event);
// Backspace, Enter and printable ASCII except the blank, the double and the single
// quote and the backslash.
bool PasswordKeyAllowed(const QKeyEvent *event);
