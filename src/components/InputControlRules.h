#pragma once

#include <QChar>
#include <QFlags>
#include <QString>

#include <optional>

// The rules of the small input controls, apart from their windows.

// Input kinds of TUserMaskEdit.
enum TUserMaskValue {
    uvInt = 0x01,        // the digits
    uvMinusInt = 0x02,   // "-" and the digits
    uvFloat = 0x04,      // "." and the digits
    uvMinusFloat = 0x08, // "-", "." and the digits
    uvDate = 0x10,       // the digits, in the edit mask of a date
    uvLetter = 0x20,     // ASCII letters
    uvLowerLetter = 0x40, // ASCII letters, capitals turned to lower case
    uvUperLetter = 0x80, // ASCII letters, small ones turned to capitals
};
Q_DECLARE_FLAGS(TUserMaskType, TUserMaskValue)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUserMaskType)

// The set a TUserMaskEdit keeps when asked for requested while it holds current: the
// newly added members decide (a number kind drops the date, the date stands alone, a
// letter kind keeps only the number kinds beside it).
TUserMaskType normalizeUserMaskType(TUserMaskType current, TUserMaskType requested);
// The edit mask of a set as a mask text: a year-month-day date for uvDate
// ("!0000\-00\-00;1;_": digits, the separators kept in the value, "_" for a blank),
// none otherwise.
QString userMaskEditMask(TUserMaskType type);
// A typed character: refused (nullopt), or taken, possibly converted to the other
// letter case. Backspace is '\b'. An empty set takes everything.
std::optional<QChar> userMaskChar(TUserMaskType type, QChar c, int textLength, int maxLength);

// TVXAdvEdit's kinds of value.
enum TAdvEditType { etString, etNumeric, etFloat, etMoney };

// A numeric text with at least fixLength digits, padded with leading zeros ("5" with
// 3 is "005"); a text that is not a number counts as 0.
QString vxFixLengthText(const QString &text, int fixLength);
// Trailing zeros after the decimal point removed, and the point when nothing follows.
QString vxClearTrailingZeros(const QString &text);
// The text a float or money value shows after leaving: the value with precision
// decimals, empty for 0 when zeroToEmpty, then trailing decimal zeros and the point
// removed.
QString vxLeaveFloatText(const QString &text, int precision, bool zeroToEmpty);
// Whether a typed character fits the kind of value (digits and "-", plus "." for
// float and money); text takes everything.
bool vxCharAccepted(TAdvEditType type, QChar c);
