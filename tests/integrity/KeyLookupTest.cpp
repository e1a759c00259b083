// Routines that are given a document's, item row's, department's or patient's id as a
// number find that row through its key's index: none of them reads a whole table to
// find one row, which on a hospital's years of documents is what made a receipt into the
// other storeroom slow while it held the item locks of its lines.
#include "stockout/StockOutData.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

class KeyLookupTest : public StockOutTest
{
protected:
    void SetUp() override
    {
        StockOutTest::SetUp();
        QString error;
        ASSERT_TRUE(m_probe.open(m_db->mainParams(), &error)) << error.toStdString();
    }

    void TearDown() override
    {
        m_probe.close();
        StockOutTest::TearDown();
    }

    // Runs the call on a workstation of its own (whose plans are made for the tables as
    // they are now) in a transaction that is rolled back; the tables of `tables` of which
    // it read more than a thousand rows or index entries.
    QStringList readWhole(const QString &sql, const QVariantList &params, const QStringList &tables)
    {
        // Rows read by whole-table reads and index entries read, of the table and its
        // indexes, in this transaction so far.
        const QString read
            = u"select pg_stat_get_xact_tuples_returned(c.oid)"
              " + coalesce((select sum(pg_stat_get_xact_tuples_returned(i.indexrelid))"
              " from pg_index i where i.indrelid = c.oid), 0)"
              " from pg_class c where c.oid = ?::regclass"_s;
        QList<qlonglong> before;
        for (const QString &t : tables)
            before << m_probe.scalar(read, {t}).toLongLong();
        QSqlQuery call = m_probe.exec(sql, params);
        while (call.next()) { }
        QStringList whole;
        for (int i = 0; i < tables.size(); ++i)
            if (m_probe.scalar(read, {tables[i]}).toLongLong() - before[i] > 1000)
                whole << tables[i];
        m_probe.rollback();
        return whole;
    }

    SqlSession m_probe {u"_key_lookup_probe"_s};
};

