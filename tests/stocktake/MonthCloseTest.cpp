// The month close in the database: the monthly lines of a preliminary close, the formal
// close with its month-end balances, the refusals, the cut-off it sets for every posted
// document, and the stock at past instants with and without balances.
#include "MonthCloseData.h"

#include "documents/ReportRunner.h"
#include "stocktake/MonthReports.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QStringList kMarch {u"1|卫生材料|0|98|15|83|0"_s, u"101|注射穿刺类|0|50|15|35|0"_s,
                          u"102|敷料类|0|48|0|48|0"_s,  u"2|医用耗材|0|80|16|64|0"_s,
                          u"201|导管类|0|80|16|64|0"_s, u"9|合计|0|178|31|147|0"_s};

QStringList formalised(QStringList rows)
{
    for (QString &r : rows)
        r.replace(r.size() - 1, 1, u'1');
    return rows;
}

TEST_F(MonthCloseTest, PreliminaryCloseAddsUpAndReplacesItsLines)
{
    makeMarch();
    QString month;
    ASSERT_EQ(preliminary(&month), QString());
    EXPECT_EQ(month, u"202403"_s);
    EXPECT_EQ(lines(u"202403"_s), kMarch);
    // Every line: opening + increase - decrease = closing; the 9 line is the sum of the
    // level-1 lines, a level-1 line the sum of its level-2 lines.
    EXPECT_EQ(
        checkValue(u"select count(*) from WZ_ZJYB00 where QCJC00 + BQZJ00 - BQJS00 <> BQJC00"_s),
        u"0"_s);
    EXPECT_EQ(
        checkValue(
            u"select count(*) from WZ_ZJYB00 a join (select left(WZDMID::text, 1) as c,"
            " sum(QCJC00) as q, sum(BQZJ00) as z, sum(BQJS00) as j, sum(BQJC00) as e from WZ_ZJYB00"
            " where length(WZDMID::text) = 3 group by 1) b on b.c = a.WZDMID::text"
            " where (a.QCJC00, a.BQZJ00, a.BQJS00, a.BQJC00) = (b.q, b.z, b.j, b.e)"_s),
        u"2"_s);
    EXPECT_EQ(
        checkValue(
            u"select (select BQJC00 from WZ_ZJYB00 where WZDMID = 9)"
            " = (select sum(BQJC00) from WZ_ZJYB00 where length(WZDMID::text) = 1 and WZDMID <> 9)"_s),
        u"true"_s);
    // Increase and decrease are the moved amounts; the closing is what the batches hold.
    EXPECT_EQ(
        checkValue(u"select sum(JZJE00) from WZ_RCKMX0 m join WZ_RCK000 h on h.RCKID0 = m.RCKID0"
                   " where h.RCKLB0 = '2'"_s),
        u"31.00"_s);
    EXPECT_EQ(checkValue(u"select trim_scale(sum(KCZJE0)) from WZ_KC0000 where KCBMBH = 101"_s),
              u"147"_s);

    // Again: one set of lines, the same figures.
    ASSERT_EQ(preliminary(&month), QString());
    EXPECT_EQ(month, u"202403"_s);
    EXPECT_EQ(lines(u"202403"_s), kMarch);
}

