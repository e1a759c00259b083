/*
 * Ties each field of a requisition line to its column name in both directions.
 */
#include "stockout/RequisitionLine.h"

using namespace Qt::StringLiterals;

namespace {

// Indexed by ReqField, so the entries must stand in the enum's order.
constexpr std::array<const char16_t *, kReqFieldCount> kNames = {
    u"WZMC00", u"GGXH00", u"WZGG00", u"WZXH00", u"WZSXMC", u"WZSL00", u"WZDW00", u"WZDJ00",
    u"XZZD01", u"XZZD02", u"XZZD03", u"XZZD04", u"WZID00", u"CKPFJ0", u"PH0000",
};

} // namespace

QString reqFieldName(ReqField field)
{
    return QString::fromUtf16(kNames[size_t(field)]);
}

std::optional<ReqField> reqFieldByName(const QString &name)
{
    for (int i = 0; i < kReqFieldCount; ++i) {
        if (name.compare(QString::fromUtf16(kNames[size_t(i)]), Qt::CaseInsensitive) == 0)
            return ReqField(i);
    }
    return std::nullopt;
}

ReqField reqExtField(int slot)
{
    // Relies on XZZD01..XZZD04 being neighbours in the enum: slot 2 gives XZZD03.
    return ReqField(int(ReqField::XZZD01) + slot);
}

bool RequisitionLine::isBlank() const
{
    // Spaces alone still count as blank.
    for (const QString &v : values) {
        if (!v.trimmed().isEmpty())
            return false;
    }
    return true;
}
