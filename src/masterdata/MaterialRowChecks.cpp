/*
 * Checks a grid row's required texts and its units per package, stopping at the first failure. Row
 * values are reached only through a callback by field name, so the check of several rows binds a
 * row number into its own callback and reuses the single-row check.
 */
#include "masterdata/MaterialRowChecks.h"

#include "common/text/AmountRounding.h"

using namespace Qt::StringLiterals;

std::optional<MaterialRowFailure> ValidateMaterialRow(const MaterialRowValue &value)
{
    const QString name = value(u"WZMC00"_s).trimmed();
    const QString code = value(u"WZDMBM"_s).trimmed();
    const QString packageUnit = value(u"BZDW00"_s).trimmed();
    const QString unit = value(u"JLDW00"_s).trimmed();
    const QString units = value(u"BZBHSL"_s).trimmed();
    if (name.isEmpty())
        return MaterialRowFailure {1, u"库存物资名称不能为空!"_s, u"WZMC00"_s};
    if (code.isEmpty())
        return MaterialRowFailure {2, u"库存物资编码不能为空!"_s, u"WZDMBM"_s};
    if (packageUnit.isEmpty())
        return MaterialRowFailure {3, u"包装单位不能为空!"_s, u"BZDW00"_s};
    if (unit.isEmpty())
        return MaterialRowFailure {4, u"计量单位不能为空!"_s, u"JLDW00"_s};
    if (units.isEmpty())
        return MaterialRowFailure {5, u"包装包含数量不能为空!"_s, u"BZBHSL"_s};
    long double n = 0;
    // A text that does not parse shares this check with a number below 1: 0.5 is refused, 1.5
    // passes.
    if (!ParseDecimal(units, &n) || n < 1.0L)
        return MaterialRowFailure {6, u"包装包含数量不能小于1!"_s, u"BZBHSL"_s};
    // With the same unit on both sides a package is one unit, so 10 fails here and 1 passes.
    if (packageUnit == unit && n != 1.0L)
        return MaterialRowFailure {7, u"包装包含数量有误!"_s, u"BZBHSL"_s};
    return std::nullopt;
}

std::optional<MaterialRowsFailure>
ValidateMaterialRows(int rows, const std::function<QString(int row, const QString &field)> &value)
{
    for (int row = 0; row < rows; ++row) {
        const auto failure
            = ValidateMaterialRow([&](const QString &field) { return value(row, field); });
        if (failure)
            return MaterialRowsFailure {row, *failure};
    }
    return std::nullopt;
}
