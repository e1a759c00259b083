#pragma once

#include "components/QueryOption.h"
#include "masterdata/DictionaryRules.h"

#include <QHash>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class SqlSession;

// Department quotas (WZ_PZDE00): per department and material the most a requisition line
// may ask for, and per department the money cap of a month in the row of the material
// id 999999999. Database errors reach the caller as DbError.

inline constexpr qint64 kQuotaCapMaterial = 999999999;

// The quotas of a department (VW_WZ_PZDE00, which leaves the cap row out).
Statement quotaListStatement(qint64 department);
DictionaryStatements quotaStatements();

// The department lookup: valid departments, searched by pinyin initials at first;
// values: 0 name, 1 code, 2 pinyin, 3 wubi, 4 department number (hidden).
TQueryOption quotaDepartmentLookup();
// The department number of a pick of that lookup; empty without one.
QString quotaDepartmentFromLookup(const QStringList &values);
// The material lookup over the name cell: valid item rows (VW_WZ_WZXX00), searched by
// code, name, pinyin and wubi; values 0 name, 1 country, 2 package unit, 3 units per
// package, 4 category, 5 size, 6 pinyin, 7 wubi, 8 id, 9 code, 10 level-1 code,
// 11 model, 12 measuring unit.
TQueryOption quotaMaterialLookup();
// What a pick of the material lookup puts into a quota row of the department
// (FillQuotaRowFromLookup); nothing without a pick (more than six values).
std::optional<QHash<QString, QString>> quotaRowFromLookup(const QStringList &values,
                                                          const QString &department);

// Whether a quota row is the blank one the window appends: new, without a material and
// without a quota.
bool isBlankQuotaRow(const DictionaryRowModel &rows, int row);

// ValidateQuotaRows: a material must not be listed twice for the department; the
// failure names it ("库存物资" + quoted name + "重复输入!") and its first row.
std::optional<DictionaryRowFailure> ValidateQuotaRows(const DictionaryRowModel &rows,
                                                      const QList<int> &shown);

// The department's money cap as stored; nothing without a cap row.
std::optional<QString> readQuotaCap(SqlSession &db, qint64 department);
// Sets the department's money cap (adds the cap row when there is none) and commits.
void saveQuotaCap(SqlSession &db, qint64 department, const QString &cap);
