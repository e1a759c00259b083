/*
 * Builds the SQL behind the stock-out confirmation, audit and query windows. The functions that
 * return a DocumentListQuery take no session and run nothing: they hand back a statement with its
 * values in placeholder order, for the caller to execute. The ones that fill combo boxes read
 * their rows at once through the session. The excluded out-types stand both in the receiver query
 * and in the condition the two document lists share, so a change to them has to be made in both
 * places.
 */
#include "documents/OutDocumentLists.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "documents/DocumentQuerySql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Begins with "and", so it can only follow a where clause that already has a condition. "is
// distinct from" keeps documents whose SHBMBH is null; with <> the comparison would yield null and
// drop them.
const QString kListedKinds = u" and RCKLX0 not in ('27', '36') and SHBMBH is distinct from 11111"_s;

// An entry shows the name and carries SHBMBH as its value. The names come from the documents
// themselves, so a receiver stored under two different names gets two entries.
QList<ComboEntry> receivers(SqlSession &db, qint64 storeroom, const QString &status)
{
    QList<ComboEntry> entries;
    // BMBH00 is selected although no entry uses it, because select distinct requires the order by
    // expressions in the select list. The 2 sorts by the second column, the trimmed name, within
    // one code.
    QSqlQuery q = db.select(u"select distinct a.SHBMBH, trim(a.SHBMMC), b.BMBH00"
                            "  from WZ_RCK000 a join VW_WZ_CJBM00 b on a.SHBMBH = b.BMID00"
                            " where a.KFBMBH = ? and a.RCKLB0 = '2' and a.ZTBZ00 = ?"
                            "   and a.RCKLX0 not in ('27', '36')"
                            " order by b.BMBH00, 2"_s,
                            {storeroom, status});
    while (q.next())
        entries.append({q.value(1).toString(), q.value(0).toString()});
    return entries;
}

// Eight digits with leading zeros sort as text in date order: "20240131" comes before "20240201".
QString ymd(const QDate &date)
{
    return date.toString(u"yyyyMMdd"_s);
}

} // namespace

// Asks for status '1', the one StockOutConfirmList reads; the two have to stay equal.
QList<ComboEntry> ConfirmReceiverEntries(SqlSession &db, qint64 storeroom)
{
    QList<ComboEntry> entries = receivers(db, storeroom, u"1"_s);
    if (!entries.isEmpty())
        entries.prepend({u"全部"_s, QString::fromUtf16(kAllReceiversConfirm)});
    return entries;
}

QList<ComboEntry> AuditReceiverEntries(SqlSession &db, qint64 storeroom)
{
    QList<ComboEntry> entries = receivers(db, storeroom, u"2"_s);
    entries.prepend({u"所有科室"_s, QString::fromUtf16(kAllReceiversAudit)});
    return entries;
}

DocumentListQuery StockOutConfirmList(qint64 storeroom, const QString &receiver, const QDate &start,
                                     const QDate &end)
{
    // The receiver is bound twice. 999999999 makes the second comparison true for every row, while
    // 205 makes it false and leaves SHBMBH = 205 to decide. Both dates are inclusive.
    return CustomPlanned(
        {u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, BZ0000, RCKID0, KFBMBH, KSQLDH, SHBMBH,"
         " SHBMMC, RKYGBH from VW_WZ_RCK000"
         " where (SHBMBH = ? or ? = 999999999) and KFBMBH = ? and RCKLB0 = '2' and ZTBZ00 = '1'"
         " and KDRQ00 >= ? and KDRQ00 <= ?"_s
             + kListedKinds + u"\n order by RCKDH0 desc"_s,
         {receiver.toLongLong(), receiver.toLongLong(), storeroom, ymd(start), ymd(end)}});
}

DocumentListQuery StockOutAuditList(qint64 storeroom, const QString &receiver, const QDate &start,
                                   const QDate &end, const QString &number)
{
    QString sql = u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, BZ0000, RCKID0, KFBMBH, SHBMMC"
                  " from VW_WZ_RCK000 where KFBMBH = ? and RCKLB0 = '2' and ZTBZ00 = '2'"
                  " and KDRQ00 >= ? and KDRQ00 <= ?"_s
        + kListedKinds;
    QVariantList params {storeroom, ymd(start), ymd(end)};
    // Unlike the confirmation list, "all" is expressed by leaving the condition out. Each optional
    // condition adds its text and its value together, which keeps the placeholders in step with
    // params.
    if (receiver != QString::fromUtf16(kAllReceiversAudit)) {
        sql += u" and SHBMBH = ?"_s;
        params << receiver.toLongLong();
    }
    if (!number.trimmed().isEmpty()) {
        sql += u" and trim(RCKDH0) = ?"_s;
        params << number.trimmed();
    }
    return CustomPlanned({sql + u"\n order by RCKDH0 desc"_s, params});
}

