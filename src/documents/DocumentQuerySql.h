#pragma once

#include <QDate>
#include <QString>

#include <utility>

// What the list and query statements of every kind of document share.

// The value of the "全部" entries of the filter combos: no condition at all.
inline constexpr char16_t kAllEntryValue[] = u"%";
// The value of the "全部" entry of the stock-in type combo.
inline constexpr char16_t kAllTypesValue[] = u"-1";

// The two dates as 'YYYYMMDD', the earlier one first.
std::pair<QString, QString> orderedDateRange(const QDate &start, const QDate &end);
