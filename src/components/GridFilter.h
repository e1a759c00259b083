#pragma once

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVariant>

// The rules of the grids' client-side filter: which field types it can compare, the
// bounds the user gives and the test of one value.

// The low bound the filter dialog hands back when the user gives up.
inline constexpr char16_t kGiveUpFlag[] = u"giveupFlag";

enum class FilterType { Text, Integer, Float, DateTime, Unsupported };

struct FilterFieldType
{
    FilterType type = FilterType::Unsupported;
    // The type's name as the filter dialog knows it ("string", "int", "Largeint",
    // "float", "date"); empty for a type the filter cannot compare.
    QString name;
};
FilterFieldType filterFieldType(QMetaType fieldType);

// One condition on a field: a text searched for, or a range with both ends included
// (dates as "YYYY.MM.DD").
struct FilterCondition
{
    QString fieldName;
    QString caption;
    FilterType type = FilterType::Text;
    QString low;
    QString high;
    // A column that shows its stored values as texts ("3" as "已审核") is searched by
    // what it shows: the pick list of that column.
    QList<QPair<QString, QString>> shownAs;
};

// Whether a value passes the condition. Texts: the condition's text occurs in the
// trimmed value as the column shows it, letter case ignored. Numbers and dates: low <= value <= high, a date
// and time counting by its day. An empty value passes no range.
bool conditionAccepts(const FilterCondition &condition, const QVariant &value);

// The two bounds of a number range as the dialog checks them before it closes.
struct FilterBounds
{
    bool ok = true;
    QString low;
    QString high;
    // The message shown when a bound is not a number of the field's type.
    QString message;
};
// "float": both bounds must read as numbers, "int", "smallint" and "Largeint" as whole
// numbers; any other type name is not checked. Bounds in the wrong order are swapped.
FilterBounds checkFilterBounds(const QString &typeName, const QString &fieldName,
                               const QString &low, const QString &high);

// A date bound as the filter keeps it, from a date picker or a typed text whose first
// ten characters are a date ("2024.03.05", "2024-03-05"); invalid for anything else.
QDate filterBoundDate(const QString &text);
