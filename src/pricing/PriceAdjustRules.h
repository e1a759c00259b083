#pragma once

#include "pricing/PriceAdjustStore.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The arithmetic and checks of a price adjustment line, apart from any window.

// The markup when a new package purchase price p is typed: retail / (p' / units) - 1,
// p' being p rounded to 4 decimals half to even. Nothing when p is not a number, or p'
// or the units per package are 0 (or not numbers): the typed price is then refused
// with PriceAdjustPriceRefusal().
std::optional<QString> MarkupForPackagePrice(const QString &packagePrice, const QString &retail,
                                             const QString &unitsPerPackage);
// The markup when a new retail price r is typed: r' / (package price / units) - 1, r'
// rounded as above.
std::optional<QString> MarkupForRetail(const QString &retail, const QString &packagePrice,
                                       const QString &unitsPerPackage);
// Why a typed price was not taken.
QString PriceAdjustPriceRefusal(const QString &typed);

// The calculated fields of a line: the two differences with the amount decimals
// (WZ_SYDJJEBLSWXS), the four totals with 2 decimals whatever those are.
struct PriceAdjustTotals
{
    QString CGJCJ0; // XBZDJ0 - BZDJ00
    QString LSJCJ0; // XCKLSJ - CKLSJ0
    QString CGZJE0; // BZKCSL x BZDJ00
    QString XCGZJE; // BZKCSL x XBZDJ0
    QString LSZJE0; // BZKCSL x BZBHSL x CKLSJ0
    QString XLSZJE; // BZKCSL x BZBHSL x XCKLSJ
};
PriceAdjustTotals PriceAdjustLineTotals(const PriceAdjustLine &line, int decimals);

// The first fault of the lines before a save, from the first line on.
struct PriceAdjustFault
{
    int row = 0;
    QString field; // the column the cursor goes to
    QString message;
};
std::optional<PriceAdjustFault> ValidatePriceAdjustLines(const std::vector<PriceAdjustLine> &lines);

// 刷新, 上一单 and 下一单 of the input window over the storeroom's open adjustments (id
// order). shown is the adjustment of the grid's current line, nothing when the grid is
// empty. The result is the adjustment to load (0: none, the grid stays empty) or a
// message and nothing to load.
enum class PriceAdjustMove { Refresh = 0, Prior = 1, Next = 2 };
struct PriceAdjustNavigation
{
    bool load = false;
    qint64 id = 0;
    QString message;
};
PriceAdjustNavigation NavigateOpenAdjustments(const QList<qint64> &open, std::optional<qint64> shown,
                                              PriceAdjustMove move);
