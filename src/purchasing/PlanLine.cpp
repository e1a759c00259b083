/*
 * Ties each PlanField to its column name and builds plan lines from database records. One name
 * table, read by enum position, serves the lookups in both directions and the record read, so the
 * enum and the table must change together.
 */
#include "purchasing/PlanLine.h"

#include <QSqlRecord>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// Indexed by PlanField.
constexpr const char16_t *kNames[] = {
    u"CGMXID", u"CGJHDH", u"WZID00", u"WZMC00", u"WZSXMC", u"WZLBMC", u"WZGG00",
    u"WZXH00", u"GGXH00", u"WZDW00", u"JHSL00", u"SGSL00", u"CGDJ00", u"JHCGJE",
    u"GYSMC0", u"GHDWID", u"SCCJZW", u"SCCJID", u"ZBXH00", u"ZBQNM0", u"KCZSL0",
    u"BZ0000", u"XZZD01", u"XZZD02", u"XZZD03", u"XZZD04",
};
// Catches a name left out or added, but not two names in the wrong order.
static_assert(std::size(kNames) == size_t(kPlanFieldCount));

} // namespace

QString planFieldName(PlanField field)
{
    return QString::fromUtf16(kNames[size_t(field)]);
}

std::optional<PlanField> planFieldByName(const QString &name)
{
    for (int i = 0; i < kPlanFieldCount; ++i) {
        if (name.compare(QString::fromUtf16(kNames[i]), Qt::CaseInsensitive) == 0)
            return PlanField(i);
    }
    return std::nullopt;
}

bool isNumericPlanField(PlanField field)
{
    // Sorting relies on this: "10" and "9" compare as 10 > 9 only for fields listed here; a new
    // field counts as text until added.
    switch (field) {
    case PlanField::CGMXID:
    case PlanField::CGJHDH:
    case PlanField::WZID00:
    case PlanField::JHSL00:
    case PlanField::SGSL00:
    case PlanField::CGDJ00:
    case PlanField::JHCGJE:
    case PlanField::GHDWID:
    case PlanField::SCCJID:
    case PlanField::ZBQNM0:
    case PlanField::KCZSL0:
        return true;
    default:
        return false;
    }
}

PlanLine PlanLine::fromRecord(const QSqlRecord &record)
{
    PlanLine line;
    for (int i = 0; i < kPlanFieldCount; ++i) {
        const int at = record.indexOf(QString::fromUtf16(kNames[i]));
        if (at >= 0 && !record.isNull(at))
            line.values[size_t(i)] = record.value(at).toString();
    }
    return line;
}
