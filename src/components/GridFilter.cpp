/*
 * Tests single values against the grids' client-side filter and checks the bounds a user enters.
 * filterFieldType sorts a field into a comparison kind, on which conditionAccepts branches, and a
 * type name, on which checkFilterBounds branches. Bounds stay texts throughout and are parsed anew
 * for each test; no state is kept between calls.
 */
#include "components/GridFilter.h"

#include <QDateTime>

#include <utility>

using namespace Qt::StringLiterals;

// The names are compared letter for letter in checkFilterBounds, so a change here must be made
// there too.
FilterFieldType filterFieldType(QMetaType fieldType)
{
    switch (fieldType.id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return {FilterType::Text, u"string"_s};
    case QMetaType::Short:
    case QMetaType::UShort:
        return {FilterType::Integer, u"smallint"_s};
    case QMetaType::Int:
    case QMetaType::UInt:
        return {FilterType::Integer, u"int"_s};
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return {FilterType::Integer, u"Largeint"_s};
    case QMetaType::Float:
    case QMetaType::Double:
        return {FilterType::Float, u"float"_s};
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return {FilterType::DateTime, u"date"_s};
    default:
        return {};
    }
}

// "2024-03-05 14:30" is cut to "2024-03-05" and read as "2024.03.05". A text without separators,
// such as "20240305", gives an invalid date.
QDate filterBoundDate(const QString &text)
{
    QString t = text.trimmed().left(10);
    t.replace(u'-', u'.');
    t.replace(u'/', u'.');
    return QDate::fromString(t, u"yyyy.MM.dd"_s);
}

bool conditionAccepts(const FilterCondition &condition, const QVariant &value)
{
    switch (condition.type) {
    case FilterType::Text: {
        // The stored value must equal a pick-list entry exactly, before trimming, and the first
        // match wins. With "3" shown as "已审核", a search for "审核" passes and one for "3" does not.
        // An empty search text passes every value.
        QString text = value.toString();
        for (const auto &[stored, shown] : condition.shownAs) {
            if (stored == text) {
                text = shown;
                break;
            }
        }
        return text.trimmed().toLower().contains(condition.low.toLower());
    }
    case FilterType::Integer: {
        if (value.isNull())
            return false;
        bool ok = false;
        const qlonglong v = value.toString().trimmed().toLongLong(&ok);
        // A bound that does not parse would count as 0 here; checkFilterBounds is what turns such
        // texts away.
        return ok && condition.low.toLongLong() <= v && v <= condition.high.toLongLong();
    }
    case FilterType::Float: {
        if (value.isNull())
            return false;
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        return ok && condition.low.toDouble() <= v && v <= condition.high.toDouble();
    }
    case FilterType::DateTime: {
        if (value.isNull())
            return false;
        // A value with a time of day belongs to its day, so both end days count whole.
        const QDate day = value.typeId() == QMetaType::QString ? filterBoundDate(value.toString())
                                                               : value.toDateTime().date();
        return day.isValid() && filterBoundDate(condition.low) <= day
            && day <= filterBoundDate(condition.high);
    }
    case FilterType::Unsupported:
        break;
    }
    return false;
}

FilterBounds checkFilterBounds(const QString &typeName, const QString &fieldName,
                               const QString &low, const QString &high)
{
    FilterBounds result {true, low, high, {}};
    bool okLow = false;
    bool okHigh = false;
    bool swap = false;
    if (typeName == u"float"_s) {
        const double l = low.trimmed().toDouble(&okLow);
        const double h = high.trimmed().toDouble(&okHigh);
        // Compared as numbers, since "10" sorts before "2" as text: bounds "10" and "2" come back
        // as "2" and "10". Equal bounds are swapped too, which leaves the range the same.
        swap = okLow && okHigh && !(l < h);
    } else if (typeName == u"int"_s || typeName == u"smallint"_s || typeName == u"Largeint"_s) {
        const qlonglong l = low.trimmed().toLongLong(&okLow);
        const qlonglong h = high.trimmed().toLongLong(&okHigh);
        swap = okLow && okHigh && !(l < h);
    } else {
        // Texts and dates come back unchanged with ok set.
        return result;
    }
    if (!okLow || !okHigh) {
        result.ok = false;
        result.message = u"["_s + low + u"]"_s + u" 或 "_s + u"["_s + high + u"]"_s + u"不符合 "_s
            + fieldName + u" 数据类型！"_s;
        return result;
    }
    if (swap)
        std::swap(result.low, result.high);
    return result;
}
