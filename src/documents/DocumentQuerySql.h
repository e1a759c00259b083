#pragma once

#include "common/db/SqlSession.h"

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

// How the windows run their lists over a range of dates: planned for the values each
// time. A prepared statement's generic plan cannot tell a day from five years: on a
// hospital's history it chose joins that lost the documents' order, and a year's lines
// were then sorted on disk.
inline constexpr SqlSession::Plan kDateRangePlan = SqlSession::Plan::Once;

// The documents of a list, as "(select ... from WZ_RCK000 h ... where <conditions>) a":
// the documents (h) that meet the conditions, newest number first, with their RCKID0,
// RCKDH0, ZTBZ00, RCKLX0, KFBMBH, KDRQ00, QRRQ00, FHBMMC, SHBMMC and BZ0000, the names
// the header view VW_WZ_RCK000 adds (storeroom BMMC00, type RCKBMC, buyer CGYGXM, maker
// RKYGXM, confirmer QRYGXM, auditor SHYGXM) and the extra columns given (over h); a list
// statement reads their lines after them. The lists read the tables rather than the
// header and line views: joined, those hold more relations than the planner reorders,
// and every line of the history would be read before the dates are looked at. The
// documents are worked out on their own, names included, once per document rather
// than once per line.
QString documentHeaders(const QString &conditions, const QString &extraColumns = {});
