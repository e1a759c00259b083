#pragma once

#include "components/LookupTypes.h"
#include "components/QueryOption.h"

#include <QChar>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// The rules of the lookup edit and its pop-up that do not need a window: which keys
// go through, when the pop-up opens, where it goes, which columns it shows.

// Return, or Enter on the numeric pad.
bool lookupEnterKey(int key);
// Key-down in the edit: whether the key goes on to the edit and the window (Enter,
// Space, Left, Down, Delete, digits, letters, the numeric pad and F1 to F12).
bool lookupKeyDownPasses(int key, Qt::KeyboardModifiers modifiers);
// A typed character the edit takes: Enter, blank, "%", ".", the digits, ASCII letters.
bool lookupCharAccepted(QChar c);
// Key-up in the edit: whether the pop-up opens. lastChar is the character of the last
// key-down (a null QChar when it had none).
bool lookupKeyUpOpens(int key, Qt::KeyboardModifiers modifiers, QChar lastChar, bool enterBh,
                      bool uniqueFound);
// Key-up in code-entry mode that leaves the typed code in the edit (digits, letters,
// numeric-pad digits and decimal point).
bool lookupKeyUpKeepsCode(int key, Qt::KeyboardModifiers modifiers);
// Shift, Ctrl or Alt held while a key goes up; the released key's own modifier does
// not count, so that releasing Shift after a capital letter is an ordinary key-up.
bool lookupModifierHeld(int key, Qt::KeyboardModifiers modifiers);
// Ctrl with a digit, main keys or numeric pad: the digit, otherwise -1.
int lookupRowPickDigit(int key, Qt::KeyboardModifiers modifiers);

// Where the pop-up goes: under the edit's bottom-left corner, moved left to stay on
// the screen and above the edit when there is no room below.
QRect lookupPopupRect(QPoint editBottomLeft, int editHeight, QSize popupSize, QSize screenSize);

// Column widths fitted to the width available, in proportion to their design widths;
// hidden columns (width 0 in, 0 out) take no share.
QList<int> fitColumnWidths(const QList<int> &widths, int available);

// The widths of a pop-up that fits its columns by itself: each shown column at least as
// wide as its design width and as what it must show (its caption and its longest value,
// measured by the caller, up to cap); when they leave room, widened in proportion to
// fill the width available; never narrowed below what they show (the list scrolls).
// Hidden columns (design width 0) stay 0.
QList<int> fitContentColumnWidths(const QList<int> &designed, const QList<int> &needed,
                                  int available, int cap);

// With ShowAllFields, after each query: whether list column i is hidden (true), shown
// (false) or left as it is (nullopt). The code, pinyin and wubi columns are hidden
// except the one being searched.
std::optional<bool> showAllFieldsHides(const TQueryOption &option, int column, TSRMValue field);

// A row's colour: the decimal colour number of the hospital system (blue in the high
// byte, red in the low one). Empty, "0" and text that is not a number give no colour.
std::optional<QColor> lookupRowColour(const QString &value);
