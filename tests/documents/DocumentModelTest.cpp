#include "common/db/SqlSession.h"
#include "support/TestDatabase.h"

#include <QSqlRecord>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

class DocumentModelTest : public DbTest
{
protected:
    // A stock-in header as the save writes it (no status, no line flag).
    qlonglong addHeader(const QString &type = u"01"_s, qlonglong store = 101)
    {
        const qlonglong id = his().scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
        his().exec(
            u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, SHBMMC,"
            " FHBMBH, FHBMMC, CGYGBH, RCKDH0, KDRQ00, KDSJ00, RKYGBH, QRRQBC)"
            " values (?, '1', ?, ?, ?, ?, ?, ?, ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
            " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?)"_s,
            {id, store, type, store, u"物资总库"_s, 1, u"测试医药有限公司"_s, 9001,
             QString(u"1"_s + QString::number(id).rightJustified(11, u'0')), 9002, QString()});
        return id;
    }

    struct Line
    {
        qlonglong wzid;
        QString crksl0, zhl000, bzdj00, cgj000, cklsj0, zje000;
        QString gg = u"5ml"_s;
        qlonglong qgks = 201;
    };

    // A line as the save writes it (the line id drawn in the insert).
    qlonglong addLine(qlonglong doc, const Line &l)
    {
        his().exec(u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, WZDMID, WZMC00, WZSXMC,"
                   " GG0000, CJID00, CJMC00, GJMC00, PH0000, SCRQ00, YXQ000, SXRQ00, FPH000,"
                   " FPRQ00, FPDWQK, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0,"
                   " CKLSJ0, KL0000, ZJE000, ZBQNM0, ZBXH00, PZWH00, QGKSBH, BZ0000)"
                   " select nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, x.WZID00, x.WZDMID, '测试物资',"
                   " '卫生材料', ?, 1, '测试医用制品有限公司', '中国', 'P001', '20240101', 24,"
                   " '20260101', 'FP001', '20240102', '1', x.JLDW00, x.BZDW00, ?, ?, ?, ?, ?,"
                   " ?, 1, ?, null, null, null, ?, null from WZ_WZXX00 x where x.WZID00 = ?"_s,
                   {doc, l.gg, l.zhl000, l.crksl0, l.bzdj00, l.cgj000, l.cgj000, l.cklsj0, l.zje000,
                    l.qgks, l.wzid});
        return his().scalar(u"select currval('SQ_WZ_RCKMX0_RCKMXH')"_s).toLongLong();
    }

    QVariant lineValue(qlonglong line, const QString &column)
    {
        return his().scalar(u"select "_s + column + u" from VW_WZ_RCKMX0 where RCKMXH = ?"_s,
                            {line});
    }
};

TEST_F(DocumentModelTest, NewDocumentStartsEnteredAndUnreversed)
{
    const qlonglong doc = addHeader();
    const qlonglong line
        = addLine(doc, {1, u"300"_s, u"100"_s, u"50"_s, u"0.5"_s, u"0.55"_s, u"150"_s});
    his().commit();
    EXPECT_EQ(checkValue(u"select ZTBZ00 || CXBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc}),
              u"1Z"_s);
    EXPECT_EQ(checkValue(u"select CXBZ00 from WZ_RCKMX0 where RCKMXH = ?"_s, {line}), u"Z"_s);
    EXPECT_TRUE(
        check().scalar(u"select KCID00 from WZ_RCKMX0 where RCKMXH = ?"_s, {line}).isNull());
}

TEST_F(DocumentModelTest, LineNeedsItsDocument)
{
    EXPECT_THROW(addLine(987654321, {1, u"1"_s, u"100"_s, u"50"_s, u"0.5"_s, u"0.5"_s, u"0.5"_s}),
                 DbError);
    // ... and a document with lines cannot be removed before them
    const qlonglong doc = addHeader();
    addLine(doc, {1, u"100"_s, u"100"_s, u"50"_s, u"0.5"_s, u"0.5"_s, u"50"_s});
    EXPECT_THROW(his().recoverable([&] {
        his().exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    }),
                 DbError);
    his().exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {doc});
    his().exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    // a material row that does not exist is refused too
    const qlonglong other = addHeader();
    EXPECT_THROW(
        his().exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, CRKSL0) values (?, 424242, 1)"_s,
                   {other}),
        DbError);
}

