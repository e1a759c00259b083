/*
 * Reads and writes which charge item a material is billed under and which departments charge it
 * themselves. For the link, chargeLinkPick turns the values picked in the lookup into row fields
 * and saveChargeLink stores the id. For the departments, LoadChargeDepartments reads the two lists
 * and applyChargeDepartments passes changes to a stored procedure, one transaction per call.
 */
#include "masterdata/ChargeLinks.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

// The inner joins drop rows without a product or category, while the left join keeps rows that
// have no charge item yet. Each optional condition adds its placeholder and its parameter
// together, because the ? marks are bound by position.
Statement chargeLinkListStatement(const QString &categoryCode, std::optional<qint64> storeroom)
{
    Statement s {u"select x.WZID00, x.WZDMID, d.WZDMBM, d.WZMC00, x.WZGG00, x.WZXH00, x.BZDW00,"
                 " x.BZBHSL, x.JLDW00, x.RKDJ00, x.SFXMID, f.XMMC00, f.SFJE00, s.WZSXMC,"
                 " d.PYSM00, d.WBSM00"
                 " from WZ_WZXX00 x"
                 " join BM_WZDM00 d on d.WZDMID = x.WZDMID"
                 " join BM_WZSX00 s on s.WZSXBH = x.SXDM00"
                 " left join BM_YYSFXM f on f.SFXMID = x.SFXMID"
                 " where x.SFYX00 = 'Y'"_s,
                 {}};
    if (!categoryCode.trimmed().isEmpty()) {
        s.sql += u" and d.WZDMBM like ?"_s;
        s.params << likePrefixPattern(categoryCode.trimmed());
    }
    if (storeroom) {
        s.sql += u" and d.KFBMBH = ?"_s;
        s.params << *storeroom;
    }
    s.sql += u" order by x.WZDMID, x.WZID00"_s;
    return s;
}

TQueryOption ChargeLinkLookup()
{
    TQueryOption o;
    o.TableName = u"BM_YYSFXM"_s;
    o.searchIn(u"BH0000"_s, u"XMMC00"_s);
    // The order of the addField calls must match the positions chargeLinkPick reads: XMMC00 is 1,
    // SFJE00 is 3 and SFXMID is 6. A field added in between would shift them.
    o.addField(u"BH0000"_s, u"编号"_s, 80);
    o.addField(u"XMMC00"_s, u"名称"_s, 220);
    o.addField(u"DW0000"_s, u"单位"_s, 40);
    o.addField(u"SFJE00"_s, u"单价"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音首码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔首码"_s, 70);
    o.addField(u"SFXMID"_s, u"ID"_s, 40, false);
    o.FilterStr = u"FLAG00 = '1' and TZRQ00 is null"_s;
    return o;
}

QList<QPair<QString, QString>> chargeLinkPick(const QStringList &values)
{
    if (values.size() < 7 || values[6].trimmed().isEmpty())
        return {};
    return {{u"XMMC00"_s, values[1].trimmed()},
            {u"SFXMID"_s, values[6].trimmed()},
            {u"SFJE00"_s, values[3].trimmed()}};
}

// Only the id is stored; the list statement gets name and price by joining BM_YYSFXM on it.
void saveChargeLink(SqlSession &db, const QString &itemId, const QString &chargeItemId)
{
    db.exec(u"UPDATE WZ_WZXX00 SET SFXMID = ? WHERE WZID00 = ?"_s,
            {chargeItemId.trimmed(), itemId.trimmed()});
}

namespace {

// Expects a statement with one placeholder, for the item, and the columns name, number and code in
// that order.
QList<ChargeDepartment> readDepartments(SqlSession &db, const QString &sql, qint64 itemId)
{
    QList<ChargeDepartment> list;
    QSqlQuery q = db.select(sql, {itemId});
    while (q.next())
        list.append({q.value(0).toString().trimmed(), q.value(1).toLongLong(),
                     q.value(2).toString().trimmed()});
    return list;
}

} // namespace

ChargeDepartments LoadChargeDepartments(SqlSession &db, qint64 itemId)
{
    ChargeDepartments d;
    d.allowed = readDepartments(db,
                                u"select b.BMMC00, b.BMBH00, b.BH0000 from WZ_KSSFWZ k"
                                " join BM_BMBM00 b on b.BMBH00 = k.KSBMBH"
                                " where k.WZID00 = ? order by b.BMMC00, b.BMBH00"_s,
                                itemId);
    // The not exists keeps the two lists apart. The status conditions apply here alone, so a
    // department that no longer meets them still shows among the allowed ones.
    d.candidates = readDepartments(db,
                                   u"select b.BMMC00, b.BMBH00, b.BH0000 from BM_BMBM00 b"
                                   " where b.CZBZ00 in ('0', '1') and b.BMXZ00 in ('1', '5', '9')"
                                   " and b.FLAG00 = '1' and not exists (select 1 from WZ_KSSFWZ k"
                                   " where k.KSBMBH = b.BMBH00 and k.WZID00 = ?)"
                                   " order by b.BMBH00"_s,
                                   itemId);
    return d;
}

void changeChargeDepartments(SqlSession &db, std::optional<qint64> PKSBMBH, qint64 PWZID00,
                             const QString &POPER00)
{
    // Without a department a null of the 64-bit type is bound, so the procedure still gets three
    // arguments.
    db.exec(u"select SP_WZ_KSSFWZWH(?, ?, ?)"_s,
            {PKSBMBH ? QVariant(*PKSBMBH) : QVariant(QMetaType::fromType<qint64>()), PWZID00,
             POPER00});
}

void applyChargeDepartments(SqlSession &db, qint64 itemId, const QString &operation,
                            const QList<qint64> &departments,
                            const std::function<void(const DbError &)> &onError)
{
    QList<std::optional<qint64>> calls;
    for (qint64 d : departments)
        calls << d;
    if (calls.isEmpty())
        calls << std::nullopt;
    for (const std::optional<qint64> &department : std::as_const(calls)) {
        try {
            // The transaction lives inside the try, so a failure ends it before the next
            // department starts: with 3, 5, 8 and an error on 5, the changes for 3 and 8 stay.
            Transaction t(db);
            changeChargeDepartments(db, department, itemId, operation);
            t.commit();
        } catch (const DbError &e) {
            if (onError)
                onError(e);
        }
    }
}
