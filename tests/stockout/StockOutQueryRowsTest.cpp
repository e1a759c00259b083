// The stock-out query (消耗品出库查询) reads the tables, the documents of the dates first.
// The statement it replaced, over the header and line views, must read the same rows
// with the same columns in the same order: both run here side by side, for every
// filter of the window.

#include "StockOutData.h"

#include "common/db/SqlHelpers.h"
#include "components/PagedQueryModel.h"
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
    // The rows of a paged list as checkRows gives them.
    static QStringList modelRows(const PagedQueryModel &model)
    {
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < model.columnCount(); ++c) {
                const QVariant v = model.index(r, c).data();
                values << (v.isNull() ? QString() : v.toString());
            }
            rows << values.join(u'|');
        }
        return rows;
    }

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

// The paged read of the list gives the rows of the statement read whole, in its order,
// whatever the page boundaries cut: a document's lines split over two pages, a last page
// that is full, pages of one row. Read while a transaction is open, the list sees its work.
TEST_F(StockOutQueryRowsTest, PagedListReadsEveryRowInOrder)
{
    const qlonglong syringes = batch(1, u"1000"_s, u"500.00"_s);
    const qlonglong gauze = batch(3, u"500"_s, u"600.00"_s);
    const qlonglong catheters = batch(5, u"40"_s, u"320.00"_s, u"P002"_s);
    for (int i = 0; i < 3; ++i) {
        const qlonglong doc = outDoc(u"21"_s, kWard,
                                     {{syringes, u"2"_s}, {gauze, u"3"_s}, {catheters, u"1"_s}});
        ASSERT_EQ(confirm(doc), u""_s);
    }
    const qlonglong small = outDoc(u"25"_s, 202, {{gauze, u"1"_s}});
    ASSERT_EQ(confirm(small), u""_s);

    StockOutQueryFilter f;
    f.storeroom = kStore;
    f.start = QDate::currentDate().addDays(-1);
    f.end = QDate::currentDate().addDays(1);
    const DocumentListQuery st = StockOutQueryLines(f);
    const QStringList whole = checkRows(st.sql, st.params);
    ASSERT_EQ(whole.size(), 10);

    struct Pages
    {
        int first;
        int later;
    };
    for (const Pages p : {Pages {2, 3}, Pages {1, 1}, Pages {4, 6}, Pages {10, 10}, Pages {11, 2}}) {
        PagedQueryModel model;
        model.setReadAhead(false);
        model.setPageRows(p.first, p.later);
        int inserted = 0;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex &, int first, int last) {
                             EXPECT_EQ(first, model.rowCount() - (last - first + 1));
                             inserted += last - first + 1;
                         });
        int finished = 0;
        QObject::connect(&model, &PagedQueryModel::allRowsRead, [&] { ++finished; });
        model.read(his(), st.sql, st.params);
        const int firstPage = std::min(p.first, 10);
        EXPECT_EQ(model.rowCount(), firstPage) << p.first;
        EXPECT_EQ(model.record().fieldName(0).toUpper(), u"ZTBZ00"_s);
        int pages = 0;
        while (model.canFetchMore()) {
            model.fetchMore();
            ASSERT_LT(++pages, 20);
        }
        EXPECT_TRUE(model.allRead());
        EXPECT_EQ(finished, 1) << p.first;
        EXPECT_EQ(inserted, 10 - firstPage) << p.first;
        EXPECT_EQ(modelRows(model), whole) << p.first << "/" << p.later;
        // Whatever page a row was read in, its record carries its own values.
        EXPECT_EQ(model.record(9).value(u"RCKID0"_s).toLongLong(), model.index(9, model.record().indexOf(u"RCKID0"_s)).data().toLongLong());
    }

    // readAll after the first page; the same list read anew starts again.
    PagedQueryModel model;
    model.setReadAhead(false);
    model.setPageRows(3, 3);
    model.read(his(), st.sql, st.params);
    model.readAll();
    EXPECT_EQ(modelRows(model), whole);
    model.read(his(), st.sql, st.params);
    EXPECT_EQ(model.rowCount(), 3);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore());

    // Inside an open transaction the main session reads it, with the transaction's work.
    his().exec(u"update WZ_RCKMX0 set BZ0000 = 'open' where RCKID0 = ?"_s, {small});
    model.read(his(), st.sql, st.params);
    EXPECT_TRUE(model.allRead());
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_TRUE(modelRows(model).join(u'\n').contains(u"|open|"_s));
    his().rollback();
}

} // namespace
