/*
 * Supplies the quota window with its statements, two lookups and row checks, and reads and saves a
 * department's cap. The cap is kept in the same table as the ordinary quotas, under the fixed
 * material kQuotaCapMaterial. A lookup's pick arrives as a plain list read by position, so each
 * lookup and the function that reads its pick must be changed together.
 */
#include "masterdata/QuotaRules.h"

#include "common/db/SqlSession.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

Statement quotaListStatement(qint64 department)
{
    return {u"SELECT * FROM VW_WZ_PZDE00 WHERE KSDM00 = ?"_s, {department}};
}

DictionaryStatements quotaStatements()
{
    // A null quota is stored as 0 by the insert and the update alike.
    return {u"insert into WZ_PZDE00 (PZDEID, KSDM00, PZDE00, WZID00)"
            " values (coalesce(:PZDEID, nextval('SQ_WZ_PZDE00_PZDEID')), :KSDM00,"
            " coalesce(:PZDE00, 0), :WZID00) returning PZDEID"_s,
            u"update WZ_PZDE00 set KSDM00 = :KSDM00, PZDE00 = coalesce(:PZDE00, 0),"
            " WZID00 = :WZID00 where PZDEID = :OLD_PZDEID"_s,
            u"delete from WZ_PZDE00 where PZDEID = :OLD_PZDEID"_s,
            u"PZDEID"_s};
}

TQueryOption quotaDepartmentLookup()
{
    TQueryOption o;
    o.TableName = u"BM_BMBM00"_s;
    o.FilterStr = u"FLAG00 = '1'"_s;
    o.addField(u"BMMC00"_s, u"部门名称"_s, 100);
    o.addField(u"BH0000"_s, u"部门编码"_s, 80);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 60);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 60);
    // Has to stay the fifth field, since quotaDepartmentFromLookup reads index 4.
    o.addField(u"BMBH00"_s, u"部门号"_s, 40, false);
    o.searchIn(u"BH0000"_s, u"BMMC00"_s);
    return o;
}

QString quotaDepartmentFromLookup(const QStringList &values)
{
    // A pick that is too short gives an empty text instead of reading past the end.
    return values.size() > 4 ? values[4].trimmed() : QString();
}

TQueryOption quotaMaterialLookup()
{
    TQueryOption o;
    o.TableName = u"VW_WZ_WZXX00"_s;
    o.FilterStr = u"SFYX00 = 'Y'"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 150);
    o.addField(u"GJMC00"_s, u"国别"_s, 60, false);
    o.addField(u"BZDW00"_s, u"包装单位"_s, 60, false);
    o.addField(u"BZBHSL"_s, u"包装数量"_s, 60, false);
    o.addField(u"WZSXMC"_s, u"类别"_s, 60, false);
    o.addField(u"WZGG00"_s, u"规格"_s, 100);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 60);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 60);
    o.addField(u"WZID00"_s, u"物资ID"_s, 40, false);
    o.addField(u"WZDMBM"_s, u"编码"_s, 80, false);
    o.addField(u"SXDM00"_s, u"类别码"_s, 40, false);
    o.addField(u"WZXH00"_s, u"型号"_s, 60, false);
    o.addField(u"JLDW00"_s, u"计量单位"_s, 60, false);
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    return o;
}

std::optional<QHash<QString, QString>> quotaRowFromLookup(const QStringList &values,
                                                          const QString &department)
{
    if (values.size() <= 6)
        return std::nullopt;
    // The indexes follow the addField order of quotaMaterialLookup, counted from 0: 8 is WZID00,
    // 11 is WZXH00 and 12 is JLDW00. A field inserted there shifts every index after it. value()
    // gives an empty text for an index past the end.
    return QHash<QString, QString> {{u"KSDM00"_s, department},
                                    {u"WZID00"_s, values.value(8).trimmed()},
                                    {u"WZMC00"_s, values.value(0).trimmed()},
                                    {u"WZSXMC"_s, values.value(4).trimmed()},
                                    {u"WZGG00"_s, values.value(5).trimmed()},
                                    {u"WZXH00"_s, values.value(11).trimmed()},
                                    {u"JLDW00"_s, values.value(12).trimmed()}};
}

bool isBlankQuotaRow(const DictionaryRowModel &rows, int row)
{
    // A quota typed without a material keeps the row from counting as blank.
    return isBlankRow(rows, row, u"WZID00"_s) && rows.value(row, u"PZDE00"_s).trimmed().isEmpty();
}

std::optional<DictionaryRowFailure> ValidateQuotaRows(const DictionaryRowModel &rows,
                                                      const QList<int> &shown)
{
    QStringList ids;
    for (int row : shown)
        ids << rows.value(row, u"WZID00"_s).trimmed();
    // Rows without a material are left to the database, which refuses them.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // Each empty id gets a text of its own, so several rows without a material are not taken
        // for repeats: 12, empty, empty becomes 12, #1, #2.
        if (ids[i].isEmpty())
            ids[i] = u"#"_s + QString::number(i);
    }
    const qsizetype repeated = firstRepeatedText(ids);
    if (repeated < 0)
        return std::nullopt;
    // The result is a position in the shown list, not a row number: with rows 3, 5 and 8 shown,
    // position 2 means row 8.
    const int row = shown.value(int(repeated));
    return DictionaryRowFailure {
        row, u"WZMC00"_s, u"库存物资\""_s + rows.value(row, u"WZMC00"_s).trimmed() + u"\"重复输入!"_s};
}

std::optional<QString> readQuotaCap(SqlSession &db, qint64 department)
{
    const QVariant cap = db.scalar(u"select PZDE00 from WZ_PZDE00 where KSDM00 = ? and WZID00 = ?"_s,
                                   {department, kQuotaCapMaterial});
    // No stored cap and a stored but null cap are different answers: nothing, or an empty text.
    // Validity must be tested first, because an invalid QVariant is also null.
    if (!cap.isValid())
        return std::nullopt;
    return cap.isNull() ? QString() : cap.toString();
}

void saveQuotaCap(SqlSession &db, qint64 department, const QString &cap)
{
    // The search and the write that depends on it share one transaction, committed only after the
    // write has gone through.
    Transaction transaction(db);
    const QVariant id = db.scalar(u"select PZDEID from WZ_PZDE00 where KSDM00 = ? and WZID00 = ?"_s,
                                  {department, kQuotaCapMaterial});
    // An existing cap is changed in place and keeps its id; the insert runs only when the
    // department has none. Unlike in quotaStatements, the value is written as given, without
    // turning null into 0.
    if (id.isValid()) {
        db.exec(u"update WZ_PZDE00 set PZDE00 = ? where PZDEID = ?"_s, {cap, id});
    } else {
        db.exec(u"insert into WZ_PZDE00 (PZDEID, KSDM00, WZID00, PZDE00)"
                " values (nextval('SQ_WZ_PZDE00_PZDEID'), ?, ?, ?)"_s,
                {department, kQuotaCapMaterial, cap});
    }
    transaction.commit();
}