// A loss counts in its month's decrease and a price adjustment in its increase, at the
// amounts the batches moved: 5 gauze lost on 12 March (6.00 at cost), the 8 catheters
// left revalued from 8.00 to 9.00 on 13 March (8.00 more).
TEST_F(MonthCloseTest, LossesAndPriceAdjustmentsCountInTheirMonth)
{
    makeMarch();
    const qlonglong loss = outDoc(u"27"_s, kWard, {{m_gauze, u"5"_s}});
    // Audited as the loss audit does it: the batch's decrement once the status changed.
    his().exec(u"do $$ begin"
               "   update WZ_RCK000 set ZTBZ00 = '3', QRJSR0 = 8801"
               "    where RCKID0 = %1 and ZTBZ00 = '1';"
               "   if found then perform wz_kc_loss(%1, 'NNNN'); end if;"
               " end $$"_s.arg(loss));
    his().commit();
    dateDoc(loss, u"20240312"_s, u"09:00:00"_s);

    const qlonglong adjustment
        = his().scalar(u"select nextval('SQ_WZ_PCTJ00_TJLSH0')"_s).toLongLong();
    his().exec(u"insert into WZ_PCTJ00 (TJLSH0, TJDH00, KCBMBH, DJRQ00, DJSJ00, DJR000)"
               " values (?, 'T0001', ?, '20240313', '08:00:00', 8801)"_s,
               {adjustment, kStore});
    his().exec(u"insert into WZ_PCTJMX (TJLSH0, KCID00, PH0000, WZID00, WZMC00, GG0000, KCSL00,"
               " ZHL000, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, XBZDJ0, XCGJ00, XCKPFJ, XCKLSJ)"
               " select ?, k.KCID00, k.PH0000, k.WZID00, k.WZMC00, k.GG0000, k.KCZSL0, k.ZHL000,"
               " k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0, 9 * k.ZHL000, 9, 9, k.CKLSJ0"
               " from WZ_KC0000 k where k.KCID00 = ?"_s,
               {adjustment, m_catheters});
    QSqlQuery confirmed = his().exec(u"select P_YHMSG0 from SP_WZ_PCTJQR(?, 8801, ?)"_s,
                                     {adjustment, kStore});
    ASSERT_TRUE(confirmed.next());
    ASSERT_EQ(confirmed.value(0).toString(), QString());
    his().exec(u"update WZ_PCTJ00 set QRRQ00 = '20240313', QRSJ00 = '09:00:00' where TJLSH0 = ?"_s,
               {adjustment});
    his().commit();
    ASSERT_EQ(checkValue(u"select TJJE00 from WZ_PCTJMX where TJLSH0 = ?"_s, {adjustment}),
              u"8.00"_s);

    QString month;
    ASSERT_EQ(preliminary(&month), QString());
    EXPECT_EQ(month, u"202403"_s);
    EXPECT_EQ(lines(u"202403"_s),
              (QStringList {u"1|卫生材料|0|98|21|77|0"_s, u"101|注射穿刺类|0|50|15|35|0"_s,
                            u"102|敷料类|0|48|6|42|0"_s, u"2|医用耗材|0|88|16|72|0"_s,
                            u"201|导管类|0|88|16|72|0"_s, u"9|合计|0|186|37|149|0"_s}));
    EXPECT_EQ(checkValue(u"select trim_scale(sum(KCZJE0)) from WZ_KC0000 where KCBMBH = 101"_s),
              u"149"_s);

    // The formal close keeps the same figures and the balances April opens with.
    ASSERT_EQ(formal(u"202403"_s), QString());
    EXPECT_EQ(
        checkRows(u"select WZID00, trim_scale(KCSL00), trim_scale(KCJE00) from WZ_YJKC00"
                  " where YKBMBH = 101 and JZRQ00 = '20240331' order by WZID00"_s),
        (QStringList {u"1|70|35"_s, u"3|35|42"_s, u"5|8|72"_s}));
}