TEST_F(KeyLookupTest, NumericIdsFindTheirRowsByKey)
{
    // 5,000 rows in each table the calls look a row up in, so that reading it whole shows;
    // then the rows looked up, after them (a read that stops at the first match would
    // otherwise find them early): a department and an item row, a patient with a
    // registration at the outpatient desk, syringes in stock, an issue to the other
    // storeroom confirmed and not yet received there, a transfer entered.
    his().exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, KDRQ00, KDSJ00)"
               " select nextval('SQ_WZ_RCK000_RCKID0'), '2', ?, '21', ?, '20250101', '08:00:00'"
               " from generate_series(1, 5000)"_s,
               {kOtherStore, kWard});
    his().exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00)"
               " select 5000 + g, '科室' || g, '1', '1', '1' from generate_series(1, 5001) g"_s);
    his().exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, BZBHSL, SFYX00)"
               " select 5000 + g, x.WZDMID, 1, 'Y' from WZ_WZXX00 x, generate_series(1, 5000) g"
               " where x.WZID00 = 2 order by g"_s);
    his().exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, BZBHSL, SFYX00)"
               " select 10001, WZDMID, 1, 'Y' from WZ_WZXX00 where WZID00 = 1"_s);
    his().exec(u"insert into WZ_KSSFWZ (KSBMBH, WZID00) select 5000 + g, 2"
               " from generate_series(1, 5000) g"_s);
    his().exec(u"insert into BM_BRXXB0 (BRID00, BRBLH0, BRXM00, XB0000, CSRQ00, FBMC00, YBBRLB,"
               " MZYE00) values (6001, 'BL6001', '王门诊', '男', '19800315', '自费', '1', 500.00),"
               " (6002, 'BL6002', '赵门诊', '女', '19921120', '医保', '2', 80.00)"_s);
    his().exec(u"insert into sf_brxxb0 (ghid00, ghh000, xm0000, brid00, ksbmbh, ghrq00)"
               " select 20000 + g, 'MZ' || g, '赵门诊', 6002, 202, '20250101'"
               " from generate_series(1, 5000) g"_s);
    his().exec(u"insert into sf_brxxb0 (ghid00, ghh000, xm0000, brid00, ksbmbh, ghrq00)"
               " values (7001, 'MZ0001', '王门诊', 6001, 201, '20250101')"_s);
    his().commit();
    his().exec(u"analyze WZ_RCK000, BM_BMBM00, WZ_WZXX00, WZ_KSSFWZ, sf_brxxb0"_s);
    his().commit();
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s, u"S1"_s);
    his().exec(u"update WZ_KC0000 set CKPFJ0 = 2 where KCID00 = ?"_s, {syringes});
    his().commit();
    const qlonglong toStore = outDoc(u"25"_s, kOtherStore, {{syringes, u"1"_s}});
    ASSERT_EQ(confirm(toStore), QString());
    const qlonglong transfer = outDoc(u"36"_s, kOtherStore, {{syringes, u"1"_s}});
    const QString itemCode = checkValue(u"select WZDMID from WZ_WZXX00 where WZID00 = 10001"_s);

    struct Case
    {
        const char *what;
        QString sql;
        QVariantList params;
        QStringList tables;
    };
    const Case cases[] = {
        {"an issue received into the other storeroom",
         u"select AS_SYSMSG from SP_WZ_DBCKQR(?, 'MKF01', '8801', ?, '03')"_s,
         {toStore, kStore},
         {u"wz_rck000"_s}},
        {"a transfer confirmed",
         u"select AS_SYSMSG from SP_WZ_DBCKQR(?, 'MKF01', '8801', ?)"_s,
         {transfer, kStore},
         {u"wz_rck000"_s}},
        {"a department allowed to charge an item row",
         u"select SP_WZ_KSSFWZWH(10001, 10001, 'A')"_s,
         {},
         {u"wz_wzxx00"_s, u"bm_bmbm00"_s}},
        {"a department no longer allowed to charge it",
         u"select SP_WZ_KSSFWZWH(5001, 2, 'D')"_s,
         {},
         {u"wz_wzxx00"_s, u"wz_kssfwz"_s}},
        {"an item row no department charges",
         u"select SP_WZ_KSSFWZWH(null, 10001, 'AD')"_s,
         {},
         {u"wz_wzxx00"_s, u"wz_kssfwz"_s}},
        {"a patient looked up by number",
         u"select PXM0000 from SP_YJ_GETBRXX(6001, '1', '')"_s,
         {},
         {u"sf_brxxb0"_s}},
        {"a charge item made for an item row",
         u"select * from SP_WZ_WZXX00_YYSFXM(10001, ?)"_s,
         {itemCode},
         {u"wz_wzxx00"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readWhole(c.sql, c.params, c.tables).join(u", "_s).toStdString(), "") << c.what;

    // Each call still does its work: the receipt posts into the other storeroom.
    QSqlQuery received = his().exec(
        u"select AS_SYSMSG from SP_WZ_DBCKQR(?, 'MKF01', '8801', ?, '03')"_s, {toStore, kStore});
    ASSERT_TRUE(received.next());
    EXPECT_EQ(received.value(0).toString(), QString());
    his().commit();
    EXPECT_EQ(checkValue(u"select count(*) from WZ_RCK000 where KFBMBH = ? and RCKLB0 = '1'"
                         " and ZTBZ00 = '2'"_s,
                         {kOtherStore}),
              u"1"_s);
    // An id that is no whole number finds nothing, as before.
    QSqlQuery none
        = his().exec(u"select AS_SYSMSG from SP_WZ_DBCKQR(?::numeric + 0.5, 'MKF01', '8801', ?)"_s,
                     {transfer, kStore});
    ASSERT_TRUE(none.next());
    EXPECT_TRUE(none.value(0).toString().contains(u"不存在"_s))
        << none.value(0).toString().toStdString();
    his().rollback();
}

} // namespace
