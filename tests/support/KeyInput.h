#pragma once

#include <QString>
#include <Qt>

// Keys as the window system delivers them to a window under test: pressed where the
// focus is, released where the focus is then (a key may have moved it), with the events
// each causes handled before the next. A test fails when no widget has the focus.
void deliverKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Each character of an ASCII text as one key.
void deliverText(const QString &text);
