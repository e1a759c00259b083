/*
 * Turns grid rows into statements on the product table BM_WZDM00 and the item table WZ_WZXX00, and
 * builds the list query. A new row draws its ids from sequences, the product first because the
 * item row carries its id; a stored row is found by the ids it holds. Both paths end in
 * chargeItem, which may call a database function and read the new link back. The caller's row is
 * changed on the way, and a rollback does not undo those changes in memory.
 */
#include "masterdata/MaterialStore.h"

#include "common/text/AmountRounding.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "masterdata/MaterialCodes.h"

#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString trimmed(const MaterialValues &row, const QString &field)
{
    return row.value(field).trimmed();
}

// Stock limits are stored as whole numbers, halves to even; empty stores 0.
QString wholeNumber(const QString &text)
{
    // rintl follows the current rounding mode; in the default one 2.5 becomes 2 and 3.5 becomes 4.
    return QString::number(qint64(std::rintl(DecimalOrZero(text))));
}

// Only an empty text is replaced; any other text goes on trimmed but unchecked.
QString orZero(const QString &text)
{
    return text.trimmed().isEmpty() ? u"0"_s : text.trimmed();
}

// The charge item and its category are stored only while the row also shows their names.
QString linkedId(const MaterialValues &row, const QString &idField, const QString &nameField)
{
    // Clearing the shown name is thus enough to drop the link, even when the id is still in the
    // row.
    return trimmed(row, nameField).isEmpty() ? QString() : trimmed(row, idField);
}

QString nextId(SqlSession &db, const QString &sequence)
{
    // The sequence name becomes part of the SQL text instead of a bound value, so pass only fixed
    // names, as insertRow does.
    return db.scalar(u"select nextval('"_s + sequence + u"')"_s).toString();
}

} // namespace

Statement materialListStatement(const MaterialListFilter &filter)
{
    // The condition that is true for every row lets each filter below start with "and".
    // Placeholders are filled by position, so a condition and its value must be added together and
    // in the same order.
    Statement s {u"select * from VW_WZ_WZPMZD where 1 = 1"_s, {}};
    if (!filter.valid.isEmpty()) {
        s.sql += u" and SFYX00 = ?"_s;
        s.params << filter.valid;
    }
    if (filter.categoryDept) {
        s.sql += u" and (BMBH00 = ? or BMBH00 is null)"_s;
        s.params << *filter.categoryDept;
    }
    if (!filter.categoryCode.isEmpty()) {
        s.sql += u" and WZDMBM like ?"_s;
        s.params << likePrefixPattern(filter.categoryCode);
    }
    if (filter.storeroom) {
        s.sql += u" and KFBMBH = ?"_s;
        s.params << *filter.storeroom;
    }
    s.sql += u" order by WZDMID, WZID00"_s;
    return s;
}

void MaterialStore::initials(const QString &name, QString *py, QString *wb)
{
    // Clearing first matters for updateRow, which passes in the old initials: if the function
    // returns no row, a renamed product gets empty initials instead of keeping those of its former
    // name.
    py->clear();
    wb->clear();
    QSqlQuery q = m_db.select(u"select py, wb from SP_WZ_GETPYWB(?, 10)"_s, {name});
    if (q.next()) {
        *py = q.value(0).toString().trimmed();
        *wb = q.value(1).toString().trimmed();
    }
}

