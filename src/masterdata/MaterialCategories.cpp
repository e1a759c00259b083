/*
 * Reads the three category levels from the database, fills the combos with them and turns the
 * choices back into one category code. Each level's list depends on the choice above it, so a
 * change runs downwards: level 1 refills level 2, which refills level 3. Filling and choosing are
 * silent, so the cascade is driven by explicit calls rather than by the combos' signals. The
 * department given to load is kept and limits the later refills as well.
 */
#include "masterdata/MaterialCategories.h"

#include "common/session/Parameters.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "components/ExpandComboBox.h"

#include <QSignalBlocker>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The department condition of the category lists, on a table's BMBH00.
void addDepartment(QString &sql, QVariantList &params, std::optional<qint64> deptId)
{
    // The text added starts with "and", so the statement must already have a where clause. The
    // department is bound last, after the values of the earlier placeholders.
    if (!deptId)
        return;
    // Without the parentheses "or" would let rows of no department past the conditions before it.
    sql += u" and (BMBH00 = ? or BMBH00 is null)"_s;
    params << *deptId;
}

// A field of a tree row as text; NULL (a level the category does not have) is empty.
QString textOf(const QSqlRecord &row, const QString &field)
{
    const QVariant v = row.value(field);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Empty or non-numeric text gives no id, which is how the "<全部>" entry comes to mean that nothing
// is chosen at a level.
std::optional<qint64> idOf(const QString &value)
{
    bool ok = false;
    const qint64 id = value.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

CategoryEntry allCategoryEntry()
{
    return {u"<全部>"_s, QString()};
}

bool categoriesByDepartment()
{
    return GetCS(u"WZ_WZLBSCQYBMXZ"_s, u"N"_s) == u"Y"_s;
}

QList<CategoryEntry> level1Categories(SqlSession &db, std::optional<qint64> deptId)
{
    // The condition that is true for every row gives addDepartment a where clause to extend.
    QString sql = u"select WZSXMC, WZSXBH from BM_WZSX00 where 1 = 1"_s;
    QVariantList params;
    addDepartment(sql, params, deptId);
    QList<CategoryEntry> entries = ReadComboEntries(db, sql + u" order by WZSXBH"_s, params);
    // Placed last here but first in levels 2 and 3. As fillCategoryCombo chooses index 0, level 1
    // starts on a real category if there is one, the lower levels on "<全部>".
    entries.append(allCategoryEntry());
    return entries;
}

QList<CategoryEntry> level2Categories(SqlSession &db, const QString &level1Code,
                                      std::optional<qint64> deptId)
{
    QList<CategoryEntry> entries {allCategoryEntry()};
    const QString code = level1Code.trimmed();
    if (code.isEmpty())
        return entries;
    QString sql = u"select YJFLMC, YJFLID from BM_WZYJFL where YJFLBH like ?"_s;
    QVariantList params {likePrefixPattern(code)};
    addDepartment(sql, params, deptId);
    entries << ReadComboEntries(db, sql + u" order by YJFLID"_s, params);
    return entries;
}

QList<CategoryEntry> level3Categories(SqlSession &db, const QString &level2Id,
                                      std::optional<qint64> deptId)
{
    QList<CategoryEntry> entries {allCategoryEntry()};
    const auto id = idOf(level2Id);
    if (!id)
        return entries;
    QString sql = u"select EJFLMC, EJFLID from BM_WZLB00 where YJFLID = ?"_s;
    QVariantList params {*id};
    addDepartment(sql, params, deptId);
    entries << ReadComboEntries(db, sql + u" order by YJFLID, EJFLID"_s, params);
    return entries;
}

QString categoryCode(SqlSession &db, const QString &level1Code, const QString &level2Id,
                     const QString &level3Id)
{
    QString code = level1Code.trimmed();
    // With level 1 "01", a level-2 code "0103" and a level-3 code "05", the code goes from "01" to
    // "0103" to "010305".
    if (const auto id = idOf(level2Id)) {
        code = db.scalar(u"select YJFLBH from BM_WZYJFL where YJFLID = ?"_s, {*id})
                   .toString()
                   .trimmed();
    }
    if (const auto id = idOf(level3Id)) {
        code += db.scalar(u"select EJFLBH from BM_WZLB00 where EJFLID = ?"_s, {*id})
                    .toString()
                    .trimmed();
    }
    return code;
}

void fillCategoryCombo(TExpandComboBox &combo, const QList<CategoryEntry> &entries)
{
    // Clearing and adding items would otherwise emit index changes while the texts and values do
    // not match yet.
    const QSignalBlocker block(&combo);
    combo.clear();
    QStringList values;
    for (const CategoryEntry &e : entries) {
        combo.addItem(e.text);
        values << e.value;
    }
    // Values pair with the items by position, so both lists must keep the same order and length.
    combo.setValues(values);
    combo.setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

bool chooseCategoryValue(TExpandComboBox &combo, const QString &value)
{
    const QSignalBlocker block(&combo);
    const qsizetype i = combo.Values().indexOf(value.trimmed());
    // A missing value falls back to index 0, or to -1 in an empty combo.
    combo.setCurrentIndex(i < 0 ? (combo.count() > 0 ? 0 : -1) : int(i));
    return i >= 0;
}

QList<QSqlRecord> categoryTreeRows(SqlSession &db)
{
    QList<QSqlRecord> rows;
    QSqlQuery q = db.select(u"SELECT FLBH00,TRIM(FLMC00) FLMC00,YJBH00,EJBH00,SJBH00 "
                            "FROM VW_WZ_WZFL01 ORDER BY FLBH00"_s);
    while (q.next())
        rows.append(q.record());
    return rows;
}

std::optional<QSqlRecord> categoryTreeRow(const QList<QSqlRecord> &rows, const QString &code)
{
    for (const QSqlRecord &r : rows) {
        // Both codes are trimmed before comparing, and the first match wins.
        if (textOf(r, u"FLBH00"_s).compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return r;
    }
    return std::nullopt;
}

void CategoryCombos::load(SqlSession &db, std::optional<qint64> deptId)
{
    m_deptId = deptId;
    fillCategoryCombo(*level1, level1Categories(db, deptId));
    // The fill emitted no signal, so the lower levels have to be refilled by this call.
    level1Changed(db);
}

void CategoryCombos::level1Changed(SqlSession &db)
{
    fillCategoryCombo(*level2, level2Categories(db, level1Code(), m_deptId));
    level2Changed(db);
}

void CategoryCombos::level2Changed(SqlSession &db)
{
    fillCategoryCombo(*level3, level3Categories(db, level2Id(), m_deptId));
}

void CategoryCombos::choose(SqlSession &db, const QSqlRecord &treeRow)
{
    // Each refill resets its combo to the first entry, so a level is chosen only after its list
    // has been rebuilt from the level above. A NULL field becomes empty text, which matches the
    // value of "<全部>".
    chooseCategoryValue(*level1, textOf(treeRow, u"YJBH00"_s));
    level1Changed(db);
    chooseCategoryValue(*level2, textOf(treeRow, u"EJBH00"_s));
    level2Changed(db);
    chooseCategoryValue(*level3, textOf(treeRow, u"SJBH00"_s));
}

QString CategoryCombos::level1Code() const
{
    return level1->currentValue();
}

QString CategoryCombos::level2Id() const
{
    return level2->currentValue();
}

QString CategoryCombos::level3Id() const
{
    return level3->currentValue();
}

QString CategoryCombos::code(SqlSession &db) const
{
    return categoryCode(db, level1Code(), level2Id(), level3Id());
}