// The input window shows a saved line through the view (packages, package price,
// retail price, units per package) and saves it again from those values with the
// package conversions; the stored line must come out the same.
TEST_F(DocumentModelTest, LineViewRoundTrips)
{
    struct Case
    {
        const char *what;
        bool vendorReturn;
        Line line;
    };
    const Case cases[] = {
        {"3 boxes of 100 at 50.00",
         false,
         {1, u"300"_s, u"100"_s, u"50.00"_s, u"0.5000"_s, u"0.55"_s, u"150.00"_s}},
        {"return of 2 packages of 5 at 10.00",
         true,
         {3, u"-10"_s, u"5"_s, u"10.00"_s, u"2.0000"_s, u"2.2"_s, u"-20.00"_s}},
        {"2.5 packages of 10 at 12.00",
         false,
         {3, u"25.0"_s, u"10"_s, u"12.00"_s, u"1.2000"_s, u"1.2"_s, u"30.00"_s}},
        {"price with four places",
         false,
         {4, u"150"_s, u"50"_s, u"1.2345"_s, u"0.0247"_s, u"0.0247"_s, u"3.70"_s}},
        {"one unit per package",
         false,
         {5, u"7"_s, u"1"_s, u"8.00"_s, u"8.0000"_s, u"8"_s, u"56.00"_s}},
    };
    const qlonglong doc = addHeader();
    const qlonglong copy = addHeader();
    for (const Case &c : cases) {
        const qlonglong line = addLine(doc, c.line);
        QSqlQuery v
            = his().select(u"select BZSL00, BZBHSL, CGJBZ0, LSJ000, ZJE000 from VW_WZ_RCKMX0"
                           " where RCKMXH = ?"_s,
                           {line});
        ASSERT_TRUE(v.next()) << c.what;
        // What the grid holds, as text, saved as the save converts it.
        const QString bzsl = v.value(0).toString(), bzbhsl = v.value(1).toString(),
                      cgjbz = v.value(2).toString(), lsj = v.value(3).toString(),
                      zje = v.value(4).toString();
        const QString sign = c.vendorReturn ? u"-1"_s : u"1"_s;
        his().exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, GG0000, QGKSBH, ZHL000, CRKSL0, BZDJ00,"
                   " CGJ000, CKPFJ0, CKLSJ0, ZJE000) values (?, ?, ?, ?, ?::numeric,"
                   " case when ?::integer < 0 then -abs(?::numeric * ?::numeric)"
                   "      else ?::numeric * ?::numeric end,"
                   " abs(?::numeric), round(abs(?::numeric) / ?::numeric, 4),"
                   " round(abs(?::numeric) / ?::numeric, 4), abs(?::numeric),"
                   " case when ?::integer < 0 then -abs(?::numeric) else ?::numeric end)"_s,
                   {copy, c.line.wzid, c.line.gg, c.line.qgks, bzbhsl, sign, bzsl, bzbhsl, bzsl,
                    bzbhsl, cgjbz, cgjbz, bzbhsl, cgjbz, bzbhsl, lsj, sign, zje, zje});
        const qlonglong again
            = his().scalar(u"select currval('SQ_WZ_RCKMX0_RCKMXH')"_s).toLongLong();
        for (const QString &column : {u"CRKSL0"_s, u"ZHL000"_s, u"BZDJ00"_s, u"CGJ000"_s,
                                      u"CKPFJ0"_s, u"CKLSJ0"_s, u"ZJE000"_s}) {
            EXPECT_TRUE(his()
                            .scalar(u"select a."_s + column + u" = b."_s + column
                                        + u" from WZ_RCKMX0 a, WZ_RCKMX0 b"
                                          " where a.RCKMXH = ? and b.RCKMXH = ?"_s,
                                    {line, again})
                            .toBool())
                << c.what << ": " << column.toStdString() << " stored "
                << his()
                       .scalar(u"select "_s + column + u" from WZ_RCKMX0 where RCKMXH = ?"_s,
                               {line})
                       .toString()
                       .toStdString()
                << ", saved again "
                << his()
                       .scalar(u"select "_s + column + u" from WZ_RCKMX0 where RCKMXH = ?"_s,
                               {again})
                       .toString()
                       .toStdString();
        }
    }
}

