// The stock-out query (消耗品出库查询) reads the tables, the documents of the dates first.
// The statement it replaced, over the header and line views, must read the same rows
// with the same columns in the same order: both run here side by side, for every
// filter of the window.

#include "StockOutData.h"

#include "common/db/SqlHelpers.h"
#include "documents/OutDocumentLists.h"

#include <QDate>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// The statement as it was written over VW_WZ_RCK000 (a) and VW_WZ_RCKMX0 (b).
DocumentListQuery viewQueryLines(const StockOutQueryFilter &f)
{
    const DocumentListDates dates = ListQueryDates(f.start, f.end);
    QString sql
        = u"select a.ZTBZ00,"
          " case a.ZTBZ00 when '1' then '已开单' when '2' then '已确认' when '3' then '已审核'"
          "   when '4' then '已作废' when '5' then '已更正' end as ZTBZMC,"
          " a.RCKBMC, a.QRRQ00, a.RCKDH0, a.SHBMMC, b.FPH000, c.WZDMBM, b.WZMC00, b.GGXH00,"
          " b.GG0000, b.WZXH00, b.WZDW00, b.CRKSL0, b.CGJ000, b.PH0000, b.YXQ000, b.CKPFJ0,"
          " b.ZJE000, b.JCS000, b.WZSXMC, a.RCKID0, c.PYSM00, c.WBSM00, b.CXBZ00, b.BZ0000,"
          " a.CGYGXM, b.XZZD01, b.XZZD02, b.XZZD03, b.XZZD04,"
          " (select string_agg(distinct q.QRRXM0, ',') from VW_WZ_QLD000 q"
          "   where q.RCKID0 = a.RCKID0) as QLQRR0,"
          " b.MJRQ00, b.LSJE00, b.LSJ000, a.SHYGXM, a.QRYGXM, a.RKYGXM, b.RCKMXH"
          " from VW_WZ_RCK000 a join VW_WZ_RCKMX0 b on b.RCKID0 = a.RCKID0"
          " join BM_WZDM00 c on c.WZDMID = b.WZDMID"
          " where a.QRRQ00 >= ? and a.QRRQ00 <= ? and a.KFBMBH = ?"
          " and a.RCKLX0 not in ('27', '36') and a.RCKLB0 = '2'"
          " and c.WZDMBM like ? and (a.RCKLX0 = ? or ? = '-1')"_s;
    if (!f.showReversed)
        sql += u" and b.CXBZ00 = 'Z'"_s;
    if (!f.showZero)
        sql += u" and b.BZSL00 <> 0"_s;
    const QString type = f.type.trimmed().isEmpty() ? u"-1"_s : f.type.trimmed();
    return {sql + u" order by a.RCKDH0 desc, b.RCKMXH"_s,
            {dates.start, dates.end, f.storeroom, likePrefixPattern(f.categoryPrefix), type, type}};
}

class StockOutQueryRowsTest : public StockOutTest
{
protected:
    QStringList columns(const DocumentListQuery &st)
    {
        QSqlQuery q = check().select(st.sql, st.params);
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names << q.record().fieldName(i);
        return names;
    }
};

TEST_F(StockOutQueryRowsTest, LinesReadWhatTheViewsRead)
{
    const qlonglong syringes = batch(1, u"1000"_s, u"500.00"_s);
    const qlonglong gauze = batch(3, u"500"_s, u"600.00"_s);
    const qlonglong catheters = batch(5, u"40"_s, u"320.00"_s, u"P002"_s);
    // An issue made from a requisition, audited; another type; a line later zeroed and
    // one reversed; an issue of another storeroom; an entered one.
    const qlonglong issue = outDoc(u"21"_s, kWard, {{syringes, u"200"_s}, {gauze, u"30"_s}}, kStore,
                                   u"77"_s);
    his().exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLZT00, QRRBH0, RCKID0)"
               " values (77, '1', 101, 201, '2', 8802, ?)"_s,
               {issue});
    his().commit();
    EXPECT_EQ(confirm(issue), u""_s);
    StockOutWorkflow(*m_dm).audit(issue, kStore, kClerk);
    const qlonglong other = outDoc(u"25"_s, 202, {{catheters, u"3"_s}, {gauze, u"10"_s}});
    EXPECT_EQ(confirm(other), u""_s);
    const qlonglong changed = outDoc(u"21"_s, kWard, {{syringes, u"100"_s}, {catheters, u"2"_s}});
    EXPECT_EQ(confirm(changed), u""_s);
    // (Its quantity comes back at the end, for the ledger check.)
    his().exec(u"update WZ_RCKMX0 set CRKSL0 = 0 where RCKID0 = ? and WZID00 = 1"_s, {changed});
    his().exec(u"update WZ_RCKMX0 set CXBZ00 = 'F' where RCKID0 = ? and WZID00 = 5"_s, {changed});
    his().commit();
    outDoc(u"21"_s, kWard, {{syringes, u"1"_s}});

    struct Case
    {
        const char *name;
        std::function<void(StockOutQueryFilter &)> change;
    };
    const Case cases[] = {
        {"no filter", [](StockOutQueryFilter &) {}},
        {"days before", [](StockOutQueryFilter &f) { f.start = f.end = f.start.addDays(-1); }},
        {"swapped ends", [](StockOutQueryFilter &f) { std::swap(f.start, f.end); }},
        {"other storeroom", [](StockOutQueryFilter &f) { f.storeroom = kOtherStore; }},
        {"type", [](StockOutQueryFilter &f) { f.type = u"25"_s; }},
        {"blank type", [](StockOutQueryFilter &f) { f.type = u" "_s; }},
        {"category", [](StockOutQueryFilter &f) { f.categoryPrefix = u"101"_s; }},
        {"reversed hidden", [](StockOutQueryFilter &f) { f.showReversed = false; }},
        {"zero hidden", [](StockOutQueryFilter &f) { f.showZero = false; }},
        {"several at once",
         [](StockOutQueryFilter &f) {
             f.type = u"21"_s;
             f.categoryPrefix = u"1"_s;
             f.showReversed = false;
             f.showZero = false;
         }},
    };
    for (const Case &c : cases) {
        StockOutQueryFilter f;
        f.storeroom = kStore;
        f.start = QDate::currentDate().addDays(-3);
        f.end = QDate::currentDate().addDays(1);
        f.showReversed = true;
        f.showZero = true;
        c.change(f);
        const DocumentListQuery ours = StockOutQueryLines(f);
        const DocumentListQuery viewed = viewQueryLines(f);
        EXPECT_EQ(columns(ours), columns(viewed)) << c.name;
        EXPECT_EQ(checkRows(ours.sql, ours.params), checkRows(viewed.sql, viewed.params)) << c.name;
    }
    StockOutQueryFilter all;
    all.storeroom = kStore;
    all.start = QDate::currentDate().addDays(-3);
    all.end = QDate::currentDate().addDays(1);
    all.showReversed = all.showZero = true;
    const QStringList rows = checkRows(StockOutQueryLines(all).sql, StockOutQueryLines(all).params);
    ASSERT_EQ(rows.size(), 6);
    // The approver of the requisition the issue was made from.
    EXPECT_EQ(checkValue(u"select count(*) from ("_s + StockOutQueryLines(all).sql
                             + u") r where QLQRR0 = '科室乙'"_s,
                         StockOutQueryLines(all).params),
              u"2"_s);
    his().exec(u"update WZ_RCKMX0 set CRKSL0 = 100 where RCKID0 = ? and WZID00 = 1"_s, {changed});
    his().commit();
}

} // namespace