TEST_F(MonthCloseTest, FormalCloseWritesBalancesAndTheNextMonthOpensWithThem)
{
    makeMarch();
    makeApril();
    ASSERT_EQ(preliminary(), QString());
    ASSERT_EQ(formal(u"202403"_s), QString());
    EXPECT_EQ(lines(u"202403"_s), formalised(kMarch));
    EXPECT_EQ(
        checkRows(u"select WZID00, trim_scale(KCSL00), trim_scale(KCJE00), JQPJDJ from WZ_YJKC00"
                  " where YKBMBH = 101 and JZRQ00 = '20240331' order by WZID00"_s),
        (QStringList {u"1|70|35|0.5000"_s, u"3|40|48|1.2000"_s, u"5|8|64|8.0000"_s}));

    QString month;
    ASSERT_EQ(preliminary(&month), QString());
    EXPECT_EQ(month, u"202404"_s);
    EXPECT_EQ(lines(u"202404"_s),
              (QStringList {u"1|卫生材料|83|0|12|71|0"_s, u"101|注射穿刺类|35|0|0|35|0"_s,
                            u"102|敷料类|48|0|12|36|0"_s, u"2|医用耗材|64|0|0|64|0"_s,
                            u"201|导管类|64|0|0|64|0"_s, u"9|合计|147|0|12|135|0"_s}));
    // A formal month is not closed twice; the preliminary month is refused the formal
    // close of another month.
    EXPECT_EQ(formal(u"202403"_s), u"本月数据在预结后有变动，请重新预结！"_s);
    EXPECT_EQ(formal(u"202405"_s), u"本月数据在预结后有变动，请重新预结！"_s);
}

TEST_F(MonthCloseTest, RefusalsChangeNothing)
{
    EXPECT_EQ(preliminary(), u"请将出、入库单审核后再结转！"_s);
    // Stock received this month: its month closes from the next month on.
    batch(1, u"5"_s, u"2.50"_s);
    EXPECT_EQ(preliminary(), u"请到下月再结转本月报表！"_s);
    EXPECT_EQ(checkCount(u"WZ_ZJYB00"_s), 0);
}

TEST_F(MonthCloseTest, DecemberClosesIntoJanuary)
{
    const qlonglong dec = batch(1, u"10"_s, u"5.00"_s, u"D1"_s);
    dateStockIn(dec, u"20231215"_s, u"10:00:00"_s);
    const qlonglong jan = batch(3, u"10"_s, u"12.00"_s, u"J1"_s);
    dateStockIn(jan, u"20240110"_s, u"10:00:00"_s);
    QString month;
    ASSERT_EQ(preliminary(&month), QString());
    EXPECT_EQ(month, u"202312"_s);
    EXPECT_EQ(checkValue(u"select distinct JZRQ00 || ' ' || JZSJ00 from WZ_ZJYB00"_s),
              u"20231231 23:59:59"_s);
    ASSERT_EQ(formal(u"202312"_s), QString());
    ASSERT_EQ(preliminary(&month), QString());
    EXPECT_EQ(month, u"202401"_s);
    EXPECT_EQ(lines(u"202401"_s).last(), u"9|合计|5|12|0|17|0"_s);
}

