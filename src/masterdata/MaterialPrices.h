#pragma once

#include <QString>

// The three prices of an item row and how each follows from the others, with the
// units per package and the markup they depend on. Values are decimal texts as the
// grid holds them (empty for none); N is the decimals of prices (AmountDecimals).
//
//   package price RKDJ00 typed:  RKDJ00 = R_N(typed), CKDJ00 = RKDJ00 / BZBHSL
//   unit price CKDJ00 typed:     CKDJ00 = R_4(typed), RKDJ00 = BZBHSL x CKDJ00
//   any change of RKDJ00, BZBHSL or WZJCL0:
//       LSJ000 = Nearest(((WZJCL0 + 1) x (RKDJ00 / BZBHSL)) x 10^N + 4.99e-7) / 10^N
//
// A price typed while the units per package are still unknown (empty or 0) is kept as
// typed (rounded) and derived once the units are given; nothing divides by them before.
struct MaterialPrices
{
    // Which typed price still waits for the units per package.
    enum class Pending { None, PackagePrice, UnitPrice };

    QString RKDJ00;
    QString CKDJ00;
    QString LSJ000;
    QString BZBHSL;
    QString WZJCL0;
    Pending pending = Pending::None;

    // Each returns an empty text, or why the typed text was refused (nothing changes).
    QString typePackagePrice(const QString &text, int decimals);
    QString typeUnitPrice(const QString &text, int decimals);
    QString typeUnits(const QString &text, int decimals);
    QString typeMarkup(const QString &text, int decimals);

    // The units per package when they are known (1 or more); 0 otherwise.
    long double knownUnits() const;

private:
    void deriveRetail(int decimals);
};

// The retail price of the rule above for a package price, units per package (at least
// 1) and markup.
long double RetailPrice(long double packagePrice, long double units, long double markup,
                        int decimals);
