/*
 * Holds the calculations and decisions behind the adjustment windows as functions without state or
 * database access. A typed price goes through one of the markup functions, and when that yields
 * nothing PriceAdjustPriceRefusal supplies the text to show. Totals are derived from a line's text
 * fields on each call. The check before a save and the step between open adjustments return a
 * result for the window to act on.
 */
#include "pricing/PriceAdjustRules.h"

#include "common/text/AmountRounding.h"

#include <QHash>

#include <cfenv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// x rounded to 4 decimals, half to even.
long double roundHalfEven4(long double x)
{
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and put back. Ties go to the even digit: 0.03125 gives 312.5, then 312, so 0.0312.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyint(x * 10000.0L) / 10000.0L;
    std::fesetround(mode);
    return r;
}

// Example: package price 120, 10 units per package and retail 15 give 15 / (120 / 10) - 1 = 0.25.
// Only the typed price is rounded; the other is used as it stands.
std::optional<QString> markup(const QString &typed, const QString &other, const QString &units,
                              bool typedIsPackagePrice)
{
    long double t = 0, o = 0, z = 0;
    if (!ParseDecimal(typed, &t) || !ParseDecimal(units, &z) || z == 0.0L)
        return std::nullopt;
    t = roundHalfEven4(t);
    // An unreadable other price counts as 0. As the retail price that gives a markup of -1; as the
    // package price it ends in a refusal below.
    if (!ParseDecimal(other, &o))
        o = 0;
    const long double packagePrice = typedIsPackagePrice ? t : o;
    const long double retail = typedIsPackagePrice ? o : t;
    // Tested after rounding: a typed 0.00004 has become 0 and would otherwise be divided by.
    if (packagePrice == 0.0L)
        return std::nullopt;
    return FormatNumber(retail / (packagePrice / z) - 1.0L);
}

QString fixed(long double value, int decimals)
{
    return FormatFixed(RoundAmount(value, decimals), decimals);
}

} // namespace

std::optional<QString> MarkupForPackagePrice(const QString &packagePrice, const QString &retail,
                                             const QString &unitsPerPackage)
{
    return markup(packagePrice, retail, unitsPerPackage, true);
}

std::optional<QString> MarkupForRetail(const QString &retail, const QString &packagePrice,
                                       const QString &unitsPerPackage)
{
    return markup(retail, packagePrice, unitsPerPackage, false);
}

// Meant for a price already refused: any text that parses as a number gets the second message.
QString PriceAdjustPriceRefusal(const QString &typed)
{
    long double v = 0;
    if (!ParseDecimal(typed, &v))
        return u"“%1”不是有效的价格，请重新输入！"_s.arg(typed.trimmed());
    return u"采购现价或包装转化率为零，无法计算加成率，请重新输入！"_s;
}

// BZKCSL counts packages and the retail price is per unit, hence the extra factor in the retail
// totals. With 5 packages of 10 units, purchase price 120 and retail 15, CGZJE0 is 600 and LSZJE0
// is 750.
PriceAdjustTotals PriceAdjustLineTotals(const PriceAdjustLine &l, int decimals)
{
    const long double stock = DecimalOrZero(l.BZKCSL);
    const long double units = DecimalOrZero(l.BZBHSL);
    PriceAdjustTotals t;
    t.CGJCJ0 = fixed(DecimalOrZero(l.XBZDJ0) - DecimalOrZero(l.BZDJ00), decimals);
    t.LSJCJ0 = fixed(DecimalOrZero(l.XCKLSJ) - DecimalOrZero(l.CKLSJ0), decimals);
    t.CGZJE0 = fixed(stock * DecimalOrZero(l.BZDJ00), 2);
    t.XCGZJE = fixed(stock * DecimalOrZero(l.XBZDJ0), 2);
    t.LSZJE0 = fixed(stock * units * DecimalOrZero(l.CKLSJ0), 2);
    t.XLSZJE = fixed(stock * units * DecimalOrZero(l.XCKLSJ), 2);
    return t;
}

std::optional<PriceAdjustFault> ValidatePriceAdjustLines(const std::vector<PriceAdjustLine> &lines)
{
    QHash<QString, int> firstOfBatch;
    for (int row = 0; row < int(lines.size()); ++row) {
        const PriceAdjustLine &l = lines[size_t(row)];
        if (l.WZMC00.trimmed().isEmpty())
            return PriceAdjustFault {row, u"WZMC00"_s, u"物资名称不能为空！"_s};
        if (l.XBZDJ0.trimmed().isEmpty())
            return PriceAdjustFault {row, u"XBZDJ0"_s, u"采购现价不能为空！"_s};
        if (l.XCKLSJ.trimmed().isEmpty())
            return PriceAdjustFault {row, u"XCKLSJ"_s, u"零售价现价不能为空！"_s};
        long double units = 0;
        // A zero here would also break the save, where insertLine divides by the units per
        // package.
        if (!ParseDecimal(l.BZBHSL, &units) || units == 0.0L)
            return PriceAdjustFault {row, u"WZMC00"_s,
                                     u"\"%1\" 的包装转化率为零，不能调价！"_s.arg(l.WZMC00.trimmed())};
        const QString batch = l.KCID00.trimmed();
        const auto seen = firstOfBatch.constFind(batch);
        // A repeated batch is reported at the row where it first appeared, not at the repeat.
        if (seen != firstOfBatch.constEnd())
            return PriceAdjustFault {*seen, u"WZMC00"_s,
                                     u"\""_s + l.WZMC00.trimmed() + u"\" 已存在,不能重复调价！"_s};
        firstOfBatch.insert(batch, row);
    }
    return std::nullopt;
}

PriceAdjustNavigation NavigateOpenAdjustments(const QList<qint64> &open, std::optional<qint64> shown,
                                              PriceAdjustMove move)
{
    PriceAdjustNavigation result;
    // With an empty grid there is nothing to step from: Next only reports, while Refresh and Prior
    // load the newest open adjustment, or 0 if none is open.
    if (!shown) {
        if (move == PriceAdjustMove::Next) {
            result.message = u"没有相关的记录！"_s;
            return result;
        }
        result.load = true;
        result.id = open.isEmpty() ? 0 : open.last();
        return result;
    }
    if (open.isEmpty()) {
        result.load = true;
        return result;
    }
    // Example: with 5, 8 and 12 open and 8 shown, at is 1; Prior loads 5, Next loads 12 and
    // Refresh loads 8 again.
    qsizetype at = open.indexOf(*shown);
    if (at < 0)
        at = 0; // no longer open: the first open one stands in for it
    switch (move) {
    case PriceAdjustMove::Refresh:
        break;
    case PriceAdjustMove::Prior:
        if (at == 0) {
            result.message = u"已经是第一条记录！"_s;
            return result;
        }
        --at;
        break;
    case PriceAdjustMove::Next:
        if (at == open.size() - 1) {
            result.message = u"已经是最后一条记录！"_s;
            return result;
        }
        ++at;
        break;
    }
    result.load = true;
    result.id = open[at];
    return result;
}
