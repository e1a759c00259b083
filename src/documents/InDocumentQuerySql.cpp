#include "documents/InDocumentQuerySql.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Conditions joined by "and", each with its own values.
class Conditions
{
public:
    void add(const QString &condition, const QVariantList &params = {})
    {
        m_conditions << condition;
        m_params << params;
    }
    QString sql() const { return m_conditions.join(u"\n   and "_s); }
    const QVariantList &params() const { return m_params; }

private:
    QStringList m_conditions;
    QVariantList m_params;
};

// The select list of both line lists over the headers given (a) and their lines (b),
// with the columns of the line view worked out from the line and its item row (x): in
// packages of the line's own units per package (k.z). Names come from joins, not from
// a statement per line. The category column stays in the list when it is not shown, as
// a blank, so that a stored layout finds it either way.
QString lineColumns(const QString &headers, bool showCategory, bool transfersIn = false)
{
    return u"select a.ZTBZ00,"
           "       case a.ZTBZ00 when '1' then '已开单' when '2' then '已确认'"
           "                     when '3' then '已审核' when '4' then '已作废'"
           "                     when '5' then '已更正' end as ZTBZMC,"
           "       a.RCKBMC, a.QRRQ00, a.RCKDH0, a.RCKID0, a.FHBMMC, a.RKYGXM, a.SHYGXM,"
           "       a.QRYGXM, b.FPH000, b.WZMC00,"
           "       left(nullif(concat(trim(b.GG0000), trim(x.WZXH00)), ''), 100) as GGXH00, "_s
        + (showCategory ? u"f.YJFLMC as WZEJFL"_s : u"' '::varchar as WZEJFL"_s)
        + u", b.GG0000, x.WZXH00,"
        // A transfer in is listed in the units and at the issue price it was sent with.
        + (transfersIn ? u"       b.WZDW00 as BZDW00, b.CRKSL0, b.CKPFJ0 as CGJ000,"_s
                       : u"       b.BZDW00, trim_scale(b.CRKSL0 / k.z) as CRKSL0,"
                         "       coalesce(b.BZDJ00, b.CGJ000 * k.z) as CGJ000,"_s)
        + u" b.ZBXH00, b.PH0000,"
          "       b.YXQ000, b.ZJE000, b.CJMC00, b.CXBZ00,"
          "       case when b.FPDWQK = '1' then '已到' else '未到' end as FPDWQK,"
          "       b.BZ0000, x.WZJCL0, b.CKLSJ0 as LSJ000, b.FPRQ00, q.BMMC00 as QGKSMC,"
          "       b.XZZD01, b.XZZD02, b.XZZD03, b.XZZD04, b.TXM000, b.MJPH00, b.PZWH00,"
          "       b.SXRQ00, x.ZBDW00, x.ZBDJ00, c.PYSM00, c.WBSM00"
          "  from "_s
        + headers
        + u"  join WZ_RCKMX0 b on b.RCKID0 = a.RCKID0"
          "  left join WZ_WZXX00 x on x.WZID00 = b.WZID00"
          " cross join lateral (select coalesce(nullif(b.ZHL000, 0), nullif(x.BZBHSL, 0), 1) as z) k"
          "  join BM_WZDM00 c on c.WZDMID = b.WZDMID"
          "  left join BM_BMBM00 q on q.BMBH00 = b.QGKSBH"_s
        // The level-2 category of the material's code (codes are unique).
        + (showCategory ? u"  left join BM_WZYJFL f on f.YJFLBH = substr(c.WZDMBM, 1, 3)"_s
                        : QString());
}

// The conditions on the document header (h).
void addHeaderConditions(Conditions &where, const StockInQueryFilter &f)
{
    const auto [start, end] = orderedDateRange(f.startDate, f.endDate);
    where.add(u"h.RCKLB0 = '1'"_s);
    where.add(u"h.QRRQ00 between ? and ?"_s, {start, end});
    where.add(f.transfersIn ? u"h.RCKLX0 = '35'"_s : u"h.RCKLX0 <> '35'"_s);
    where.add(u"h.KFBMBH = ?"_s, {f.deptId});
    const QString type = f.type.trimmed();
    if (!type.isEmpty() && type != QString::fromUtf16(kAllTypesValue))
        where.add(u"h.RCKLX0 = ?"_s, {type});
    const QString supplier = f.supplier.trimmed();
    if (!supplier.isEmpty())
        where.add(u"h.FHBMMC = ?"_s, {supplier});
}

