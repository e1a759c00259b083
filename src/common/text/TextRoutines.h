#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Small text routines of the document grids: running numbers, 'YYYYMMDD' dates,
// padding and duplicate checks.

// The trimmed text read as a whole number plus one, padded on the left with "0" to the
// trimmed text's length ("0099" -> "0100"; a longer result is kept whole). Empty for an
// empty text; a text that is not a whole number comes back trimmed and unchanged.
QString IncNumberText(const QString &text);
// True for a text that is blank, or whose trimmed form is eight digits naming a real
// date as year, month and day; false for any other text.
bool IsValidDate8(const QString &text);
// The date as 'YYYYMMDD' (1 December 2002 -> "20021201").
QString DateToYYYYMMDD(const QDate &date);
// A stored 'YYYYMMDD' date as "YYYY.MM.DD"; any text that is not eight characters long
// after trimming comes back unchanged.
QString FormatDate8(const QString &text);
// The digits of the text in their order, every other character left out
// ("2024.01.05" -> "20240105").
QString DigitsOf(const QString &text);
// Compares every text with every later one (exactly). At the first equal pair unique
// becomes false and duplicate that text; otherwise unique is true.
void FindDuplicateText(const QStringList &texts, QString &duplicate, bool &unique);
// The text extended by pad characters up to length: on the right for side "R" or "r",
// on the left for any other side. A text already long enough comes back unchanged.
QString PadText(const QString &text, int length, QChar pad, QChar side);