TEST_F(MonthCloseTest, CutOffKeepsClosedDocumentsAndReversalsPostIntoTheOpenMonth)
{
    makeMarch();
    makeApril();
    ASSERT_EQ(preliminary(), QString());
    ASSERT_EQ(formal(u"202403"_s), QString());
    const QStringList balances = checkRows(u"select * from WZ_YJKC00 order by WZID00"_s);
    const auto refused = [&](const QString &sql, const QVariantList &params) {
        try {
            his().exec(sql, params);
            his().commit();
            return QString();
        } catch (const DbError &e) {
            his().rollback();
            return e.message();
        }
    };
    const QString cutOff = u"单据已在结账日期之前，不能修改！"_s;

    // The quantity of a March stock-in, called directly.
    const qlonglong inLine
        = checkValue(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s, {stockInOf(m_syringes)})
              .toLongLong();
    const QString zhl = checkValue(
        u"select coalesce(nullif(ZHL000, 0), 1) from WZ_RCKMX0 where RCKMXH = ?"_s, {inLine});
    const QString old = checkValue(
        u"select trim_scale(CRKSL0 / ?::numeric) from WZ_RCKMX0 where RCKMXH = ?"_s, {zhl, inLine});
    EXPECT_TRUE(refused(u"select SP_WZ_RKDXG0(?, ?::numeric, ?::numeric + 1, 0.5, 0, 101)"_s,
                        {inLine, old, old})
                    .contains(cutOff));
    // Back-dating into March, moving, deleting or adding lines of a March document.
    EXPECT_TRUE(refused(u"update WZ_RCK000 set QRRQ00 = '20240320' where RCKID0 = ?"_s, {m_issue3})
                    .contains(cutOff));
    EXPECT_TRUE(refused(u"update WZ_RCK000 set QRRQ00 = '20240420' where RCKID0 = ?"_s, {m_issue})
                    .contains(cutOff));
    EXPECT_TRUE(refused(u"update WZ_RCK000 set KFBMBH = 102 where RCKID0 = ?"_s, {m_issue})
                    .contains(cutOff));
    EXPECT_TRUE(refused(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ?"_s, {m_issue})
                    .contains(cutOff));
    EXPECT_TRUE(refused(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {m_issue}).contains(cutOff));
    EXPECT_TRUE(refused(u"update WZ_RCKMX0 set JZJE00 = JZJE00 + 1 where RCKID0 = ?"_s, {m_issue})
                    .contains(cutOff));
    // What moves nothing may change: the audit, a remark, the invoice.
    EXPECT_EQ(
        refused(u"update WZ_RCK000 set ZTBZ00 = '3', BZ0000 = 'x' where RCKID0 = ?"_s, {m_issue}),
        QString());
    EXPECT_EQ(
        refused(u"update WZ_RCKMX0 set FPH000 = 'F1', BZ0000 = 'x' where RCKID0 = ?"_s, {m_issue}),
        QString());

    // The reversal of a March issue posts today, leaving March as it was.
    const QString lastLine
        = checkValue(u"select max(RCKMXH) from WZ_RCKMX0 where RCKID0 = ?"_s, {m_issue});
    {
        Transaction tx(his());
        QSqlQuery q
            = his().exec(u"select P_OUT_CXDH from SP_WZ_WZCWGZ(?, ?, 0, ?, ?)"_s,
                         {QString::number(m_issue), QString(lastLine + u'*'), kClerk, kStore});
        ASSERT_TRUE(q.next());
        tx.commitReleasingLocks();
    }
    EXPECT_EQ(
        checkValue(
            u"select QRRQ00 >= to_char(clock_timestamp(), 'YYYYMM') from WZ_RCK000 where GZKID0 = ?"_s,
            {m_issue}),
        u"true"_s);
    EXPECT_EQ(lines(u"202403"_s), formalised(kMarch));
    EXPECT_EQ(checkRows(u"select * from WZ_YJKC00 order by WZID00"_s), balances);
    // April is open: its issue may still change.
    EXPECT_EQ(refused(u"update WZ_RCK000 set QRSJ00 = '10:00:00' where RCKID0 = ?"_s, {m_issue3}),
              QString());
}

TEST_F(MonthCloseTest, ChangeAfterThePreliminaryCloseRefusesTheFormalOne)
{
    makeMarch();
    ASSERT_EQ(preliminary(), QString());
    const qlonglong inLine
        = checkValue(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s, {stockInOf(m_gauze)})
              .toLongLong();
    const QString zhl = checkValue(
        u"select coalesce(nullif(ZHL000, 0), 1) from WZ_RCKMX0 where RCKMXH = ?"_s, {inLine});
    const QString old = checkValue(
        u"select trim_scale(CRKSL0 / ?::numeric) from WZ_RCKMX0 where RCKMXH = ?"_s, {zhl, inLine});
    const QString price = checkValue(u"select BZDJ00 from WZ_RCKMX0 where RCKMXH = ?"_s, {inLine});
    his().exec(u"select SP_WZ_RKDXG0(?, ?::numeric, ?::numeric + 1, ?::numeric, 0, 101)"_s,
               {inLine, old, old, price});
    his().commit();
    EXPECT_EQ(formal(u"202403"_s), u"本月数据在预结后有变动，请重新预结！"_s);
    EXPECT_EQ(lines(u"202403"_s), kMarch);
    EXPECT_EQ(checkCount(u"WZ_YJKC00"_s), 0);
    ASSERT_EQ(preliminary(), QString());
    EXPECT_EQ(formal(u"202403"_s), QString());
    EXPECT_EQ(field(lines(u"202403"_s).last(), 3), u"190"_s);
}

TEST_F(MonthCloseTest, ClosesOfOneStoreroomWaitForEachOther)
{
    makeMarch();
    // The first close holds the storeroom until it commits: a second one waits (here
    // it gives up), then replaces the lines; one set of lines stays.
    QSqlQuery q = his().exec(u"select AS_YHMSG0 from SP_WZ_YJYJ00(?)"_s, {kStore});
    check().exec(u"set lock_timeout = '300ms'"_s);
    EXPECT_FALSE(preliminary(nullptr, &check()).isEmpty());
    his().commit();
    EXPECT_EQ(preliminary(nullptr, &check()), QString());
    EXPECT_EQ(lines(u"202403"_s), kMarch);

    // A modification of a March stock-in waits for the formal close, then meets its
    // cut-off.
    his().exec(u"select AS_YHMSG0 from SP_WZ_YJZSJZ(?, '202403')"_s, {kStore});
    const qlonglong inLine
        = checkValue(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s, {stockInOf(m_gauze)})
              .toLongLong();
    const QString zhl = checkValue(
        u"select coalesce(nullif(ZHL000, 0), 1) from WZ_RCKMX0 where RCKMXH = ?"_s, {inLine});
    const QString old = checkValue(
        u"select trim_scale(CRKSL0 / ?::numeric) from WZ_RCKMX0 where RCKMXH = ?"_s, {zhl, inLine});
    const QString price = checkValue(u"select BZDJ00 from WZ_RCKMX0 where RCKMXH = ?"_s, {inLine});
    const auto modify = [&] {
        try {
            check().exec(
                u"select SP_WZ_RKDXG0(?, ?::numeric, ?::numeric + 1, ?::numeric, 0, 101)"_s,
                {inLine, old, old, price});
            check().commit();
            return QString();
        } catch (const DbError &e) {
            check().rollback();
            return e.message();
        }
    };
    const QString waited = modify();
    EXPECT_FALSE(waited.isEmpty());
    EXPECT_FALSE(waited.contains(u"单据已在结账日期之前，不能修改！"_s));
    his().commit();
    EXPECT_TRUE(modify().contains(u"单据已在结账日期之前，不能修改！"_s));
    EXPECT_EQ(lines(u"202403"_s), formalised(kMarch));
    check().exec(u"reset lock_timeout"_s);
    check().commit();
}

TEST_F(MonthCloseTest, PastStockIsTheSameWithAndWithoutBalances)
{
    makeMarch();
    makeApril();
    const QList<QPair<QString, QString>> instants {
        {u"20240229"_s, u"23:59:59"_s}, {u"20240308"_s, u"12:00:00"_s},
        {u"20240331"_s, u"23:59:59"_s}, {u"20240401"_s, u"00:00:00"_s},
        {u"20240406"_s, u"00:00:00"_s}, {u"20991231"_s, u"23:59:59"_s}};
    const auto past = [&](const QString &date, const QString &time) {
        const ReportRun r
            = RunReportRoutine(his(), u"SP_WZ_GWKCCX1"_s, {kStore, u"%"_s, date, time});
        EXPECT_TRUE(r.succeeded()) << r.systemMessage.toStdString();
        return checkRows(
            u"select WZID00, JSSL00, ZJJE00, JSJE00 from WZ_TEMP00 where TJID00 = ? order by TJPX00"_s,
            {r.runId});
    };
    QList<QStringList> before;
    for (const auto &[date, time] : instants)
        before << past(date, time);
    EXPECT_EQ(
        before[2],
        (QStringList {u"1|70|35.00|0.5000"_s, u"3|40|48.00|1.2000"_s, u"5|8|64.00|8.0000"_s}));
    ASSERT_EQ(preliminary(), QString());
    ASSERT_EQ(formal(u"202403"_s), QString());
    for (int i = 0; i < instants.size(); ++i)
        EXPECT_EQ(past(instants[i].first, instants[i].second), before[i])
            << instants[i].first.toStdString();
}

TEST_F(MonthCloseTest, SummaryAndItsDetailsTotalTheirCells)
{
    makeMarch();
    makeApril();
    ASSERT_EQ(preliminary(), QString());
    ASSERT_EQ(formal(u"202403"_s), QString());
    // The summary over March is the monthly report, for the storeroom and the hospital.
    for (const qlonglong store : {kStore, qlonglong(9999)}) {
        const ReportRun r
            = RunReportRoutine(his(), u"SP_WZ_ZJHZB0"_s,
                               {store, u"20240301"_s, u"00:00:00"_s, u"20240331"_s, u"23:59:59"_s});
        ASSERT_TRUE(r.succeeded()) << r.systemMessage.toStdString();
        EXPECT_EQ(
            checkRows(u"select HGH000, TEMP00, trim_scale(SDJ000), trim_scale(SZJSL0), "
                      u"trim_scale(SJSSL0),"
                      " trim_scale(SJCS00), '0' from WZ_TEMP00 where TJID00 = ? order by TJPX00"_s,
                      {r.runId}),
            kMarch);
    }
    // Increase details: the view's amounts of each line's code total its increase.
    EXPECT_EQ(
        checkRows(u"select c.code, trim_scale(sum(v.ZJJE00)) from (values ('1'), ('101'), ('102'), "
                  u"('2'), ('201'))"
                  " c(code) join VW_WZ_ZJMXB0 v on v.KSBM00 = 101 and v.QRRQ00 between '20240301' "
                  "and '20240331'"
                  " and left(v.WZDMBM, length(c.code)) = c.code group by c.code order by 1"_s),
        (QStringList {u"1|98"_s, u"101|50"_s, u"102|48"_s, u"2|80"_s, u"201|80"_s}));
    // Decrease by department: 内科 took 15.00 of category 1 and 16.00 of category 2.
    // Without a class for them both count as 其他材料 (SJCS00); a site that puts 1 under
    // 卫生材料 (SZJSL0) and 2 under 加工材料 (SJCJE0) has them there.
    struct Classes
    {
        QString rows; // WZSXBH:JSLB00 ...
        QStringList shown;
    };
    const QList<Classes> classes {
        {{}, {u"内科|31.00|||31.00|"_s, u"合计|31.00|||31.00|"_s}},
        {u"1:1 2:4"_s, {u"内科|31.00|15.00|||16.00"_s, u"合计|31.00|15.00|||16.00"_s}},
        {u"1:2 2:1"_s, {u"内科|31.00|16.00|15.00||"_s, u"合计|31.00|16.00|15.00||"_s}},
    };
    // The schema maps no category: which class a code stands for is the site's.
    EXPECT_EQ(checkValue(u"select count(*) from WZ_JSLBDZ"_s), u"0"_s);
    for (const Classes &c : classes) {
        his().exec(u"delete from WZ_JSLBDZ"_s);
        for (const QString &row : c.rows.split(u' ', Qt::SkipEmptyParts))
            his().exec(u"insert into WZ_JSLBDZ (WZSXBH, JSLB00) values (?, ?)"_s,
                       {row.section(u':', 0, 0), row.section(u':', 1, 1)});
        his().commit();
        const ReportRun dec
            = RunReportRoutine(his(), u"SP_WZ_JSMXB0"_s, {kStore, u"20240301"_s, u"20240331"_s});
        ASSERT_TRUE(dec.succeeded()) << dec.systemMessage.toStdString();
        EXPECT_EQ(checkRows(u"select KSMC00, SDJ000, SZJSL0, SJSSL0, SJCS00, SJCJE0 from WZ_TEMP00"
                            " where TJID00 = ? order by TJPX00"_s,
                            {dec.runId}),
                  c.shown)
            << c.rows.toStdString();
    }
    // By level-2 category of category 1: 101 is EJFL01.
    const ReportRun second = RunReportRoutine(his(), u"SP_WZ_JSEJMX"_s,
                                              {kStore, u"1"_s, u"20240301"_s, u"20240331"_s});
    ASSERT_TRUE(second.succeeded()) << second.systemMessage.toStdString();
    EXPECT_EQ(
        checkRows(
            u"select KSMC00, HJ0000, EJFL01, EJFL02 from WZ_EJJSXB where EJJSID = ? order by TJPX00"_s,
            {second.runId}),
        (QStringList {u"内科|15.00|15.00|"_s, u"合计|15.00|15.00|"_s}));
    // A level-2 category without a column is the user's message.
    his().exec(u"update BM_WZDM00 set WZDMBM = '1250100001' where WZDMID = 1"_s);
    his().commit();
    const ReportRun beyond = RunReportRoutine(his(), u"SP_WZ_JSEJMX"_s,
                                              {kStore, u"1"_s, u"20240301"_s, u"20240331"_s});
    EXPECT_EQ(beyond.userMessage, u"二级类别[125]超出报表的20列，不能统计！"_s);
    his().exec(u"update BM_WZDM00 set WZDMBM = '1010100001' where WZDMID = 1"_s);
    his().commit();
}

// The increase detail of a line opens with its total " 合计：": no quantity, the amount
// written with the same decimals as the lines', for one storeroom or the hospital.
TEST_F(MonthCloseTest, IncreaseDetailOpensWithItsTotal)
{
    makeMarch();
    struct Case
    {
        qlonglong storeroom;
        QString code;
        int decimals;
        QString total;
        QStringList amounts;
    };
    const QList<Case> cases {
        {kStore, u"1"_s, 2, u"98.00"_s, {u"48.00"_s, u"50.00"_s}},
        {9999, u"9"_s, 4, u"178.0000"_s, {u"48.0000"_s, u"50.0000"_s, u"80.0000"_s}},
        {kStore, u"201"_s, 3, u"80.000"_s, {u"80.000"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const BoundStatement s = IncreaseDetailStatement(
            {c.storeroom, u"20240301"_s, u"20240331"_s}, c.code, false, c.decimals);
        const QStringList rows = checkRows(s.sql, s.params);
        ASSERT_EQ(rows.size(), c.amounts.size() + 1);
        EXPECT_EQ(rows[0], u" 合计：||||"_s + c.total);
        QStringList amounts;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            EXPECT_FALSE(field(rows[i], 3).isEmpty()) << rows[i].toStdString();
            amounts << field(rows[i], 4);
        }
        amounts.sort();
        EXPECT_EQ(amounts, c.amounts);
    }
}

// A preliminary close that fails is told by what failed: a line the month's lines refuse
// as duplicate data, anything else as the month's computation failing.
TEST_F(MonthCloseTest, PreliminaryCloseFailuresAreToldByWhatFailed)
{
    struct Case
    {
        QString sqlState;
        QString caption;
        QString message;
    };
    const QList<Case> cases {
        {u"23505"_s, u"错误"_s, u"数据出错,可能是数据重复.*"_s}, // a second set of lines
        {u"23502"_s, u"错误"_s, u"数据出错,可能是数据重复.*"_s}, // a line without a value
        {u"22012"_s, u"操作失败"_s, u"增减汇总统计失败！"_s}, // division by zero
        {u"57014"_s, u"操作失败"_s, u"增减汇总统计失败！"_s}, // statement cancelled
        {{}, u"操作失败"_s, u"增减汇总统计失败！"_s},
    };
    for (const Case &c : cases) {
        const CloseFailure f = PreliminaryCloseFailure(DbError(u"x"_s, u"y"_s, c.sqlState));
        EXPECT_EQ(f.caption, c.caption) << c.sqlState.toStdString();
        EXPECT_EQ(f.message, c.message) << c.sqlState.toStdString();
    }
}

} // namespace