ChargeItemOutcome MaterialStore::insertRow(MaterialValues &row, const MaterialStoreContext &context,
                                           bool autoChargeItems)
{
    const QString name = trimmed(row, u"WZMC00"_s);
    QString py;
    QString wb;
    initials(name, &py, &wb);
    const QString productId = nextId(m_db, u"SQ_BM_WZDM00_WZDMID"_s);
    // The claimed code may differ from the one in the row, so the insert and the write-back below
    // both use this result, not WZDMBM as typed.
    const QString code = claimMaterialCode(m_db, trimmed(row, u"WZDMBM"_s));
    m_db.exec(u"INSERT INTO BM_WZDM00 (WZDMID, WZDMBM, KFBMBH, WZMC00, WZSX00, WZDW00, PYSM00,"
              " WBSM00, BH0000) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
              {productId, code, context.deptId, name, context.level1Code.trimmed(),
               trimmed(row, u"WZDW00"_s), py, wb, trimmed(row, u"BH0000"_s)});
    const QString itemId = nextId(m_db, u"SQ_WZ_WZXX00_WZID00"_s);
    // Values bind by position, and SFXS00 takes the literal 'Y' after the twelfth placeholder, so
    // the list goes straight from HGH000 to RKDJ00. A new column has to be added at the same place
    // in the columns, the placeholders and the values.
    m_db.exec(u"INSERT INTO WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, WZXH00, BZDW00, JLDW00,"
              " GJMC00, BZBHSL, KCSX00, KCXX00, HGH000, SFXS00, RKDJ00, CKDJ00, LSJ000, CJID00,"
              " ZBXH00, TSFWN0, SFXMID, GZHC00, WZJCL0, GHDWID, ZTBZ00, XZZD01, XZZD02, XZZD03,"
              " XZZD04, ZBDW00, ZBDJ00, SFXMLB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Y',"
              " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
              {itemId, productId, context.level1Code.trimmed(), trimmed(row, u"WZGG00"_s),
               trimmed(row, u"WZXH00"_s), trimmed(row, u"BZDW00"_s), trimmed(row, u"JLDW00"_s),
               trimmed(row, u"GJMC00"_s), trimmed(row, u"BZBHSL"_s),
               wholeNumber(row.value(u"KCSX00"_s)), wholeNumber(row.value(u"KCXX00"_s)),
               trimmed(row, u"HGH000"_s), trimmed(row, u"RKDJ00"_s), trimmed(row, u"CKDJ00"_s),
               trimmed(row, u"LSJ000"_s), trimmed(row, u"CJID00"_s), trimmed(row, u"ZBXH00"_s),
               trimmed(row, u"TSFWN0"_s), linkedId(row, u"SFXMID"_s, u"XMMC00"_s),
               trimmed(row, u"GZHC00"_s), orZero(row.value(u"WZJCL0"_s)),
               trimmed(row, u"GHDWID"_s), trimmed(row, u"ZTBZ00"_s), row.value(u"XZZD01"_s),
               row.value(u"XZZD02"_s), row.value(u"XZZD03"_s), row.value(u"XZZD04"_s),
               trimmed(row, u"ZBDW00"_s), trimmed(row, u"ZBDJ00"_s),
               linkedId(row, u"SFXMLB"_s, u"SFLBMC"_s)});
    // The row is touched only after both inserts have succeeded, so a failed insert leaves it as
    // it was. The ids must be in place before chargeItem, which passes them to the database
    // function and reads the item row by WZID00.
    row[u"WZDMID"_s] = productId;
    row[u"WZID00"_s] = itemId;
    row[u"WZDMBM"_s] = code;
    row[u"PYSM00"_s] = py;
    row[u"WBSM00"_s] = wb;
    row[u"SXDM00"_s] = context.level1Code.trimmed();
    row[u"KFBMBH"_s] = QString::number(context.deptId);
    return chargeItem(row, autoChargeItems);
}

