#pragma once

#include <QString>

// Package and unit rules that the input windows of stock-ins and returns share.

// A price per measuring unit from a package price: RoundAmount(price / units, 4),
// whatever the decimals of amounts are.
long double UnitPriceFromPackagePrice(long double packagePrice, long double unitsPerPackage);
// The refusal of a material whose units per package are not a positive number.
QString zeroUnitsPerPackageMessage();
// Whether the text is a number above 0, as units per package must be; *value gets it.
bool isPositiveNumber(const QString &text, long double *value = nullptr);
