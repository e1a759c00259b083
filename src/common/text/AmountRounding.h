#pragma once

#include <QString>

// Prices and amounts of every document: the system's rounding and the texts in which
// quantities and amounts travel between the grids and the database (numeric columns
// are read and bound as text, so nothing passes through a double on the way).

// Decimals of amounts: 4 when the parameter WZ_SYDJJEBLSWXS is "4", 3 when it is "3",
// 2 for anything else.
int AmountDecimals(const QString &WZ_SYDJJEBLSWXS);
// "0.0000", "0.000" or "0.00" for those decimals.
QString AmountDisplayFormat(int decimals);

// R(x * 10^n + 4.99 * 10^-(n+3)) / 10^n in extended precision, R rounding to nearest
// with ties to even. The addend makes a value exactly half-way, or a hair below it
// through its binary form, round upwards: 2.675 with n = 2 gives 2.68.
long double RoundAmount(long double x, int n);

// Reads a plain decimal text: blanks around it, an optional sign, digits with at most
// one decimal point (".5" and "5." count). No exponent, no grouping. Returns false
// for anything else, the empty text included.
bool ParseDecimal(const QString &text, long double *value);
// The value, or 0 for an empty text or one that is not a number: what an empty grid
// cell counts as in a calculation.
long double DecimalOrZero(const QString &text);
// Digits after the decimal point of a plain decimal text once trailing zeros are
// dropped ("1.2300" has 2, "7" and "7.000" none); -1 for a text that is not a number.
int DecimalPlaces(const QString &text);

// The value with exactly n decimals ("2.68", "2.0000"); never "-0.00".
QString FormatFixed(long double value, int n);
// The value with up to 15 significant digits and no trailing zeros ("0.55", "300",
// "0.0246913580246914"): an unrounded result as the grid holds it.
QString FormatNumber(long double value);