ChargeItemOutcome MaterialStore::updateRow(MaterialValues &row, bool autoChargeItems)
{
    const QString productId = trimmed(row, u"WZDMID"_s);
    const QString name = trimmed(row, u"WZMC00"_s);
    // The column order here must match the product list below, because the two are compared index
    // by index.
    QSqlQuery stored = m_db.select(u"select WZMC00, WZDW00, PYSM00, WBSM00, BH0000"
                                   " from BM_WZDM00 where WZDMID = ?"_s,
                                   {productId});
    // Stops before anything is written when the product has been deleted in the meantime.
    if (!stored.next())
        throw DbError(u"物资["_s + name + u"]已不存在！"_s);
    // Compared before the update, while the table still holds the former name; blanks at either
    // end do not count as a rename.
    const bool renamed = stored.value(0).toString().trimmed() != name;
    QString py = trimmed(row, u"PYSM00"_s);
    QString wb = trimmed(row, u"WBSM00"_s);
    // New initials go with a new name; otherwise the row's own (a correction made by
    // hand stays).
    if (renamed)
        initials(name, &py, &wb);
    const QStringList product {name, trimmed(row, u"WZDW00"_s), py, wb, trimmed(row, u"BH0000"_s)};
    bool changed = false;
    for (int i = 0; i < product.size(); ++i)
        changed = changed || stored.value(i).toString().trimmed() != product[i];
    // The product is written only when one of its five fields differs. Initials corrected by hand
    // count as a difference, so they are saved even when the name stays the same. The item row
    // below is written every time.
    if (changed) {
        m_db.exec(u"UPDATE BM_WZDM00 SET WZMC00 = ?, WZDW00 = ?, PYSM00 = ?, WBSM00 = ?,"
                  " BH0000 = ? WHERE WZDMID = ?"_s,
                  {product[0], product[1], product[2], product[3], product[4], productId});
        row[u"PYSM00"_s] = py;
        row[u"WBSM00"_s] = wb;
    }
    // The manufacturer is stored as a whole number here: an empty one becomes 0.
    m_db.exec(u"UPDATE WZ_WZXX00 SET WZGG00 = ?, WZXH00 = ?, GJMC00 = ?, KCSX00 = ?, KCXX00 = ?,"
              " RKDJ00 = ?, CKDJ00 = ?, HGH000 = ?, BZDW00 = ?, JLDW00 = ?, BZBHSL = ?,"
              " CJID00 = ?, GHDWID = ?, ZBXH00 = ?, TSFWN0 = ?, SFXMID = ?, GZHC00 = ?,"
              " WZJCL0 = ?, ZTBZ00 = ?, XZZD01 = ?, XZZD02 = ?, XZZD03 = ?, XZZD04 = ?,"
              " ZBDW00 = ?, ZBDJ00 = ?, SFXMLB = ?, LSJ000 = ? WHERE WZID00 = ?"_s,
              {trimmed(row, u"WZGG00"_s), trimmed(row, u"WZXH00"_s), trimmed(row, u"GJMC00"_s),
               wholeNumber(row.value(u"KCSX00"_s)), wholeNumber(row.value(u"KCXX00"_s)),
               trimmed(row, u"RKDJ00"_s), trimmed(row, u"CKDJ00"_s), trimmed(row, u"HGH000"_s),
               trimmed(row, u"BZDW00"_s), trimmed(row, u"JLDW00"_s), trimmed(row, u"BZBHSL"_s),
               wholeNumber(row.value(u"CJID00"_s)), trimmed(row, u"GHDWID"_s),
               trimmed(row, u"ZBXH00"_s), trimmed(row, u"TSFWN0"_s),
               linkedId(row, u"SFXMID"_s, u"XMMC00"_s), trimmed(row, u"GZHC00"_s),
               orZero(row.value(u"WZJCL0"_s)), trimmed(row, u"ZTBZ00"_s), row.value(u"XZZD01"_s),
               row.value(u"XZZD02"_s), row.value(u"XZZD03"_s), row.value(u"XZZD04"_s),
               trimmed(row, u"ZBDW00"_s), trimmed(row, u"ZBDJ00"_s),
               linkedId(row, u"SFXMLB"_s, u"SFLBMC"_s), trimmed(row, u"LSJ000"_s),
               trimmed(row, u"WZID00"_s)});
    return chargeItem(row, autoChargeItems);
}

