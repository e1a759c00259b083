#pragma once

#include <QFont>
#include <QString>

// The layouts name the fonts of the hospital's workstations ("宋体", "楷体_GB2312",
// "黑体" ...). They are mapped once to the installed CJK faces, so that layouts keep
// their names and still print Chinese. Safe to call more than once.
void InstallPrintFonts();

// A font for printing: the family as a layout names it, a size in points (fractions
// kept), and the styles. Hinting is off so that a text measures alike on the screen,
// the printer and a PDF.
QFont PrintFont(const QString &family, qreal pointSize, bool bold = false, bool italic = false);

// The length of a text as the hospital's layouts count it, in GBK bytes: a character
// below 128 counts 1, any other (a Chinese character) 2.
int GbkByteLength(const QString &text);
