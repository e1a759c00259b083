/*
 * Turns a line field into its column name and back through one name table. The enum value is the
 * index into it, so the table must keep the enum's order.
 */
#include "documents/OutDocumentLine.h"

namespace {

constexpr std::array<const char16_t *, kCkFieldCount> kNames = {
    u"WZMC00", u"WZLBMC", u"GJMC00", u"GGXH00", u"GG0000", u"WZXH00", u"WZDW00", u"CRKSL0",
    u"JCS000", u"CKPFJ0", u"C_CKJE", u"LSJE00", u"WZJCL0", u"LSJ000", u"CJMC00", u"PH0000",
    u"SXRQ00", u"BZ0000", u"XZZD01", u"XZZD02", u"XZZD03", u"XZZD04", u"MJRQ00", u"WZSXMC",
    u"WZID00", u"KCID00", u"CJID00", u"BZDW00", u"CGJBZ0", u"BZBHSL", u"CGJ000", u"YXQ000",
};

} // namespace

QString ckFieldName(CkField field)
{
    return QString::fromUtf16(kNames[size_t(field)]);
}

std::optional<CkField> ckFieldByName(const QString &name)
{
    // Case is ignored, so "wzmc00" finds WZMC00.
    for (int i = 0; i < kCkFieldCount; ++i) {
        if (name.compare(QString::fromUtf16(kNames[size_t(i)]), Qt::CaseInsensitive) == 0)
            return CkField(i);
    }
    return std::nullopt;
}

CkField ckExtField(int slot)
{
    // Relies on the four fields being consecutive in the enum: slot 2 gives XZZD03.
    return CkField(int(CkField::XZZD01) + slot);
}
