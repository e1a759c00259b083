#pragma once

#include "documents/DocumentQueryLists.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QtGlobal>

#include <optional>

class SqlSession;
class TExpandComboBox;

// The three category combos of the material windows ("类别", "二级类别", "三级类别"):
// their entries, the category code they make, and the rows of the category tree.
// Database errors reach the caller as DbError.

// One entry: the text shown and the category code or id it stands for.
using CategoryEntry = ComboEntry;

// The "<全部>" entry: every category of the level (empty value).
CategoryEntry allCategoryEntry();

// Whether the category lists and the material list are limited to the login
// department's categories and those of no department (WZ_WZLBSCQYBMXZ "Y").
bool categoriesByDepartment();

// With deptId set, only categories of that department or of none are listed.
// Level 1: trimmed names and codes, by code, then "<全部>".
QList<CategoryEntry> level1Categories(SqlSession &db, std::optional<qint64> deptId);
// Level 2 under a level-1 code: "<全部>", then the categories whose code begins with it,
// by id (values: ids). Only "<全部>" for an empty code.
QList<CategoryEntry> level2Categories(SqlSession &db, const QString &level1Code,
                                      std::optional<qint64> deptId);
// Level 3 of a level-2 id: "<全部>", then its categories, by id (values: ids). Only
// "<全部>" without a level-2 id.
QList<CategoryEntry> level3Categories(SqlSession &db, const QString &level2Id,
                                      std::optional<qint64> deptId);

// The current category code of the combos' values: the level-1 code; replaced by the
// chosen level-2 category's code; the chosen level-3 category's code appended. Parts
// trimmed; empty when nothing is chosen.
QString categoryCode(SqlSession &db, const QString &level1Code, const QString &level2Id,
                     const QString &level3Id);

// Puts the entries into the combo and chooses the first, without announcing it.
void fillCategoryCombo(TExpandComboBox &combo, const QList<CategoryEntry> &entries);
// Chooses the entry of that value (the first one when the value is not there), without
// announcing it; returns whether the value was there.
bool chooseCategoryValue(TExpandComboBox &combo, const QString &value);

// The rows of the category tree: "SELECT FLBH00,TRIM(FLMC00) FLMC00,YJBH00,EJBH00,SJBH00
// FROM VW_WZ_WZFL01 ORDER BY FLBH00".
QList<QSqlRecord> categoryTreeRows(SqlSession &db);
// The tree row of a code, letter case ignored.
std::optional<QSqlRecord> categoryTreeRow(const QList<QSqlRecord> &rows, const QString &code);

// The three combos of a material window's filter bar, cascading as the user chooses:
// a level-1 choice refills level 2, a level-2 choice refills level 3. changed() runs
// after a level-3 choice (the windows refresh there or not).
class CategoryCombos
{
public:
    TExpandComboBox *level1 = nullptr;
    TExpandComboBox *level2 = nullptr;
    TExpandComboBox *level3 = nullptr;

    // Reads level 1 and chooses its first category, then runs the cascade.
    void load(SqlSession &db, std::optional<qint64> deptId);
    void level1Changed(SqlSession &db);
    void level2Changed(SqlSession &db);
    // Chooses the categories of a category tree row: level 1 and its cascade, level 2
    // and its cascade, then level 3; a category not listed leaves "<全部>".
    void choose(SqlSession &db, const QSqlRecord &treeRow);

    QString level1Code() const;
    QString level2Id() const;
    QString level3Id() const;
    QString code(SqlSession &db) const;

private:
    std::optional<qint64> m_deptId;
};
