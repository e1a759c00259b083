#pragma once

#include <QString>

// Texts of the banded prints cut by their GBK bytes (a Chinese character is two bytes,
// a letter or digit one), as the narrow columns of the stocktake prints want them.

// The GBK length of a text.
int GbkByteCount(const QString &text);

// The bytes a line of a label of that width in screen pixels holds:
// trunc((width - 2) / 15 * 2).
int LabelLineBytes(int labelWidthPixels);

// The trimmed text cut into lines of at most bytesPerLine bytes joined by "\n"; a cut
// that would split a character moves before it, so that the character starts the next
// line. A text that fits is returned trimmed.
QString WrapGbkBytes(const QString &text, int bytesPerLine);

// The reason column of the site-"3" profit-and-loss layout: a trimmed text under 7
// bytes as it is, else bytes 1 to 12, a line break and bytes 13 to 24 (the rest is not
// printed); cuts never split a character.
QString WrapLongName(const QString &text);