DocumentListQuery StockOutLines(qint64 docId)
{
    return {u"select * from VW_WZ_RCKMX0 where RCKID0 = ?\n order by RCKMXH"_s, {docId}};
}

DocumentListQuery StockOutQueryLines(const StockOutQueryFilter &f)
{
    const DocumentListDates dates = ListQueryDates(f.start, f.end);
    // A blank type counts as "-1", which makes the ? = '-1' test below true and so admits every
    // out-type except '27' and '36'.
    const QString type = f.type.trimmed().isEmpty() ? u"-1"_s : f.type.trimmed();
    // The lateral query aggregates without group by, so it yields exactly one row even when a
    // document has no requisition, and the cross join loses no document. A line without a
    // WZ_WZXX00 row stays, with a null WZXH00; one without a BM_WZDM00 row is dropped.
    QString sql
        = u"select a.ZTBZ00,"
          " case a.ZTBZ00 when '1' then '已开单' when '2' then '已确认' when '3' then '已审核'"
          "   when '4' then '已作废' when '5' then '已更正' end as ZTBZMC,"
          " a.RCKBMC, a.QRRQ00, a.RCKDH0, a.SHBMMC, b.FPH000, c.WZDMBM, b.WZMC00,"
          " left(nullif(concat(trim(b.GG0000), trim(x.WZXH00)), ''), 100) as GGXH00,"
          " b.GG0000, x.WZXH00, b.WZDW00, b.CRKSL0, b.CGJ000, b.PH0000, b.YXQ000, b.CKPFJ0,"
          " b.ZJE000, b.JCS000, b.WZSXMC, a.RCKID0, c.PYSM00, c.WBSM00, b.CXBZ00, b.BZ0000,"
          " a.CGYGXM, b.XZZD01, b.XZZD02, b.XZZD03, b.XZZD04, r.QLQRR0,"
          " b.MJRQ00, b.LSJE00, b.CKLSJ0 as LSJ000, a.SHYGXM, a.QRYGXM,"
          " a.RKYGXM, b.RCKMXH"
          " from "_s
        + documentHeaders(u"h.QRRQ00 >= ? and h.QRRQ00 <= ? and h.KFBMBH = ? and h.RCKLB0 = '2'"_s
                              + (f.transfers ? u" and h.RCKLX0 = '36'"_s
                                             : u" and h.RCKLX0 not in ('27', '36')"
                                               " and (h.RCKLX0 = ? or ? = '-1')"_s))
        // The approvers of the requisitions it was made from, once per document as its
        // lines are read: worked out for every document of the range before the first
        // line, they held back the first page of a year by most of a second.
        + u" cross join lateral (select string_agg(distinct left(trim(y.ZWXM00), 10), ',') as QLQRR0"
          "   from WZ_QLD000 q join BM_YGBM00 y on y.YGBH00 = q.QRRBH0"
          "  where q.RCKID0 = a.RCKID0) r"
          " join WZ_RCKMX0 b on b.RCKID0 = a.RCKID0"
          " left join WZ_WZXX00 x on x.WZID00 = b.WZID00"
          " join BM_WZDM00 c on c.WZDMID = b.WZDMID"
          " where c.WZDMBM like ?"_s;
    if (!f.showReversed)
        sql += u" and b.CXBZ00 = 'Z'"_s;
    // A line's quantity in packages is zero exactly when its quantity is.
    if (!f.showZero)
        sql += u" and b.CRKSL0 <> 0"_s;
    // The order follows the placeholders in the text. The transfers branch has no type
    // placeholder, so it binds four values and the other branch six; the prefix comes last because
    // its condition stands after the joins.
    QVariantList params {dates.start, dates.end, f.storeroom};
    if (!f.transfers)
        params << type << type;
    params << likePrefixPattern(f.categoryPrefix);
    return CustomPlanned({sql + u"\n order by a.RCKDH0 desc, b.RCKMXH"_s, params});
}

QList<ComboEntry> StockOutQueryTypes(SqlSession &db)
{
    // "-1" is the value StockOutQueryLines treats as no restriction on the type.
    QList<ComboEntry> entries {{u"全部"_s, u"-1"_s}};
    QSqlQuery q = db.select(u"select RCKBBH, RCKBMC from BM_RCKLB0 where RCKBZ0 = '2'"
                            " and RCKBBH <> '36' and SFYX00 = 'Y' order by RCKBBH"_s);
    while (q.next())
        entries.append({q.value(1).toString().trimmed(), q.value(0).toString().trimmed()});
    return entries;
}
