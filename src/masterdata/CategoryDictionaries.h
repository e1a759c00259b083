#pragma once

#include "masterdata/DictionaryRows.h"
#include "masterdata/MaterialCategories.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QtGlobal>

#include <optional>

class SqlSession;

// The three category levels as their windows keep them: the lists, the statements that
// store them, the combos above the level-2 and level-3 grids, and the deletion rules.
// With deptId set (WZ_WZLBSCQYBMXZ "Y") only categories of that department or of none
// are listed. Database errors reach the caller as DbError.

inline constexpr char16_t kCategoryInUseMessage[] = u"该物资类别已使用过，不能删除！";
inline constexpr char16_t kForeignCategoryMessage[]
    = u"不是当前部门维护的分类不充许删除，请联系管理员！";

// Level 1, BM_WZSX00, by code.
Statement level1ListStatement(std::optional<qint64> deptId);
DictionaryStatements level1Statements();
// Level 2, BM_WZYJFL, of a level-1 code (empty: none), by id.
Statement level2ListStatement(const QString &level1Code, std::optional<qint64> deptId);
DictionaryStatements level2Statements();

// What the level-3 grid shows: the level-3 categories of a level-2 id (empty: none)
// with their full code FLBH00 (level-2 code + parent code + own code), only those whose
// full code begins with treeCode (empty: all), and with treeBelow only those longer
// than it; by full code.
struct Level3Filter
{
    QString level2Id;
    QString treeCode;
    bool treeBelow = false;
    std::optional<qint64> deptId;
};
Statement level3ListStatement(const Level3Filter &filter);
DictionaryStatements level3Statements();

// The level-1 combo of the level-2 window: trimmed names, codes as values, by code.
QList<CategoryEntry> level1ComboEntries(SqlSession &db, std::optional<qint64> deptId);
// The level-2 combo of the level-3 window: "level-1 name--level-2 name", level-2 ids as
// values, by level-2 code.
QList<CategoryEntry> level2ComboEntries(SqlSession &db, std::optional<qint64> deptId);

// The tree rows of the level-3 window: the category tree's columns and the level-3
// category's own and parent codes (EJFLBH, SJFLBH).
QList<QSqlRecord> level3TreeRows(SqlSession &db);

// Whether a level-1 category is used by a valid product (its code begins with the
// category's code). Takes the product code lock first, so that a product stored at
// the same moment counts; call it in the deleting transaction.
bool level1InUse(SqlSession &db, const QString &code);

// Whether the login department may delete a category of that owner: always, unless
// categories are kept per department and the owner is another department.
bool mayDeleteCategory(const QString &owner);

// The statements that delete one category at once by its key.
inline constexpr char16_t kLevel1DeleteSql[] = u"delete from BM_WZSX00 where WZSXBH = ?";
inline constexpr char16_t kLevel2DeleteSql[] = u"delete from BM_WZYJFL where YJFLID = ?";
inline constexpr char16_t kLevel3DeleteSql[] = u"delete from BM_WZLB00 where EJFLID = ?";