TEST_F(DocumentModelTest, LineViewNames)
{
    const qlonglong doc = addHeader();
    const qlonglong a
        = addLine(doc, {1, u"300"_s, u"100"_s, u"50.00"_s, u"0.5"_s, u"0.55"_s, u"150.00"_s});
    const qlonglong b = addLine(
        doc, {5, u"-10"_s, u"5"_s, u"8.00"_s, u"1.6"_s, u"1.6"_s, u"-16.00"_s, u"F16"_s, 0});
    struct Case
    {
        qlonglong line;
        QString column;
        QString expected;
    };
    const Case cases[] = {
        {a, u"BZSL00"_s, u"3"_s},
        {a, u"CGJBZ0"_s, u"50.00"_s},
        {a, u"CKJBZ0"_s, u"50.0"_s},
        {a, u"BZBHSL"_s, u"100"_s},
        {a, u"LSJ000"_s, u"0.55"_s},
        {a, u"LSJE00"_s, u"165.00"_s},
        {a, u"WZXH00"_s, u"带针"_s},
        {a, u"GGXH00"_s, u"5ml带针"_s},
        {a, u"WZJCL0"_s, u"0.10"_s},
        {a, u"WZLBMC"_s, u"注射器"_s},
        {a, u"WZEJFL"_s, u"注射穿刺类"_s},
        {a, u"WZSXBH"_s, u"1"_s},
        {a, u"QGKSMC"_s, u"内科"_s},
        {a, u"ZBDW00"_s, u""_s},
        // the line's own units per package count, not the material row's
        {b, u"BZSL00"_s, u"-2"_s},
        {b, u"BZBHSL"_s, u"5"_s},
        {b, u"CGJBZ0"_s, u"8.00"_s},
        {b, u"GGXH00"_s, u"F16双腔"_s},
        {b, u"WZLBMC"_s, u"导管类"_s}, // filed directly under its level-2 category
        {b, u"WZEJFL"_s, u"导管类"_s},
        {b, u"WZSXBH"_s, u"2"_s},
        {b, u"QGKSMC"_s, u""_s},
        {b, u"ZBDW00"_s, u"测试器械贸易有限公司"_s},
        {b, u"ZBDJ00"_s, u"8.00"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineValue(c.line, c.column).toString(), c.expected)
            << c.line << ' ' << c.column.toStdString();

    // A line without units per package falls back to the material row's.
    his().exec(u"update WZ_RCKMX0 set ZHL000 = null where RCKMXH = ?"_s, {a});
    EXPECT_EQ(lineValue(a, u"BZBHSL"_s).toString(), u"100"_s);
    EXPECT_EQ(lineValue(a, u"BZSL00"_s).toString(), u"3"_s);

    // The stock-in date: the chosen date, else the confirmation date.
    EXPECT_TRUE(lineValue(a, u"QRRQBS"_s).isNull());
    his().exec(u"update WZ_RCK000 set QRRQ00 = '20240601' where RCKID0 = ?"_s, {doc});
    EXPECT_EQ(lineValue(a, u"QRRQBS"_s).toString(), u"20240601"_s);
    his().exec(u"update WZ_RCK000 set QRRQBC = '20240530' where RCKID0 = ?"_s, {doc});
    EXPECT_EQ(lineValue(a, u"QRRQBS"_s).toString(), u"20240530"_s);
}

TEST_F(DocumentModelTest, HeaderViewNames)
{
    his().exec(u"insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00) values"
               " (9001, 'CG01', '采购员欧阳', 101),"
               " (9002, 'KF01', '库房管理员司马长名字很长的人', 101)"_s);
    const qlonglong doc = addHeader(u"02"_s);
    addLine(doc, {1, u"-300"_s, u"100"_s, u"50.00"_s, u"0.5"_s, u"0.55"_s, u"-150.00"_s});
    addLine(doc, {3, u"-20"_s, u"10"_s, u"12.00"_s, u"1.2"_s, u"1.2"_s, u"-24.00"_s});
    const qlonglong empty = addHeader();
    his().exec(u"update WZ_RCK000 set QRJSR0 = 9002 where RCKID0 = ?"_s, {doc});

    QSqlQuery q = his().select(u"select BMMC00, RCKBMC, RCKBZ0, RCKJE0, CGYGXM, RKYGXM, QRYGXM,"
                               " SHYGXM, ZTBZ00, RCKDH0 from VW_WZ_RCK000 where RCKID0 = ?"_s,
                               {doc});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"物资总库"_s);
    EXPECT_EQ(q.value(1).toString(), u"退货入库"_s);
    EXPECT_EQ(q.value(2).toString(), u"1"_s);
    EXPECT_EQ(q.value(3).toString(), u"-174.00"_s);
    EXPECT_EQ(q.value(4).toString(), u"采购员欧阳"_s);
    EXPECT_EQ(q.value(5).toString(), u"库房管理员司马长名字"_s); // 10 characters
    EXPECT_EQ(q.value(6).toString(), u"库房管理员司马长名字"_s);
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_EQ(q.value(8).toString(), u"1"_s);
    EXPECT_EQ(q.value(9).toString().size(), 12);
    EXPECT_EQ(
        his().scalar(u"select RCKJE0 from VW_WZ_RCK000 where RCKID0 = ?"_s, {empty}).toString(),
        u"0"_s);
}

