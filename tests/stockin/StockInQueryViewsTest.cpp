/*
 * Checks the database views behind the stock-in windows by running SQL on them directly, without
 * opening a window. Each test enters documents through the base fixture, confirms them with
 * StockInWorkflow where the view needs confirmed stock, commits on his(), and then compares rows
 * read through check() or checkValue(). The commit has to come before the reading, or the check
 * could miss the change. The expected texts depend on master data that the base fixture supplies,
 * so a change there moves them.
 */
#include "documents/StockInDocs.h"

#include "documents/StockInWorkflow.h"
#include "support/LedgerCheck.h"

using namespace Qt::StringLiterals;

namespace {

class StockInQueryViewsTest : public StockInDocTest
{
protected:
    // The condition "where false" yields no rows but still a full record description, so the names
    // can be read from an empty view. Upper case makes the comparison independent of the case the
    // driver reports.
    QStringList columns(const QString &view)
    {
        QSqlQuery q = his().select(u"select * from "_s + view + u" where false"_s);
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names << q.record().fieldName(i).toUpper();
        return names;
    }
};

// The supplier box of the stock-in query: valid suppliers, and a void one once goods
// were received from it; restricted to the department's suppliers on request.
TEST_F(StockInQueryViewsTest, SupplierBoxListsValidAndPastSuppliers)
{
    const QStringList cols = columns(u"VW_WZ_RKGHDW"_s);
    for (const QString &c : {u"GHDWMC"_s, u"GHDWBH"_s, u"PYSM00"_s, u"WBSM00"_s, u"GHDWID"_s,
                             u"XZBMBH"_s})
        EXPECT_TRUE(cols.contains(c)) << c.toStdString();

    const QString list = u"select string_agg(GHDWBH, ',' order by GHDWBH) from VW_WZ_RKGHDW"_s;
    EXPECT_EQ(checkValue(list), u"00001,00002"_s);
    // Supplier 00003 is missing from the list until a document names it. Pointing this document at
    // supplier 3 must bring it in, which shows that the view looks at documents as well as at the
    // supplier's own state.
    const qlonglong doc = addDoc();
    his().exec(u"update WZ_RCK000 set FHBMBH = 3, FHBMMC = '停用医药公司' where RCKID0 = ?"_s, {doc});
    his().commit();
    EXPECT_EQ(checkValue(list), u"00001,00002,00003"_s);

    // Supplier 2 now belongs to department 102, so the condition below drops 00002. Suppliers of
    // kStore and those with department null or 0 pass.
    his().exec(u"update BM_WZGHDW set BMBH00 = 102 where GHDWID = 2"_s);
    his().commit();
    EXPECT_EQ(checkValue(u"select string_agg(GHDWBH, ',' order by GHDWBH) from VW_WZ_RKGHDW"
                         " where (XZBMBH = ? or coalesce(XZBMBH, 0) = 0)"_s,
                         {kStore}),
              u"00001,00003"_s);
}

TEST_F(StockInQueryViewsTest, BatchViewNamesAndPackages)
{
    const qlonglong doc = addDoc();
    // 250 pieces in packages of 100 are 2.5 packages, and 2.5 at 50.00 makes the amount of 125.00.
    // The view must give the same 2.5 in KCSL00.
    addLine(doc, {1, u"250"_s, u"100"_s, u"50.00"_s, u"125.00"_s});
    his().commit();
    StockInWorkflow(*m_dm).confirmStockIn(doc, kStore, kUser);

    QSqlQuery q = check().select(
        u"select KCZSL0, KCSL00, BZBHSL, CGJBZ0, CKJBZ0, LSJBZ0, WZMC00, GG0000, WZXH00, GGXH00,"
        " JLDW00, BZDW00, WZDMBM, PYSM00, WBSM00, WZLBMC, WZEJFL, CJMC00, SFYX00, BMMC00,"
        " WZJCL0 from VW_WZ_KC0000 where KCBMBH = ? and WZID00 = 1"_s,
        {kStore});
    ASSERT_TRUE(q.next());
    const QStringList expected
        = {u"250"_s,  u"2.5"_s,  u"100"_s,       u"50.00"_s,   u"50.0000"_s, u"55.00"_s,
           u"一次性使用无菌注射器"_s, u"5ml"_s, u"带针"_s, u"5ml带针"_s, u"支"_s, u"盒"_s,
           u"1010100001"_s, u"ycxsywjzsq"_s};
    // The values are compared by position, so the expected list must keep the order of the select:
    // it covers positions 0 to 13, and the names after it start at 15. GGXH00 is the size and the
    // model joined, "5ml" and "带针".
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(q.value(i).toString(), expected[i]) << i;
    EXPECT_EQ(q.value(15).toString(), u"注射器"_s);
    EXPECT_EQ(q.value(16).toString(), u"注射穿刺类"_s);
    EXPECT_EQ(q.value(17).toString(), u"测试医用制品有限公司"_s);
    EXPECT_EQ(q.value(18).toString(), u"Y"_s);
    EXPECT_EQ(q.value(19).toString(), u"物资总库"_s);
    EXPECT_EQ(q.value(20).toString(), u"0.10"_s);

    // A void item row shows as void.
    his().exec(u"update WZ_WZXX00 set SFYX00 = 'N' where WZID00 = 1"_s);
    his().commit();
    EXPECT_EQ(checkValue(u"select SFYX00 from VW_WZ_KC0000 where WZID00 = 1"_s), u"N"_s);
    EXPECT_TRUE(LedgerHolds(check()));
}

// The flat list of the stock-in query reads its columns from the document views:
// confirmed documents of the storeroom by stock-in date, never transfers in, never
// documents that were only entered.
TEST_F(StockInQueryViewsTest, StockInQueryRunsOnTheViews)
{
    StockInWorkflow flow(*m_dm);
    const qlonglong confirmed = addDoc();
    addLine(confirmed, {1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s});
    const qlonglong entered = addDoc();
    addLine(entered, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
    // Type 35 is what the query excludes through RCKLX0, so this document must stay out although
    // it is confirmed like the others.
    const qlonglong transfer = addDoc(u"35"_s);
    addLine(transfer, {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s});
    const qlonglong voided = addDoc();
    addLine(voided, {3, u"20"_s, u"10"_s, u"12.00"_s, u"24.00"_s});
    his().commit();
    flow.confirmStockIn(confirmed, kStore, kUser);
    flow.confirmStockIn(transfer, kStore, kUser);
    flow.confirmStockIn(voided, kStore, kUser);
    // Voided after its confirmation, the document keeps its place in the date range. The query
    // sets no condition on ZTBZ00, so it is still listed, with the name of status 4.
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ?"_s, {voided});
    his().commit();

    const QString query
        = u"select a.ZTBZ00,"
          "       case a.ZTBZ00 when '1' then '已开单' when '2' then '已确认'"
          "                     when '3' then '已审核' when '4' then '已作废'"
          "                     when '5' then '已更正' end as ZTBZMC,"
          "       a.RCKBMC, a.QRRQ00, a.RCKDH0, a.RCKID0, a.FHBMMC, a.RKYGXM, a.SHYGXM,"
          "       a.QRYGXM, b.FPH000, b.WZMC00, b.GGXH00, b.WZEJFL, b.GG0000, b.WZXH00,"
          "       b.BZDW00, b.BZSL00 as CRKSL0, b.CGJBZ0 as CGJ000, b.ZBXH00, b.PH0000,"
          "       b.YXQ000, b.ZJE000, b.CJMC00, b.CXBZ00,"
          "       case when b.FPDWQK = '1' then '已到' else '未到' end as FPDWQK,"
          "       b.BZ0000, b.WZJCL0, b.LSJ000, b.FPRQ00, b.QGKSMC, b.XZZD01, b.XZZD02,"
          "       b.XZZD03, b.XZZD04, b.TXM000, b.MJPH00, b.PZWH00, b.SXRQ00, b.ZBDW00,"
          "       b.ZBDJ00, c.PYSM00, c.WBSM00"
          "  from VW_WZ_RCK000 a, VW_WZ_RCKMX0 b, BM_WZDM00 c"
          " where a.RCKID0 = b.RCKID0 and c.WZDMID = b.WZDMID"
          "   and a.RCKLB0 = '1' and a.QRRQ00 between ? and ? and a.RCKLX0 <> '35'"
          "   and a.KFBMBH = ? and c.WZDMBM like concat(?::text, '%')"
          "   and (a.RCKLX0 = ? or ? = '-1') and b.CXBZ00 = 'Z' and b.BZSL00 <> 0"
          " order by a.RCKDH0 desc, b.RCKMXH"_s;
    // The documents were confirmed since the test began.
    const QString from = startDate();
    // Taking the range from the start date to today keeps the rows in the list when a run passes
    // midnight.
    const QString today = serverDate();
    struct Case
    {
        QString prefix, type;
        QStringList rows; // RCKID0|ZTBZMC|CRKSL0|CGJ000
    };
    const QString a = QString::number(confirmed), v = QString::number(voided);
    // The voided document comes first because numbers sort descending. Prefix "101" keeps item 1,
    // whose code is 1010100001, and drops item 3, while "1" matches both. Type "-1" switches the
    // type condition off.
    const Case cases[] = {
        {u""_s, u"-1"_s, {v + u"|已作废|2|12.00"_s, a + u"|已确认|3|50.00"_s}},
        {u"101"_s, u"-1"_s, {a + u"|已确认|3|50.00"_s}},
        {u"1"_s, u"01"_s, {v + u"|已作废|2|12.00"_s, a + u"|已确认|3|50.00"_s}},
        {u""_s, u"02"_s, {}},
    };
    for (const Case &c : cases) {
        // The type is bound twice, once for the comparison and once for the test against "-1". The
        // order of the values must follow the question marks.
        QSqlQuery q = check().select(query, {from, today, kStore, c.prefix, c.type, c.type});
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(u"RCKID0"_s).toString(), q.value(u"ZTBZMC"_s).toString(),
                                q.value(u"CRKSL0"_s).toString(),
                                q.value(u"CGJ000"_s).toString()}
                        .join(u'|');
        EXPECT_EQ(rows, c.rows) << c.prefix.toStdString() << ' ' << c.type.toStdString();
    }
    EXPECT_TRUE(LedgerHolds(check()));
}

} // namespace
