/*
 * Translates between return line fields and their column names through one table indexed by the
 * enum's value, and turns a free-field slot into its field.
 */
#include "returns/ReturnLine.h"

namespace {

// Same order as RtField: a field moved or added there must move here too, or names shift.
constexpr std::array<const char16_t *, kRtFieldCount> kNames = {
    u"WZMC00", u"GGXH00", u"GG0000", u"WZXH00", u"BZDW00", u"WZDW00", u"BZSL00", u"CRKSL0",
    u"CGJBZ0", u"CKPFJ0", u"LSJ000", u"PH0000", u"ZJE000", u"CJMC00", u"YXQ000", u"BZ0000",
    u"XZZD01", u"XZZD02", u"XZZD03", u"XZZD04", u"FPH000", u"FPRQ00", u"PZWH00", u"SXRQ00",
    u"GJMC00", u"ZBXH00", u"ZBQNM0", u"WZID00", u"WZDMID", u"WZSXMC", u"WZLBMC", u"CJID00",
    u"WZJCL0", u"BZBHSL", u"KL0000", u"KCID00", u"CGJ000", u"FPDWQK",
};

} // namespace

QString rtFieldName(RtField field)
{
    return QString::fromUtf16(kNames[size_t(field)]);
}

// Tries the names in turn, ignoring case; an unknown name gives nullopt.
std::optional<RtField> rtFieldByName(const QString &name)
{
    for (int i = 0; i < kRtFieldCount; ++i) {
        if (name.compare(QString::fromUtf16(kNames[size_t(i)]), Qt::CaseInsensitive) == 0)
            return RtField(i);
    }
    return std::nullopt;
}

// Relies on the four free fields being consecutive: slot 2 gives XZZD03.
RtField rtExtField(int slot)
{
    return RtField(int(RtField::XZZD01) + slot);
}