TEST_F(DocumentModelTest, MovementTypes)
{
    // The fixed codes and their families.
    EXPECT_EQ(his()
                  .scalar(u"select string_agg(RCKBBH || RCKBZ0, ',' order by RCKBBH) from BM_RCKLB0"
                          " where RCKBBH in ('07', '21', '27', '29', '32', '35', '36')"_s)
                  .toString(),
              u"071,212,272,292,322,351,362"_s);
    // A stock-in offers the valid in-types in code order; "退货入库" is one of them.
    QSqlQuery q = his().select(u"SELECT RCKBBH,RCKBMC FROM BM_RCKLB0 "
                               "WHERE RCKBZ0 = '1' AND SFYX00 = 'Y' order by RCKBBH"_s);
    QStringList names;
    while (q.next())
        names << q.value(1).toString();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), u"采购入库"_s);
    EXPECT_TRUE(names.contains(u"退货入库"_s));
    // The types other windows look up by name exist in their family.
    for (const QString &name : {u"退库"_s, u"领用"_s, u"借出出库"_s, u"还回出库"_s, u"报损"_s,
                                u"销售出库"_s, u"加工出库"_s, u"退货"_s})
        EXPECT_TRUE(
            his()
                .scalar(u"select 1 from BM_RCKLB0 where RCKBMC = ? and SFYX00 = 'Y'"_s, {name})
                .isValid())
            << name.toStdString();
    EXPECT_EQ(his().scalar(u"select count(*) from BM_RCKLB0 where RCKBMC = '退库'"_s).toInt(), 2);
    // A document of an unknown type is refused.
    EXPECT_THROW(addHeader(u"99"_s), DbError);
}

// Stock is posted once: a document is confirmed only from status '1'.
TEST_F(DocumentModelTest, ConfirmedOnlyOnce)
{
    const qlonglong doc = addHeader();
    const QString confirm = u"UPDATE WZ_RCK000 SET ZTBZ00='2',QRJSR0=1001,"
                            "QRRQ00=TO_CHAR(clock_timestamp(),'YYYYMMDD') WHERE RCKID0=?"_s;
    his().exec(confirm, {doc});
    // Each refused confirmation undoes only itself, so the test goes on in the same
    // transaction.
    auto confirmAgain = [&] { his().recoverable([&] { his().exec(confirm, {doc}); }); };
    EXPECT_THROW(confirmAgain(), DbError);
    // Changes that leave the status alone still work on a confirmed document.
    his().exec(u"UPDATE WZ_RCK000 SET RCKLX0='05' WHERE RCKID0 = ?"_s, {doc});
    his().exec(u"UPDATE WZ_RCK000 SET ZTBZ00='3',SHJSR0=1001 WHERE RCKID0=?"_s, {doc});
    EXPECT_THROW(confirmAgain(), DbError);
    his().exec(u"UPDATE WZ_RCK000 SET ZTBZ00='4' WHERE RCKID0=?"_s, {doc});
    EXPECT_THROW(confirmAgain(), DbError);
    EXPECT_EQ(his().scalar(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc}).toString(),
              u"4"_s);
}

// The guard is one of the stock triggers that the main window checks at every start.
TEST_F(DocumentModelTest, GuardIsAListedStockTrigger)
{
    EXPECT_EQ(his().scalar(u"select count(*) from WZ_CFQ000 e join pg_trigger t"
                           " on upper(t.tgname) = upper(e.CFQMC0)"
                           " where t.tgenabled <> 'D' and upper(e.CFQMC0) = 'TR_WZ_RCK000_ZTBZ00'"_s)
                  .toInt(),
              1);
}

