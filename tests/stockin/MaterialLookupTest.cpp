/*
 * Checks the database side of the stock-in material lookup: the views it reads, the search queries
 * run on them and the indexes behind those queries. Tests send SQL through his() and compare the
 * returned texts with literals, so they rest on the item, product and partner rows the fixture
 * supplies. Where a case needs stock, staff or a new supplier, the test inserts or updates it
 * first and then reads the view again. The two helpers of the test class reduce a result to a
 * string list, either its column names or its first column.
 */
#include "support/TestDatabase.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

class MaterialLookupTest : public DbTest
{
protected:
    // The false condition returns no rows, yet the record still describes the result, so this
    // works on an empty view too. PostgreSQL folds unquoted names to lower case; upper-casing them
    // here lets callers compare with the spelling used in the SQL.
    QStringList columns(const QString &view)
    {
        QSqlQuery q = his().select(u"select * from "_s + view + u" where false"_s);
        QStringList names;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            names << r.fieldName(i).toUpper();
        return names;
    }
    // Keeps only the first column, in the order the query returns it. A NULL becomes an empty
    // text, so use a query and isNull() where that difference matters.
    QStringList list(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = his().select(sql, params);
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
};

// The stock-in material lookup takes its 30 result fields by position.
TEST_F(MaterialLookupTest, FieldsInTheLookupsOrder)
{
    const QStringList fields
        = {u"WZMC00"_s, u"GJMC00"_s, u"BZDW00"_s, u"BZBHSL"_s, u"WZSXMC"_s, u"WZGG00"_s,
           u"WZXH00"_s, u"RKDJBZ"_s, u"PYSM00"_s, u"WBSM00"_s, u"WZID00"_s, u"WZDMBM"_s,
           u"CKPFJ0"_s, u"CKDJ00"_s, u"WZLBMC"_s, u"ZBXH00"_s, u"ZBQNM0"_s, u"KCSLBZ"_s,
           u"CJID00"_s, u"CJMC00"_s, u"PH0000"_s, u"WZJCL0"_s, u"GGXH00"_s, u"JLDW00"_s,
           u"XZZD01"_s, u"XZZD02"_s, u"XZZD03"_s, u"XZZD04"_s, u"ZBDJ00"_s, u"ZBDW00"_s};
    for (const QString &view : {u"VW_WZ_WZXZ00"_s, u"VW_WZ_WZXZ00_HGLJG0"_s, u"VW_WZ_WZRKXX"_s}) {
        const QStringList cols = columns(view);
        // Only the first 30 columns are bound to a position. A view may add columns after them,
        // but inserting or swapping one earlier shifts what the lookup reads.
        EXPECT_EQ(cols.mid(0, 30), fields) << view.toStdString();
        EXPECT_TRUE(cols.contains(u"SFYX00"_s));
        EXPECT_TRUE(cols.contains(u"KFBMBH"_s));
    }
}

TEST_F(MaterialLookupTest, ValuesOfAnItemRow)
{
    QSqlQuery q = his().select(u"select * from VW_WZ_WZXZ00 where WZID00 = 1"_s);
    ASSERT_TRUE(q.next());
    // An empty brace stands for a field that must be NULL. The list covers the first 24 of the 30
    // fields; XZZD01 to ZBDW00 are not compared. Prices are compared as text, so their scale
    // counts: 50.00 for the package of 100, 0.50 for one unit.
    const QStringList expected = {u"一次性使用无菌注射器"_s,
                                  u"中国"_s,
                                  u"盒"_s,
                                  u"100"_s,
                                  u"卫生材料"_s,
                                  u"5ml"_s,
                                  u"带针"_s,
                                  u"50.00"_s,
                                  u"ycxsywjzsq"_s,
                                  u"gunwefaitk"_s,
                                  u"1"_s,
                                  u"1010100001"_s,
                                  u"0.50"_s,
                                  u"0.50"_s,
                                  u"注射器"_s,
                                  {},
                                  {},
                                  u"0"_s,
                                  u"1"_s,
                                  u"测试医用制品有限公司"_s,
                                  {},
                                  u"0.10"_s,
                                  u"5ml带针"_s,
                                  u"支"_s};
    for (int i = 0; i < expected.size(); ++i) {
        // A null QString marks an expected NULL. Without this branch a NULL field and an empty
        // text would compare alike through toString().
        if (expected[i].isNull())
            EXPECT_TRUE(q.value(i).isNull()) << "field " << i + 1;
        else
            EXPECT_EQ(q.value(i).toString(), expected[i]) << "field " << i + 1;
    }
}

TEST_F(MaterialLookupTest, OnlyValidRowsPassTheFilter)
{
    EXPECT_EQ(list(u"select WZID00 from VW_WZ_WZXZ00 where SFYX00='Y' order by WZID00"_s),
              (QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    // Voiding the product voids every one of its rows in the lookup.
    his().exec(u"update BM_WZDM00 set SFYX00 = 'N' where WZDMID = 1"_s);
    // Rows 1 and 2 both belong to product 1, so one update on the product removes both.
    EXPECT_EQ(list(u"select WZID00 from VW_WZ_WZXZ00 where SFYX00='Y' order by WZID00"_s),
              (QStringList {u"3"_s, u"4"_s, u"5"_s}));
}

// Stock and batch of the product's own storeroom: packages in stock, and the batch
// number of the newest batch that still holds stock.
TEST_F(MaterialLookupTest, StockAndBatch)
{
    // Storeroom 101 holds 300 + 250 + 0 = 550 units, which at 100 per package gives 5.5. The 1000
    // units in storeroom 102 must stay out of that figure. P003 is the latest batch but is used
    // up, so P002 is the one expected.
    his().exec(u"insert into WZ_KC0000 (KCBMBH, WZID00, WZDMID, PH0000, KCZSL0, KCZJE0) values"
               " (101, 1, 1, 'P001', 300, 150), (101, 1, 1, 'P002', 250, 125),"
               " (101, 1, 1, 'P003', 0, 0), (102, 1, 1, 'P009', 1000, 500)"_s);
    QSqlQuery q = his().select(u"select KCSLBZ, PH0000 from VW_WZ_WZXZ00 where WZID00 = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"5.5"_s);
    EXPECT_EQ(q.value(1).toString(), u"P002"_s);
    q = his().select(u"select KCSLBZ, PH0000 from VW_WZ_WZXZ00_HGLJG0 where WZID00 = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"5.5"_s);
    // This view reports the same stock as the first one but leaves the batch number NULL.
    EXPECT_TRUE(q.value(1).isNull());
    // Without a storeroom of its own the product's stock of every storeroom counts.
    his().exec(u"update BM_WZDM00 set KFBMBH = null where WZDMID = 1"_s);
    // Now both storerooms count: 550 + 1000 = 1550 units, or 15.5 packages.
    EXPECT_EQ(his().scalar(u"select KCSLBZ from VW_WZ_WZXZ00 where WZID00 = 1"_s).toString(),
              u"15.5"_s);
}

// The lookup edit's own queries: lower-cased pattern, prefix or contains, on code,
// name, pinyin or wubi, with the valid-rows filter and a row limit.
TEST_F(MaterialLookupTest, LookupQueries)
{
    struct Case
    {
        QString column;
        QString pattern;
        QString expected;
    };
    const Case cases[] = {
        {u"PYSM00"_s, u"ycxsy%"_s, u"4,1,2"_s}, // ycxsyjmsyz before ycxsywjzsq
        {u"WBSM00"_s, u"gunwe%"_s, u"1,2,4"_s},
        {u"WZDMBM"_s, u"101%"_s, u"4,1,2"_s}, // category prefix
        {u"WZDMBM"_s, u"102%"_s, u"3"_s},
        {u"WZMC00"_s, u"%纱布%"_s, u"3"_s},
        {u"PYSM00"_s, u"%dng%"_s, u"5"_s}, // 硅胶导尿管
        {u"PYSM00"_s, u"zzz%"_s, u""_s},
    };
    for (const Case &c : cases) {
        // A column name cannot be a bound parameter, so it is joined into the text, while the
        // pattern is bound. WZID00 breaks ties: rows 1 and 2 share a product and therefore its
        // code and initials, and without it their order would be undefined.
        const QStringList ids
            = list(u"Select * from (select WZID00 from VW_WZ_WZXZ00 where (lower("_s + c.column
                       + u") Like ?) and( SFYX00='Y' )  Order By "_s + c.column
                       + u", WZID00) t limit 10"_s,
                   {c.pattern});
        EXPECT_EQ(ids.join(u','), c.expected)
            << c.column.toStdString() << ' ' << c.pattern.toStdString();
    }
}

TEST_F(MaterialLookupTest, SearchIndexesServeTheLookups)
{
    // On a small table the planner would rather scan everything. Discouraging that makes a usable
    // index appear in the plan.
    his().exec(u"set enable_seqscan = off"_s);
    struct Case
    {
        QString where;
        QString index;
    };
    // A name ending in an underscore matches either index of the column, while one ending in _t
    // accepts the trigram index alone. The patterns are literals, so the planner can see whether
    // they have a fixed prefix.
    const Case cases[] = {
        // prefix: the pattern index (or the trigram one, as the planner likes)
        {u"lower(PYSM00) like 'ycx%'"_s, u"bm_wzdm00_pysm00_"_s},
        {u"lower(WBSM00) like 'gun%'"_s, u"bm_wzdm00_wbsm00_"_s},
        {u"lower(WZDMBM) like '101%'"_s, u"bm_wzdm00_wzdmbm_"_s},
        // contains: the trigram index
        {u"lower(WZMC00) like '%注射器%'"_s, u"bm_wzdm00_wzmc00_t"_s},
        {u"lower(PYSM00) like '%zsq%'"_s, u"bm_wzdm00_pysm00_t"_s},
    };
    for (const Case &c : cases) {
        // Explain returns one row per plan line; joining them lets the index name be found at any
        // depth.
        const QString plan
            = list(u"explain select * from BM_WZDM00 where "_s + c.where).join(u'\n');
        EXPECT_TRUE(plan.contains(c.index, Qt::CaseInsensitive)) << plan.toStdString();
    }
    EXPECT_TRUE(list(u"explain select * from BM_WZGHDW where lower(GHDWMC) like '%医药%'"_s)
                    .join(u'\n')
                    .contains(u"bm_wzghdw_ghdwmc_t"_s));
}

TEST_F(MaterialLookupTest, PartnerAndStaffViews)
{
    EXPECT_EQ(list(u"select GHDWID from VW_BM_WZGHDW order by GHDWID"_s),
              (QStringList {u"1"_s, u"2"_s}));
    EXPECT_EQ(list(u"select CJID00 from VW_BM_WZSCCJ order by CJID00"_s),
              (QStringList {u"1"_s, u"2"_s}));
    // Both staff rows match the YGXZ00 filter used below and differ in CZBZ00, so the view itself
    // has to leave out the one with '0'.
    his().exec(
        u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00, YHKL00, YGXZ00) values"
        " (9101, 'CG01', '采购甲', '1', 'secret', '6'), (9102, 'CG02', '采购乙', '0', 'x', '6')"_s);
    EXPECT_EQ(list(u"select ZWXM00 from vw_bm_ygbm00 where YGXZ00 like '%6%'"_s),
              QStringList {u"采购甲"_s});
    // This relies on columns() upper-casing the names; with lower-case ones the check would pass
    // even if the view exposed the column.
    EXPECT_FALSE(columns(u"vw_bm_ygbm00"_s).contains(u"YHKL00"_s));
}

// A stock-in that adds a typed supplier stores the whole initials of its name.
TEST_F(MaterialLookupTest, TypedSupplierIsAdded)
{
    const qlonglong id = his().scalar(u"select nextval('SQ_BM_WZGHDW_GHDWID')"_s).toLongLong();
    QString py, wb;
    ASSERT_TRUE(m_dm->GetPyWb(u"示范市第一医疗器械贸易有限责任公司"_s, &py, &wb));
    // The name has 17 characters and each gives one initial, so nothing was cut.
    EXPECT_EQ(py.size(), 17);
    his().exec(u" Insert into BM_WZGHDW(GHDWID,GHDWBH,GHDWMC,PYSM00,WBSM00,ZDTJBZ) "
               " Values(?,?,?,?,?,?)"_s,
               {id, QString::number(id).rightJustified(5, u'0'),
                u"示范市第一医疗器械贸易有限责任公司"_s, py, wb, u"1"_s});
    // The insert does not set ZFBZ00, yet the view must show the new supplier with '0'.
    EXPECT_EQ(his().scalar(u"select ZFBZ00 from VW_BM_WZGHDW where GHDWID = ?"_s, {id}).toString(),
              u"0"_s);
    // The number is the id padded to five digits, so 1001 from the sequence becomes 01001.
    EXPECT_EQ(his().scalar(u"select GHDWBH from BM_WZGHDW where GHDWID = ?"_s, {id}).toString(),
              u"01001"_s);
}

TEST_F(MaterialLookupTest, ItemRowsWithNames)
{
    QSqlQuery q = his().select(u"select WZMC00, WZDMBM, WZSXMC, WZLBMC, CKDJBZ, SCCJZW, GHDWMC,"
                               " GGXH00 from VW_WZ_WZXX00 where WZID00 = 3"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"医用脱脂纱布块"_s);
    EXPECT_EQ(q.value(1).toString(), u"1020100001"_s);
    EXPECT_EQ(q.value(2).toString(), u"卫生材料"_s);
    EXPECT_EQ(q.value(3).toString(), u"纱布"_s);
    // Compared as a number, so the scale of the stored price does not matter here.
    EXPECT_EQ(q.value(4).toString().toDouble(), 12.0);
    EXPECT_EQ(q.value(5).toString(), u"测试卫生材料有限公司"_s);
    EXPECT_EQ(q.value(6).toString(), u"测试医药有限公司"_s);
    EXPECT_EQ(q.value(7).toString(), u"8cm×10cm-8P"_s);
}

} // namespace
