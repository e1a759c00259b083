/*
 * Builds the SQL with which the three category levels are listed and stored, and runs the queries
 * behind the combos, the tree and the deletion checks. The list functions only return text and
 * parameters for the caller to run. Parameters are positional, so each condition appended to the
 * text must append its values in the same order, and the sort clause comes last. The levels hang
 * together by code and id: a level-2 code begins with its level-1 code, and a level-3 row holds
 * its level-2 id.
 */
#include "masterdata/CategoryDictionaries.h"

#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "masterdata/DictionaryRules.h"
#include "masterdata/MaterialCodes.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The full code of a level-3 category in the level-3 list (W the category, Y its
// level-2 category); a missing parent code counts as empty.
const QString kFullCode = u"concat(trim(Y.YJFLBH), trim(W.SJFLBH), trim(W.EJFLBH))"_s;

} // namespace

Statement level1ListStatement(std::optional<qint64> deptId)
{
    // The condition that is always true gives the query a where clause to which the owner
    // condition can be appended.
    Statement s {u"SELECT * FROM BM_WZSX00 where 1 = 1"_s, {}};
    addOwnerCondition(s.sql, s.params, deptId);
    s.sql += u"\n ORDER BY WZSXBH"_s;
    return s;
}

// The code is the key and can itself be edited, so update and delete find the row by its old
// value. The last member is empty because the insert returns no generated id.
DictionaryStatements level1Statements()
{
    return {u"insert into BM_WZSX00 (WZSXBH, WZSXMC, BMBH00)"
            " values (:WZSXBH, :WZSXMC, :BMBH00)"_s,
            u"update BM_WZSX00 set WZSXBH = :WZSXBH, WZSXMC = :WZSXMC, BMBH00 = :BMBH00"
            " where WZSXBH = :OLD_WZSXBH"_s,
            u"delete from BM_WZSX00 where WZSXBH = :OLD_WZSXBH"_s,
            {}};
}

Statement level2ListStatement(const QString &level1Code, std::optional<qint64> deptId)
{
    const QString code = level1Code.trimmed();
    // Only the first character of the level-2 code is compared: level-1 code 3 lists 301 and 315,
    // while a code of two characters would match nothing. An empty code is replaced by 0.
    Statement s {u"select * from BM_WZYJFL where left(YJFLBH, 1) = ?"_s,
                 {code.isEmpty() ? u"0"_s : code}};
    addOwnerCondition(s.sql, s.params, deptId);
    s.sql += u"\n order by YJFLID"_s;
    return s;
}

// A null id draws the next number from the sequence, a given id is kept; the insert returns
// whichever was stored.
DictionaryStatements level2Statements()
{
    return {u"insert into BM_WZYJFL (YJFLID, YJFLBH, YJFLMC, BMBH00)"
            " values (coalesce(:YJFLID, nextval('SQ_BM_WZYJFL_YJFLID')), :YJFLBH, :YJFLMC,"
            " :BMBH00) returning YJFLID"_s,
            u"update BM_WZYJFL set YJFLID = :YJFLID, YJFLBH = :YJFLBH, YJFLMC = :YJFLMC,"
            " BMBH00 = :BMBH00 where YJFLID = :OLD_YJFLID"_s,
            u"delete from BM_WZYJFL where YJFLID = :OLD_YJFLID"_s,
            u"YJFLID"_s};
}

Statement level3ListStatement(const Level3Filter &filter)
{
    bool ok = false;
    const qint64 id = filter.level2Id.trimmed().toLongLong(&ok);
    // An id that is empty or not a number becomes 0.
    Statement s {u"select "_s + kFullCode + u" as FLBH00, W.*"
                 " from BM_WZLB00 W join BM_WZYJFL Y on Y.YJFLID = W.YJFLID"
                 " where W.YJFLID = ?"_s,
                 {ok ? id : 0}};
    const QString tree = filter.treeCode.trimmed();
    if (!tree.isEmpty()) {
        // Compares as many leading characters as the tree code has. With level-2 code 101, parent
        // 02 and own code 05 the full code is 1010205, which matches tree code 10102.
        s.sql += u" and left("_s + kFullCode + u", ?) = ?"_s;
        s.params << int(tree.size()) << tree;
        if (filter.treeBelow) {
            // Leaves out the category whose full code equals the tree code: for 10102 a length of
            // 5 fails, while 1010205 with 7 passes.
            s.sql += u" and length("_s + kFullCode + u") > ?"_s;
            s.params << int(tree.size());
        }
    }
    // Both joined tables have a BMBH00 column, so the name must be qualified or the query would be
    // ambiguous.
    addOwnerCondition(s.sql, s.params, filter.deptId, u"W.BMBH00"_s);
    s.sql += u"\n ORDER BY FLBH00"_s;
    return s;
}

