/*
 * Reads dictionary tables into the entries of the filter combos and reduces the chosen values to a
 * category prefix or a supplier name. The value of one category level is the input for reading the
 * next. The second level can hand out ids or codes, and the choice must suit the function that
 * takes them: queryCategoryPrefix() expects ids and looks up their codes, journalCategoryPrefix()
 * takes codes and needs no database.
 */
#include "documents/DocumentQueryLists.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "documents/DocumentQuerySql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Blank text and the value of allEntry() both count as no choice; kAllTypesValue is not recognised
// here.
bool chosen(const QString &value)
{
    const QString v = value.trimmed();
    return !v.isEmpty() && v != QString::fromUtf16(kAllEntryValue);
}

} // namespace

QList<ComboEntry> ReadComboEntries(SqlSession &db, const QString &sql, const QVariantList &params)
{
    QList<ComboEntry> entries;
    QSqlQuery q = db.select(sql, params);
    // Columns are taken by position, so a statement must select the shown name first and the value
    // second.
    while (q.next())
        entries.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return entries;
}

ComboEntry allCategoriesEntry()
{
    return {u"<全部>"_s, QString()};
}

ComboEntry allEntry()
{
    return {u"全部"_s, QString::fromUtf16(kAllEntryValue)};
}

QList<ComboEntry> stockInTypeEntries(SqlSession &db)
{
    QList<ComboEntry> entries {{u"全部"_s, QString::fromUtf16(kAllTypesValue)}};
    entries << ReadComboEntries(db,
                                u"select RCKBMC, RCKBBH from BM_RCKLB0"
                                " where RCKBZ0 = '1' and RCKBBH <> '35' and SFYX00 = 'Y'"
                                " order by RCKBBH"_s);
    return entries;
}

QList<ComboEntry> firstLevelCategories(SqlSession &db)
{
    return ReadComboEntries(db, u"select WZSXMC, WZSXBH from BM_WZSX00 order by WZSXBH"_s);
}

QList<ComboEntry> secondLevelCategories(SqlSession &db, const QString &firstLevelCode,
                                        CategoryValue value)
{
    // Only one of two fixed column names enters the statement text; the category code travels as a
    // parameter.
    const QString valueColumn = value == CategoryValue::Id ? u"YJFLID"_s : u"YJFLBH"_s;
    QString sql = u"select YJFLMC, "_s + valueColumn + u" from BM_WZYJFL"_s;
    QVariantList params;
    const QString code = firstLevelCode.trimmed();
    if (chosen(code)) {
        sql += u" where YJFLBH like ?"_s;
        params << likePrefixPattern(code);
    }
    return ReadComboEntries(db, sql + u" order by YJFLID"_s, params);
}

QList<ComboEntry> thirdLevelCategories(SqlSession &db, const QString &secondLevelId)
{
    bool ok = false;
    const qint64 id = secondLevelId.trimmed().toLongLong(&ok);
    // A blank or non-numeric id gives an empty list without asking the database.
    if (!ok)
        return {};
    return ReadComboEntries(db,
                            u"select EJFLMC, EJFLID from BM_WZLB00 where YJFLID = ?"
                            " order by YJFLID, EJFLID"_s,
                            {id});
}

QList<ComboEntry> supplierEntries(SqlSession &db)
{
    return ReadComboEntries(db, u"select GHDWMC, GHDWBH from BM_WZGHDW order by GHDWBH"_s);
}

QString queryCategoryPrefix(SqlSession &db, const QString &firstLevelCode,
                              const QString &secondLevelId, const QString &thirdLevelId)
{
    // Suppose the first level is "01", the second-level id belongs to code "0103" and the
    // third-level id to "05": the prefix goes from "01" to "0103" to "010305". The second-level
    // code replaces the first, as it is complete in itself, while the third is only a suffix.
    QString prefix = firstLevelCode.trimmed();
    bool ok = false;
    const qint64 second = secondLevelId.trimmed().toLongLong(&ok);
    if (ok) {
        prefix = db.scalar(u"select YJFLBH from BM_WZYJFL where YJFLID = ?"_s, {second})
                     .toString()
                     .trimmed();
    }
    const qint64 third = thirdLevelId.trimmed().toLongLong(&ok);
    if (ok) {
        prefix += db.scalar(u"select EJFLBH from BM_WZLB00 where EJFLID = ?"_s, {third})
                      .toString()
                      .trimmed();
    }
    return prefix;
}

QString journalCategoryPrefix(const QString &firstLevelValue, const QString &secondLevelValue)
{
    // The deeper level wins and is not joined to the first: "01" with "0103" gives "0103".
    if (chosen(secondLevelValue))
        return secondLevelValue.trimmed();
    if (chosen(firstLevelValue))
        return firstLevelValue.trimmed();
    return {};
}

QString journalSupplierName(const QString &boxText)
{
    const QString text = boxText.trimmed();
    // The box is editable, so the shown text is compared here and not the entry's value.
    return text == allEntry().text ? QString() : text;
}