// Two workstations confirm the same document at once: the second waits for the first
// and is then refused, so it never reaches the posting.
TEST_F(DocumentModelTest, ConcurrentConfirmationIsRefused)
{
    const qlonglong doc = addHeader();
    his().commit();
    const QString confirm = u"UPDATE WZ_RCK000 SET ZTBZ00='2' WHERE RCKID0=?"_s;
    his().exec(confirm, {doc});

    std::string secondError;
    bool secondSucceeded = false;
    const ConnectionParams params = m_db->mainParams();
    std::thread second([&] {
        SqlSession s(u"second_confirm"_s);
        QString error;
        if (!s.open(params, &error)) {
            secondError = error.toStdString();
            return;
        }
        try {
            s.exec(confirm, {doc});
            secondSucceeded = true;
        } catch (const DbError &e) {
            secondError = e.databaseText().toStdString();
        }
        s.rollback();
    });
    // Let the second session run into the row lock before the first commits.
    waitForLockWaiters(1);
    his().commit();
    second.join();
    EXPECT_FALSE(secondSucceeded);
    EXPECT_NE(secondError.find("不能再次确认"), std::string::npos) << secondError;
}

// The posting sets the batch on the line; the batch may go (it is deleted when a
// modification takes all of it out) while the line keeps its id.
TEST_F(DocumentModelTest, PostingCanSetTheBatch)
{
    const qlonglong doc = addHeader();
    const qlonglong line
        = addLine(doc, {1, u"300"_s, u"100"_s, u"50"_s, u"0.5"_s, u"0.55"_s, u"150"_s});
    QSqlQuery inserted = his().exec(u"insert into WZ_KC0000 (KCBMBH, WZID00, WZDMID, PH0000,"
                                    " KCZSL0, ZHL000, BZKCSL, KCZJE0) values"
                                    " (101, 1, 1, 'P001', 300, 100, 3, 150) returning KCID00"_s);
    ASSERT_TRUE(inserted.next());
    const qlonglong batch = inserted.value(0).toLongLong();
    his().exec(u"update WZ_RCKMX0 set KCID00 = ?, JCS000 = 300, JCJE00 = 150 where RCKMXH = ?"_s,
               {batch, line});
    his().exec(u"delete from WZ_KC0000 where KCID00 = ?"_s, {batch});
    EXPECT_EQ(his().scalar(u"select KCID00 from WZ_RCKMX0 where RCKMXH = ?"_s, {line}).toLongLong(),
              batch);
    // ... and the client may restore it under its old id.
    his().exec(
        u"insert into WZ_KC0000 (KCID00, KCBMBH, WZID00, KCZSL0, KCZJE0) values (?, 101, 1, 100, 50)"_s,
        {batch});
}

// Texts that may be empty are compared through wz_key() or concat(): a NULL batch, an
// empty batch and a blank one match an empty value, and one another.
TEST_F(DocumentModelTest, BatchMatchTreatsNullAndEmptyAlike)
{
    const qlonglong doc = addHeader();
    // Stored batches: NULL, '', blanks and a real one (written as SQL texts, because
    // the session binds an empty text as NULL).
    const QString stored[] = {u"null"_s, u"''"_s, u"'   '"_s, u"'A1'"_s};
    QList<qlonglong> lines;
    for (const QString &batch : stored) {
        const qlonglong line
            = addLine(doc, {1, u"100"_s, u"100"_s, u"50"_s, u"0.5"_s, u"0.5"_s, u"50"_s});
        his().exec(u"update WZ_RCKMX0 set PH0000 = "_s + batch + u" where RCKMXH = ?"_s, {line});
        lines << line;
    }
    EXPECT_EQ(
        his()
            .scalar(u"select count(*) from WZ_RCKMX0 where RCKID0 = ? and PH0000 = ''"_s, {doc})
            .toInt(),
        1);

    struct Probe
    {
        QString value;
        QString expected; // indexes of the stored rows that match
    };
    const Probe probes[] = {{u""_s, u"0,1,2"_s},
                            {u"  "_s, u"0,1,2"_s},
                            {u"A1"_s, u"3"_s},
                            {u" A1 "_s, u"3"_s},
                            {u"A2"_s, u""_s}};
    const QString forms[] = {
        u"wz_key(PH0000) = wz_key(?)"_s,
        u"concat(trim(PH0000), 'PH') = concat(trim(?), 'PH')"_s,
    };
    for (const QString &form : forms) {
        for (const Probe &p : probes) {
            QStringList found;
            for (int i = 0; i < lines.size(); ++i)
                if (his()
                        .scalar(u"select 1 from WZ_RCKMX0 where RCKMXH = ? and "_s + form,
                                {lines[i], p.value})
                        .isValid())
                    found << QString::number(i);
            EXPECT_EQ(found.join(u','), p.expected)
                << form.toStdString() << " with '" << p.value.toStdString() << "'";
        }
    }
}

} // namespace
