// The stock-in query's two lists read the tables, the documents of the dates first. The
// statements they replaced, over the header and line views, must read the same rows
// with the same columns in the same order: both run here side by side, for every
// filter of the window.

#include "StockInQueryData.h"

using namespace Qt::StringLiterals;

namespace {

// The statements as they were written over the views VW_WZ_RCK000 (a) and
// VW_WZ_RCKMX0 (b).
struct ViewStatement
{
    // Values bind to the question marks by position, so the conditions must be joined in the order
    // they were added.
    QStringList conditions;
    QVariantList params;

    // The list overload of << appends the values one by one: {start, end} adds two parameters, and
    // a condition without question marks adds none.
    void add(const QString &condition, const QVariantList &values = {})
    {
        conditions << condition;
        params << values;
    }
};

QString viewLineColumns(bool showCategory)
{
    // With the category off, a blank column takes its place under the same alias, so the number,
    // names and order of the columns stay the same in both forms.
    return u"select a.ZTBZ00,"
           "       case a.ZTBZ00 when '1' then '已开单' when '2' then '已确认'"
           "                     when '3' then '已审核' when '4' then '已作废'"
           "                     when '5' then '已更正' end as ZTBZMC,"
           "       a.RCKBMC, a.QRRQ00, a.RCKDH0, a.RCKID0, a.FHBMMC, a.RKYGXM, a.SHYGXM,"
           "       a.QRYGXM, b.FPH000, b.WZMC00, b.GGXH00, "_s
        + (showCategory ? u"b.WZEJFL"_s : u"' '::varchar as WZEJFL"_s)
        + u", b.GG0000, b.WZXH00,"
          "       b.BZDW00, b.BZSL00 as CRKSL0, b.CGJBZ0 as CGJ000, b.ZBXH00, b.PH0000,"
          "       b.YXQ000, b.ZJE000, b.CJMC00, b.CXBZ00,"
          "       case when b.FPDWQK = '1' then '已到' else '未到' end as FPDWQK,"
          "       b.BZ0000, b.WZJCL0, b.LSJ000, b.FPRQ00, b.QGKSMC, b.XZZD01, b.XZZD02,"
          "       b.XZZD03, b.XZZD04, b.TXM000, b.MJPH00, b.PZWH00, b.SXRQ00, b.ZBDW00,"
          "       b.ZBDJ00, c.PYSM00, c.WBSM00"
          "  from VW_WZ_RCK000 a"
          "  join VW_WZ_RCKMX0 b on b.RCKID0 = a.RCKID0"
          "  join BM_WZDM00 c on c.WZDMID = b.WZDMID"_s;
}

// Type 35 is excluded before the filter's own type is considered. Asking for 35 therefore gives
// "<> '35'" and "= '35'" together, which no row can meet.
void viewHeaderConditions(ViewStatement &where, const StockInQueryFilter &f)
{
    // The ends come back as eight-digit text, earlier day first. SQL's between matches nothing
    // when its first end is the greater one.
    const auto [start, end] = orderedDateRange(f.startDate, f.endDate);
    where.add(u"a.RCKLB0 = '1'"_s);
    where.add(u"a.QRRQ00 between ? and ?"_s, {start, end});
    where.add(u"a.RCKLX0 <> '35'"_s);
    where.add(u"a.KFBMBH = ?"_s, {f.deptId});
    // An empty type and the value of the "all types" entry both leave the type unrestricted.
    const QString type = f.type.trimmed();
    if (!type.isEmpty() && type != QString::fromUtf16(kAllTypesValue))
        where.add(u"a.RCKLX0 = ?"_s, {type});
    if (!f.supplier.trimmed().isEmpty())
        where.add(u"a.FHBMMC = ?"_s, {f.supplier.trimmed()});
}

// Refers to the lines as b and the item codes as c, so a statement that uses these conditions has
// to join both under those aliases.
void viewLineConditions(ViewStatement &where, const StockInQueryFilter &f)
{
    if (!f.categoryPrefix.isEmpty())
        where.add(u"c.WZDMBM like ?"_s, {likePrefixPattern(f.categoryPrefix)});
    if (!f.showReversed)
        where.add(u"b.CXBZ00 = 'Z'"_s);
    // Null, blank and '0' all count as having no tender number. In the standard set d2's needle
    // has '0' and is dropped, while its catheter with 'ZB-0005' stays.
    if (f.tenderOnly)
        where.add(u"coalesce(trim(b.ZBXH00), '') not in ('', '0')"_s);
    if (!f.showZero)
        where.add(u"b.BZSL00 <> 0"_s);
    // The state counts only while the invoice filter is on, and only as '0' or '1'; another value
    // such as '%' adds no condition.
    const QString invoice = f.invoiceState.trimmed();
    if (f.invoiceFilter && (invoice == u"0"_s || invoice == u"1"_s))
        where.add(u"b.FPDWQK = ?"_s, {invoice});
}

QueryStatement viewLineQuery(const StockInQueryFilter &f)
{
    ViewStatement where;
    viewHeaderConditions(where, f);
    viewLineConditions(where, f);
    return {viewLineColumns(f.showCategory) + u" where "_s + where.conditions.join(u" and "_s)
                + u" order by a.RCKDH0 desc, b.RCKMXH"_s,
            where.params};
}

// A document is tested with exists rather than joined to its lines, so one with two passing lines
// still gives one row. The header's parameters go before the lines' because their question marks
// come first in the text.
QueryStatement viewDocumentQuery(const StockInQueryFilter &f)
{
    ViewStatement header;
    viewHeaderConditions(header, f);
    ViewStatement lines;
    // Ties the subquery to the outer header. Without it, one passing line of some document would
    // let every header through.
    lines.add(u"b.RCKID0 = a.RCKID0"_s);
    viewLineConditions(lines, f);
    return {u"select a.RCKDH0, a.BMMC00, a.RCKBMC, a.KDRQ00, a.CGYGXM, a.BZ0000, a.RCKID0,"
            "       a.KFBMBH, a.QRRQ00, a.FHBMMC, a.RCKLX0"
            "  from VW_WZ_RCK000 a where "_s
                + header.conditions.join(u" and "_s)
                + u" and exists (select 1 from VW_WZ_RCKMX0 b"
                  "  join BM_WZDM00 c on c.WZDMID = b.WZDMID where "_s
                + lines.conditions.join(u" and "_s) + u") order by a.RCKDH0 desc"_s,
            header.params + lines.params};
}

class StockInQueryRowsTest : public StockInQueryData
{
protected:
    // Takes the names from the result's record, not from a fetched row, so they are available for
    // an empty list too.
    QStringList columns(const QueryStatement &st)
    {
        QSqlQuery q = check().select(st.sql, st.params);
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names << q.record().fieldName(i);
        return names;
    }