// The conditions on the line (b) and its product (c). A line's quantity in packages is
// zero exactly when its quantity is.
void addLineConditions(Conditions &where, const StockInQueryFilter &f)
{
    if (!f.categoryPrefix.isEmpty())
        where.add(u"c.WZDMBM like ?"_s, {likePrefixPattern(f.categoryPrefix)});
    if (!f.showReversed)
        where.add(u"b.CXBZ00 = 'Z'"_s);
    if (f.tenderOnly)
        where.add(u"coalesce(trim(b.ZBXH00), '') not in ('', '0')"_s);
    if (!f.showZero)
        where.add(u"b.CRKSL0 <> 0"_s);
    const QString invoice = f.invoiceState.trimmed();
    if (f.invoiceFilter && (invoice == u"0"_s || invoice == u"1"_s))
        where.add(u"b.FPDWQK = ?"_s, {invoice});
}

} // namespace

QueryStatement stockInLineQuery(const StockInQueryFilter &filter)
{
    Conditions header;
    addHeaderConditions(header, filter);
    Conditions lines;
    addLineConditions(lines, filter);
    QVariantList params = header.params();
    params << lines.params();
    return {lineColumns(documentHeaders(header.sql()), filter.showCategory, filter.transfersIn)
                + (lines.sql().isEmpty() ? QString() : u"\n where "_s + lines.sql())
                + u"\n order by a.RCKDH0 desc, b.RCKMXH"_s,
            params};
}

QueryStatement stockInDocumentQuery(const StockInQueryFilter &filter)
{
    Conditions header;
    addHeaderConditions(header, filter);
    Conditions lines;
    lines.add(u"b.RCKID0 = a.RCKID0"_s);
    addLineConditions(lines, filter);
    QVariantList params = header.params();
    params << lines.params();
    return {u"select a.RCKDH0, a.BMMC00, a.RCKBMC, a.KDRQ00, a.CGYGXM, a.BZ0000, a.RCKID0,"
            "       a.KFBMBH, a.QRRQ00, a.FHBMMC, a.RCKLX0"
            "  from "_s
                + documentHeaders(header.sql())
                + u"\n where exists (select 1"
                  "                 from WZ_RCKMX0 b"
                  "                 join BM_WZDM00 c on c.WZDMID = b.WZDMID"
                  "                where "_s
                + lines.sql() + u")\n order by a.RCKDH0 desc"_s,
            params};
}

QueryStatement stockInDocumentLinesQuery(qint64 docId, bool showCategory, bool transfersIn)
{
    // In line order, so that a document reads as it was entered.
    return {lineColumns(documentHeaders(transfersIn ? u"h.RCKID0 = ? and h.RCKLX0 = '35'"_s
                                                    : u"h.RCKID0 = ? and h.RCKLX0 <> '35'"_s),
                        showCategory, transfersIn)
                + u"\n order by b.RCKMXH"_s,
            {docId}};
}

QueryStatement stockInJournalQuery(const StockInJournalFilter &filter)
{
    const auto [start, end] = orderedDateRange(filter.startDate, filter.endDate);
    // Two fixed texts rather than a bound switch, so that the date index serves.
    const QString dateColumn
        = filter.dateKind == JournalDateKind::Audit ? u"b.SHRQ00"_s : u"b.QRRQ00"_s;
    Conditions where;
    where.add(u"b.RCKLB0 = '1'"_s);
    where.add(dateColumn + u" between ? and ?"_s, {start, end});
    where.add(u"b.SHBMBH = ?"_s, {filter.deptId});
    if (!filter.categoryPrefix.isEmpty())
        where.add(u"c.WZDMBM like ?"_s, {likePrefixPattern(filter.categoryPrefix)});
    if (!filter.supplier.isEmpty())
        where.add(u"b.FHBMMC like ?"_s, {likePrefixPattern(filter.supplier)});
    // Run as a prepared statement (its window's grid re-sorts it): planned for its
    // values every run, since the dates may be a day or years.
    return {SqlSession::customPlans(
                u"select c.WZDMBM, a.WZMC00, a.GG0000, a.WZDW00, a.CRKSL0, a.CGJ000, a.ZJE000,"
                "       b.FHBMMC, a.FPH000, a.PZWH00, b.SHRQ00, b.RCKDH0, a.YXQ000, d.SCCJZW,"
                "       b.SHBMBH, b.FHBMBH, a.SXRQ00, a.PH0000"
                "  from WZ_RCKMX0 a"
                "  join WZ_RCK000 b on b.RCKID0 = a.RCKID0"
                "  join BM_WZDM00 c on c.WZDMID = a.WZDMID"
                "  left join BM_WZSCCJ d on d.CJID00 = a.CJID00"
                " where "_s
                + where.sql() + u"\n order by b.QRRQ00, a.RCKMXH"_s),
            where.params()};
}
