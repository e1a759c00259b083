/*
 * Supplies the SQL for three small dictionary tables, together with the lookups and queries their
 * windows need. Each table has a list statement and a set of insert, update and delete statements
 * whose named placeholders take a row's values. The approval numbers share their table with other
 * kinds of entries, so their statements carry the kind beside the id. For a new approval number
 * the id comes from a sequence and the code from the greatest one stored. Nothing here commits;
 * that is left to the caller.
 */
#include "masterdata/SmallDictionaries.h"

#include "common/db/SqlSession.h"
#include "common/text/TextRoutines.h"
#include "masterdata/DictionaryRules.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

Statement storeroomListStatement()
{
    return {u"select * from BM_WZKFB0\n order by SXH000"_s, {}};
}

DictionaryStatements storeroomStatements()
{
    // The update may change KFBMBH, which is also the key, so the row is found by :OLD_KFBMBH.
    // Searching by the new value would miss a storeroom that has just been given another
    // department.
    return {u"insert into BM_WZKFB0 (SXH000, KFBMBH, KFBMMC, TSQLSH)"
            " values (:SXH000, :KFBMBH, :KFBMMC, :TSQLSH)"_s,
            u"update BM_WZKFB0 set SXH000 = :SXH000, KFBMBH = :KFBMBH, KFBMMC = :KFBMMC,"
            " TSQLSH = :TSQLSH where KFBMBH = :OLD_KFBMBH"_s,
            u"delete from BM_WZKFB0 where KFBMBH = :OLD_KFBMBH"_s,
            {}};
}

TQueryOption storeroomDepartmentLookup()
{
    TQueryOption o;
    o.TableName = u"BM_BMBM00"_s;
    o.addField(u"BMMC00"_s, u"部门名称"_s, 100);
    o.addField(u"BMBH00"_s, u"部门编码"_s, 80);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 60);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 60);
    o.searchIn(u"BH0000"_s, u"BMMC00"_s);
    return o;
}

std::optional<StoreroomPick> storeroomFromLookup(const QStringList &values)
{
    // Values 0 and 1 are read below, and a pick carries the four fields of the lookup; an empty
    // list means nothing was picked.
    if (values.size() <= 2)
        return std::nullopt;
    // Trimmed before the cut, so that leading blanks do not use up the width.
    return StoreroomPick {cutToWidth(values[0].trimmed(), 30), values[1].trimmed()};
}

Statement tenderPeriodListStatement()
{
    return {u"SELECT * FROM WZ_ZBQZD0"_s, {}};
}

DictionaryStatements tenderPeriodStatements()
{
    // A row without ZBQNM0 takes the next sequence value, a row that brings one keeps it. The
    // number is returned under the column named last in this set.
    return {u"insert into WZ_ZBQZD0 (ZBQNM0, ZBQBH0, ZBQMC0)"
            " values (coalesce(:ZBQNM0, nextval('SQ_WZ_ZBQZD0_ZBQNM0')), :ZBQBH0, :ZBQMC0)"
            " returning ZBQNM0"_s,
            u"update WZ_ZBQZD0 set ZBQBH0 = :ZBQBH0, ZBQMC0 = :ZBQMC0"
            " where ZBQNM0 = :OLD_ZBQNM0"_s,
            u"delete from WZ_ZBQZD0 where ZBQNM0 = :OLD_ZBQNM0"_s,
            u"ZBQNM0"_s};
}

Statement approvalListStatement()
{
    return {u"select * from BM_TYZD00 where ZDMC00 = ?\n order by MC0000"_s,
            {QString::fromUtf16(kApprovalKind)}};
}

DictionaryStatements approvalStatements()
{
    // The update leaves BH0000 alone: a renamed approval number keeps its code.
    return {u"insert into BM_TYZD00 (NBBH00, ZDMC00, BH0000, MC0000, PYSM00, WBSM00)"
            " values (:NBBH00, :ZDMC00, :BH0000, :MC0000, :PYSM00, :WBSM00)"_s,
            u"update BM_TYZD00 set MC0000 = :MC0000, PYSM00 = :PYSM00, WBSM00 = :WBSM00"
            " where NBBH00 = :OLD_NBBH00 and ZDMC00 = :OLD_ZDMC00"_s,
            u"delete from BM_TYZD00 where NBBH00 = :OLD_NBBH00 and ZDMC00 = :OLD_ZDMC00"_s,
            {}};
}

QString nextApprovalId(SqlSession &db)
{
    // A sequence value is used up by the call even when the row is never saved, so gaps in the ids
    // are normal.
    return db.scalar(u"select nextval('SQ_BM_TYZD00_NBBH00')"_s).toString();
}

QString nextApprovalCode(SqlSession &db)
{
    const QString greatest = db.scalar(u"select max(BH0000) from BM_TYZD00 where ZDMC00 = ?"_s,
                                       {QString::fromUtf16(kApprovalKind)})
                                 .toString()
                                 .trimmed();
    // max() over no rows gives NULL, which arrives here as an empty text. The code is not
    // reserved: until a greater one is stored, a second call proposes the same.
    return greatest.isEmpty() ? u"01"_s : IncNumberText(greatest);
}

ApprovalInitials approvalInitials(SqlSession &db, const QString &name)
{
    // The name is bound twice, once for each function. Without a result row both initials stay
    // empty.
    QSqlQuery q = db.select(u"select SF_YJ_GETPYSM(?), SF_YJ_GETWBSM(?)"_s, {name, name});
    ApprovalInitials result;
    if (q.next()) {
        result.py = cutToWidth(q.value(0).toString(), 15);
        result.wb = cutToWidth(q.value(1).toString(), 15);
    }
    return result;
}

void deleteApproval(SqlSession &db, const QString &id)
{
    db.exec(u"delete from BM_TYZD00 where ZDMC00 = ? and NBBH00 = ?"_s,
            {QString::fromUtf16(kApprovalKind), id});
}