    // Both statements of a filter: the same columns, rows and order.
    void expectSame(const QueryStatement &ours, const QueryStatement &viewed, const char *name)
    {
        // Compared apart from the rows, since two empty lists would match whatever their columns
        // were.
        EXPECT_EQ(columns(ours), columns(viewed)) << name;
        EXPECT_EQ(checkRows(ours.sql, ours.params), checkRows(viewed.sql, viewed.params)) << name;
    }
};

TEST_F(StockInQueryRowsTest, ListsReadWhatTheViewsRead)
{
    standardSet();
    // What the header and line views add, filled: a buyer and an auditor, a requesting
    // department, a line in packages of its own size, a line of a void item row.
    his().exec(u"update WZ_RCK000 set CGYGBH = 8801, SHJSR0 = 8803 where RCKID0 = ?"_s, {d1});
    his().exec(u"update WZ_RCKMX0 set QGKSBH = 201, ZHL000 = 50 where RCKID0 = ? and WZID00 = 1"_s,
               {d1});
    const qlonglong d6 = confirmedOn(u"20240125"_s,
                                     {{6, u"200"_s, u"100"_s, u"40.00"_s, u"80.00"_s},
                                      {2, u"300"_s, u"100"_s, u"65.00"_s, u"195.00"_s}});
    // Clears the package size on both lines of d6, so the two statements must also agree on what
    // applies when a line has none.
    his().exec(u"update WZ_RCKMX0 set ZHL000 = null where RCKID0 = ?"_s, {d6});
    // The comparisons read through the check() session, so the changes made through his() have to
    // be committed first.
    his().commit();

    struct Case
    {
        const char *name;
        std::function<void(StockInQueryFilter &)> change;
    };
    const Case cases[] = {
        {"no filter", [](StockInQueryFilter &) {}},
        {"one day", [](StockInQueryFilter &f) { f.startDate = f.endDate = QDate(2024, 1, 10); }},
        {"swapped ends",
         [](StockInQueryFilter &f) {
             // Put in order this is 5 to 20 January with both ends included: d1, d2 and d3 fall
             // inside, d6 of the 25th does not.
             f.startDate = QDate(2024, 1, 20);
             f.endDate = QDate(2024, 1, 5);
         }},
        {"other storeroom", [](StockInQueryFilter &f) { f.deptId = 102; }},
        {"supplier", [](StockInQueryFilter &f) { f.supplier = u" 测试器械贸易有限公司 "_s; }},
        {"type", [](StockInQueryFilter &f) { f.type = u"05"_s; }},
        {"transfers asked for", [](StockInQueryFilter &f) { f.type = u"35"_s; }},
        {"first level", [](StockInQueryFilter &f) { f.categoryPrefix = u"1"_s; }},
        {"third level", [](StockInQueryFilter &f) { f.categoryPrefix = u"10101"_s; }},
        {"reversed hidden", [](StockInQueryFilter &f) { f.showReversed = false; }},
        {"zero shown", [](StockInQueryFilter &f) { f.showZero = true; }},
        {"tender only", [](StockInQueryFilter &f) { f.tenderOnly = true; }},
        {"invoice not arrived",
         [](StockInQueryFilter &f) {
             f.invoiceFilter = true;
             f.invoiceState = u"0"_s;
         }},
        {"no category column", [](StockInQueryFilter &f) { f.showCategory = false; }},
        {"several at once",
         [](StockInQueryFilter &f) {
             f.type = u"01"_s;
             f.categoryPrefix = u"1"_s;
             f.showReversed = false;
             f.showZero = true;
             f.showCategory = false;
         }},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh January filter, so that one case's change cannot carry
        // over into the next.
        StockInQueryFilter f = january();
        c.change(f);
        expectSame(stockInLineQuery(f), viewLineQuery(f), c.name);
        expectSame(stockInDocumentQuery(f), viewDocumentQuery(f), c.name);
    }
    // The cases are not all empty lists.
    EXPECT_EQ(checkRows(stockInLineQuery(january()).sql, stockInLineQuery(january()).params).size(),
              7);
    // The four are d1, d2, d3 and d6; d4 was never confirmed and d5 is a transfer. The seven lines
    // above are two each from d1, d2 and d6 and one from d3, whose zero line is hidden.
    EXPECT_EQ(checkRows(stockInDocumentQuery(january()).sql, stockInDocumentQuery(january()).params)
                  .size(),
              4);
}

} // namespace
