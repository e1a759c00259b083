/*
 * Translates loss line fields to their column names and back through one table indexed by the enum
 * value.
 */
#include "losses/LossLine.h"

namespace {

// The order must match LossField exactly. A list that is too short still compiles and leaves null
// pointers at the end.
constexpr std::array<const char16_t *, kLossFieldCount> kNames = {
    u"WZMC00", u"GGXH00", u"GG0000", u"WZXH00", u"CKPFJ0", u"PH0000", u"XZZD01", u"XZZD02",
    u"XZZD03", u"XZZD04", u"WZDW00", u"JCS000", u"CRKSL0", u"ZJE000", u"BZ0000", u"CJMC00",
    u"SXRQ00", u"QRRQBS", u"WZID00", u"KCID00", u"WZSXMC", u"GJMC00", u"CJID00", u"YXQ000",
    u"CGJ000", u"CGJBZ0", u"BZDW00", u"BZBHSL", u"LSJ000",
};

} // namespace

QString lossFieldName(LossField field)
{
    return QString::fromUtf16(kNames[size_t(field)]);
}

std::optional<LossField> lossFieldByName(const QString &name)
{
    // Runs over the names only, so LossField::Count is not returned.
    for (int i = 0; i < kLossFieldCount; ++i) {
        if (name.compare(QString::fromUtf16(kNames[size_t(i)]), Qt::CaseInsensitive) == 0)
            return LossField(i);
    }
    return std::nullopt;
}

LossField lossExtField(int slot)
{
    // Slot 2 gives XZZD03. This needs the four fields to stay consecutive in the enum, and the
    // slot is not checked.
    return LossField(int(LossField::XZZD01) + slot);
}