ChargeItemOutcome MaterialStore::chargeItem(MaterialValues &row, bool autoChargeItems)
{
    ChargeItemOutcome outcome;
    // linkedId gives the values the save has just stored, not the raw ids: an item id without its
    // name counts as no item, and a category id without its name counts as no category.
    if (!autoChargeItems || trimmed(row, u"AUTOSF"_s) != u"Y"_s
        || !linkedId(row, u"SFXMID"_s, u"XMMC00"_s).isEmpty()
        || linkedId(row, u"SFXMLB"_s, u"SFLBMC"_s).isEmpty())
        return outcome;
    // Set before the call, so the caller can tell a row that was skipped from one where the
    // function was tried.
    outcome.ran = true;
    QSqlQuery q = m_db.exec(u"select as_SYSMSG, as_USMSG0 from SP_WZ_WZXX00_YYSFXM(?, ?)"_s,
                            {trimmed(row, u"WZID00"_s), trimmed(row, u"WZDMID"_s)});
    if (q.next()) {
        outcome.systemMessage = q.value(0).toString().trimmed();
        outcome.userMessage = q.value(1).toString().trimmed();
    }
    // Only the user message decides: a system message alone counts as success. After a failure the
    // row keeps its values, and ending the transaction is left to the caller.
    if (outcome.failed())
        return outcome;
    // The row shows the item it now links to, so that a later save keeps the link.
    QSqlQuery item = m_db.select(u"select x.SFXMID, f.XMMC00 from WZ_WZXX00 x"
                                 " left join BM_YYSFXM f on f.SFXMID = x.SFXMID"
                                 " where x.WZID00 = ?"_s,
                                 {trimmed(row, u"WZID00"_s)});
    if (item.next()) {
        // Both values are needed, because linkedId would drop an id without its name at the next
        // save.
        row[u"SFXMID"_s] = item.value(0).toString();
        row[u"XMMC00"_s] = item.value(1).toString();
    }
    return outcome;
}

bool MaterialStore::isUnstored(const MaterialValues &row)
{
    const int products = m_db.scalar(u"select count(*) from BM_WZDM00 where WZDMID = ?"_s,
                                     {trimmed(row, u"WZDMID"_s)})
                             .toInt();
    const int items = m_db.scalar(u"select count(*) from WZ_WZXX00 where WZID00 = ?"_s,
                                  {trimmed(row, u"WZID00"_s)})
                          .toInt();
    // A row with only one of its two parts stored gives false, so it does not pass for new.
    return products == 0 && items == 0;
}

int MaterialStore::chargeItemLinks(const QString &chargeItemId)
{
    return m_db
        .scalar(u"select count(1) count00 from WZ_WZXX00"
                " where SFXMID is not null and SFXMID = ?"_s,
                {chargeItemId.trimmed()})
        .toInt();
}

void MaterialStore::setValid(const QString &productId, const QString &itemId, bool valid)
{
    // The product and the item each carry their own flag. Both updates run in the caller's
    // transaction, so a rollback takes back the two together.
    const QString flag = valid ? u"Y"_s : u"N"_s;
    m_db.exec(u"UPDATE BM_WZDM00 SET SFYX00 = ? WHERE WZDMID = ?"_s, {flag, productId.trimmed()});
    m_db.exec(u"UPDATE WZ_WZXX00 SET SFYX00 = ? WHERE WZID00 = ?"_s, {flag, itemId.trimmed()});
}

bool mayEditTenderData(const QString &parameter, qint64 userId)
{
    const QString list = parameter.trimmed();
    if (list == u"N"_s)
        return true;
    // Commas around both the list and the id make only whole entries match: in "12,7" the id 7 is
    // found, while 2 is not, since ",12,7," does not contain ",2,". An empty list matches nobody,
    // and a blank beside an entry prevents its match.
    const QString framed = u","_s + list + u","_s;
    return framed.contains(u","_s + QString::number(userId) + u","_s);
}
