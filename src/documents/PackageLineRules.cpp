/*
 * Converts package prices to unit prices and checks the divisor that this needs.
 */
#include "documents/PackageLineRules.h"

#include "common/text/AmountRounding.h"

using namespace Qt::StringLiterals;

long double UnitPriceFromPackagePrice(long double packagePrice, long double unitsPerPackage)
{
    // Units must not be zero; check them with isPositiveNumber first. 10 / 3 gives 3.3333.
    return RoundAmount(packagePrice / unitsPerPackage, 4);
}

QString zeroUnitsPerPackageMessage()
{
    return u"该物资的包装转化率(每包装计量单位数)为零，不能入库！请先在物资字典中改正转化率。"_s;
}

bool isPositiveNumber(const QString &text, long double *value)
{
    long double v = 0.0L;
    if (!ParseDecimal(text, &v) || !(v > 0.0L))
        return false;
    if (value)
        *value = v;
    return true;
}
