/*
 * Builds the list queries of suppliers and manufacturers and the statements that add, change and
 * delete their rows. Values are named parameters, and the key in a where clause is a separate OLD_
 * parameter, so an update can set a new key while finding the row by another one.
 */
#include "masterdata/PartnerDictionaries.h"

#include "masterdata/DictionaryRules.h"

using namespace Qt::StringLiterals;

Statement supplierListStatement(std::optional<qint64> deptId)
{
    Statement s {u" select * from BM_WZGHDW where 1 = 1"_s, {}};
    addOwnerCondition(s.sql, s.params, deptId, u"BMBH00"_s, true);
    s.sql += u"\n order by GHDWBH"_s;
    return s;
}

DictionaryStatements supplierStatements()
{
    // A given id is kept; a null one draws the next sequence value, and "returning" hands back the
    // id used.
    return {u"insert into BM_WZGHDW (GHDWID, GHDWBH, GHDWMC, GHDWDH, GHDWDZ, PYSM00, WBSM00,"
            " KHYY00, YHZH00, YZBM00, ZFBZ00, BMBH00)"
            " values (coalesce(:GHDWID, nextval('SQ_BM_WZGHDW_GHDWID')), :GHDWBH, :GHDWMC,"
            " :GHDWDH, :GHDWDZ, :PYSM00, :WBSM00, :KHYY00, :YHZH00, :YZBM00, :ZFBZ00, :BMBH00)"
            " returning GHDWID"_s,
            u"update BM_WZGHDW set GHDWID = :GHDWID, GHDWBH = :GHDWBH, GHDWMC = :GHDWMC,"
            " GHDWDH = :GHDWDH, GHDWDZ = :GHDWDZ, PYSM00 = :PYSM00, WBSM00 = :WBSM00,"
            " KHYY00 = :KHYY00, YHZH00 = :YHZH00, ZFBZ00 = :ZFBZ00, YZBM00 = :YZBM00"
            " where GHDWID = :OLD_GHDWID"_s,
            u"delete from BM_WZGHDW where GHDWID = :OLD_GHDWID"_s,
            u"GHDWID"_s};
}

Statement manufacturerListStatement(std::optional<qint64> deptId)
{
    Statement s {u" select * from BM_WZSCCJ where 1 = 1"_s, {}};
    addOwnerCondition(s.sql, s.params, deptId, u"BMBH00"_s, true);
    // Codes 9, 10 and 100 come out in that order by length; by text alone 9 would be last.
    s.sql += u"\n order by length(trim(sccjbh)),sccjbh"_s;
    return s;
}

DictionaryStatements manufacturerStatements()
{
    // The update finds the row by its code and leaves CJID00 alone, so a new code does not break
    // links held by id.
    return {u"insert into BM_WZSCCJ (CJID00, SCCJBH, SCCJZW, SCCJYW, PYSM00, WBSM00, ZFBZ00,"
            " SX0000, BMBH00)"
            " values (coalesce(:CJID00, nextval('SQ_BM_WZSCCJ_CJID00')), :SCCJBH, :SCCJZW,"
            " :SCCJYW, :PYSM00, :WBSM00, :ZFBZ00, :SX0000, :BMBH00) returning CJID00"_s,
            u"update BM_WZSCCJ set SCCJBH = :SCCJBH, SCCJZW = :SCCJZW, SCCJYW = :SCCJYW,"
            " PYSM00 = :PYSM00, WBSM00 = :WBSM00, ZFBZ00 = :ZFBZ00, SX0000 = :SX0000"
            " where SCCJBH = :OLD_SCCJBH"_s,
            u"delete from BM_WZSCCJ where SCCJBH = :OLD_SCCJBH"_s,
            u"CJID00"_s};
}
