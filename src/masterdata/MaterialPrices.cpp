/*
 * Keeps the package price, unit price, units per package, markup and retail price of one material
 * in step while they are typed. Each type method checks its text before changing a field and
 * returns an error message or an empty text. A price typed before the units are known is
 * remembered in pending, and typeUnits works out the other one from it later.
 */
#include "masterdata/MaterialPrices.h"

#include "common/text/AmountRounding.h"
#include "common/text/HisPublic.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

long double tenTo(int n)
{
    long double p = 1.0L;
    for (int i = 0; i < n; ++i)
        p *= 10.0L;
    return p;
}

bool readPrice(const QString &text, long double *value, const QString &caption, QString *error)
{
    if (ParseDecimal(text, value))
        return true;
    *error = caption + u"必须是数字!"_s;
    return false;
}

} // namespace

long double RetailPrice(long double packagePrice, long double units, long double markup,
                        int decimals)
{
    const long double scale = tenTo(decimals);
    // The correction is 4.99e-7 whatever the decimals, unlike the amount rounding.
    return std::rintl(((markup + 1.0L) * (packagePrice / units)) * scale + 4.99e-7L) / scale;
}

// 0 means not known: empty, unreadable or below 1, so callers may divide after testing for 1.
long double MaterialPrices::knownUnits() const
{
    long double units = 0;
    if (!ParseDecimal(BZBHSL, &units) || units < 1.0L)
        return 0;
    return units;
}

void MaterialPrices::deriveRetail(int decimals)
{
    const long double units = knownUnits();
    if (units < 1.0L)
        return;
    LSJ000 = FormatNumber(RetailPrice(DecimalOrZero(RKDJ00), units, DecimalOrZero(WZJCL0),
                                      decimals));
}

QString MaterialPrices::typePackagePrice(const QString &text, int decimals)
{
    if (text.trimmed().isEmpty()) {
        RKDJ00.clear();
        // With the price gone, a later typeUnits has nothing to derive from it; CKDJ00 stays.
        pending = Pending::None;
        deriveRetail(decimals);
        return {};
    }
    long double typed = 0;
    QString error;
    if (!readPrice(text, &typed, u"入库单价"_s, &error))
        return error;
    const long double p = RoundAmount(typed, decimals);
    RKDJ00 = FormatNumber(p);
    const long double units = knownUnits();
    if (units >= 1.0L) {
        CKDJ00 = FormatNumber(p / units);
        pending = Pending::None;
        deriveRetail(decimals);
    } else {
        pending = Pending::PackagePrice;
    }
    return {};
}

QString MaterialPrices::typeUnitPrice(const QString &text, int decimals)
{
    if (text.trimmed().isEmpty()) {
        CKDJ00.clear();
        pending = Pending::None;
        return {};
    }
    long double typed = 0;
    QString error;
    if (!readPrice(text, &typed, u"出库单价"_s, &error))
        return error;
    // The unit price keeps four decimals whatever the price decimals are.
    const long double c = RoundAmount(typed, 4);
    CKDJ00 = FormatNumber(c);
    const long double units = knownUnits();
    if (units >= 1.0L) {
        // deriveRetail starts from RKDJ00, so the package price is set first: 12 units at 2.5 make
        // 30.
        RKDJ00 = FormatNumber(units * c);
        pending = Pending::None;
        deriveRetail(decimals);
    } else {
        pending = Pending::UnitPrice;
    }
    return {};
}

QString MaterialPrices::typeUnits(const QString &text, int decimals)
{
    const QString t = text.trimmed();
    if (!t.isEmpty() && !IsAllDigits(t))
        return u"包装包含数量必须是整数!"_s;
    BZBHSL = t;
    const long double units = knownUnits();
    if (units >= 1.0L) {
        if (pending == Pending::UnitPrice && !CKDJ00.isEmpty())
            RKDJ00 = FormatNumber(units * DecimalOrZero(CKDJ00));
        else if (pending == Pending::PackagePrice && !RKDJ00.isEmpty())
            CKDJ00 = FormatNumber(DecimalOrZero(RKDJ00) / units);
        // A settled price is not derived again, so changing the units later moves only the retail
        // price.
        pending = Pending::None;
    }
    deriveRetail(decimals);
    return {};
}

QString MaterialPrices::typeMarkup(const QString &text, int decimals)
{
    long double typed = 0;
    QString error;
    if (!text.trimmed().isEmpty() && !readPrice(text, &typed, u"加成率"_s, &error))
        return error;
    // An empty markup counts as 0 in deriveRetail.
    WZJCL0 = text.trimmed();
    deriveRetail(decimals);
    return {};
}