DictionaryStatements level3Statements()
{
    return {u"insert into BM_WZLB00 (YJFLID, EJFLID, SXH000, EJFLBH, EJFLMC, SJFLBH, BMBH00)"
            " values (:YJFLID, coalesce(:EJFLID, nextval('SQ_BM_WZLB00_EJFLID')), :SXH000,"
            " :EJFLBH, :EJFLMC, :SJFLBH, :BMBH00) returning EJFLID"_s,
            u"update BM_WZLB00 set YJFLID = :YJFLID, EJFLID = :EJFLID, SXH000 = :SXH000,"
            " EJFLBH = :EJFLBH, EJFLMC = :EJFLMC, SJFLBH = :SJFLBH, BMBH00 = :BMBH00"
            " where EJFLID = :OLD_EJFLID"_s,
            u"delete from BM_WZLB00 where EJFLID = :OLD_EJFLID"_s,
            u"EJFLID"_s};
}

QList<CategoryEntry> level1ComboEntries(SqlSession &db, std::optional<qint64> deptId)
{
    QList<CategoryEntry> entries = level1Categories(db, deptId);
    // Without "<全部>": the window always works in one category.
    entries.removeAll(allCategoryEntry());
    return entries;
}

// A level-2 category is listed only if its level-1 category exists and both pass the owner
// condition. If either name is null the joined label is null too and arrives as an empty string.
QList<CategoryEntry> level2ComboEntries(SqlSession &db, std::optional<qint64> deptId)
{
    QString sql = u"select trim(a.WZSXMC) || '--' || trim(b.YJFLMC), b.YJFLID"
                  "  from BM_WZSX00 a join BM_WZYJFL b on a.WZSXBH = left(b.YJFLBH, 1)"
                  " where 1 = 1"_s;
    QVariantList params;
    addOwnerCondition(sql, params, deptId, u"a.BMBH00"_s);
    addOwnerCondition(sql, params, deptId, u"b.BMBH00"_s);
    QList<CategoryEntry> entries;
    QSqlQuery q = db.select(sql + u" order by b.YJFLBH"_s, params);
    while (q.next())
        entries.append({q.value(0).toString(), q.value(1).toString().trimmed()});
    return entries;
}

// Takes no department, so the rows are not narrowed by owner here.
QList<QSqlRecord> level3TreeRows(SqlSession &db)
{
    QList<QSqlRecord> rows;
    QSqlQuery q = db.select(u"SELECT FLBH00,TRIM(FLMC00) FLMC00,YJBH00,EJBH00,SJBH00,EJFLBH,SJFLBH "
                            "FROM VW_WZ_WZFL01 ORDER BY FLBH00"_s);
    while (q.next())
        rows.append(q.record());
    return rows;
}

bool level1InUse(SqlSession &db, const QString &code)
{
    LockMaterialCodes(db);
    const QString c = code.trimmed();
    // The code's own length decides how much of the product code is compared: for code 3, product
    // 30512 counts as a use. Products not marked Y are ignored, and one hit is enough.
    return db
        .scalar(u"select 1 from BM_WZDM00 where left(WZDMBM, ?) = ? and SFYX00 = 'Y' limit 1"_s,
                {int(c.size()), c})
        .isValid();
}

bool mayDeleteCategory(const QString &owner)
{
    if (!categoriesByDepartment())
        return true;
    const QString o = owner.trimmed();
    // Owners are compared as text: for department 12 an owner of 12 with spaces around it matches,
    // but 012 does not.
    return o.isEmpty() || o == QString::number(session().DeptId);
}
