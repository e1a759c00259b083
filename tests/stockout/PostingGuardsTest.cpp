// What the database refuses whoever writes the statement: a second program or a
// statement typed by hand must not be able to break stock. Each case is refused with
// its message and leaves the stock, the documents, the requisitions and the number
// series as they were.
#include "StockOutData.h"

#include "common/db/UnitDB.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

class PostingGuardsTest : public StockOutTest
{
protected:
    // Everything a refused statement could have changed, as committed.
    QStringList snapshot()
    {
        QStringList all;
        all << checkRows(u"select KCID00, KCBMBH, WZID00, KCZSL0, KCZJE0 from WZ_KC0000"
                         " order by KCID00"_s)
            << checkRows(u"select RCKID0, ZTBZ00, RCKDH0, CXBZ00 from WZ_RCK000 order by RCKID0"_s)
            << checkRows(u"select RCKMXH, CRKSL0, ZJE000, KCID00, JZJE00, JCS000, CXBZ00"
                         " from WZ_RCKMX0 order by RCKMXH"_s)
            << checkRows(u"select QLMXID, WZSL00, SFSL00, WZDJ00 from WZ_QLDMX0 order by QLMXID"_s)
            << checkRows(u"select PZDEID, PZDE00 from WZ_PZDE00 order by PZDEID"_s)
            << checkRows(u"select DJHLX0, XH0000 from WZ_DJHKZ0 order by DJHLX0"_s)
            << checkRows(u"select CKRCID, RKRCID from WZ_CKRKGL order by CKRCID"_s);
        return all;
    }

    // Runs the statement on the main session with the document as its parameters and
    // commits; the first line of the database's refusal, or "" when it went through.
    QString run(const QString &sql, const QVariantList &params)
    {
        try {
            QSqlQuery q = his().exec(sql, params);
            // A procedure that reports its refusal in a result column.
            if (q.next() && q.record().count() == 2 && q.record().fieldName(0).compare(
                                                            u"AS_YHMSG0"_s, Qt::CaseInsensitive)
                                                            == 0
                && !q.value(1).toString().isEmpty()) {
                const QString refusal = q.value(1).toString();
                his().rollback();
                return refusal;
            }
            his().commit();
            return {};
        } catch (const DbError &e) {
            his().rollback();
            return e.databaseText().section(u'\n', 0, 0);
        }
    }

    qlonglong firstLine(qlonglong doc)
    {
        return checkValue(u"select min(RCKMXH) from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}).toLongLong();
    }
};

TEST_F(PostingGuardsTest, RefusedWithAMessageAndNothingChanges)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong gauze = batch(3, u"100"_s, u"120.00"_s);
    const qlonglong stockInLine
        = checkValue(u"select m.RCKMXH from WZ_RCKMX0 m join WZ_RCK000 h on h.RCKID0 = m.RCKID0"
                     " where m.KCID00 = ? and h.RCKLB0 = '1'"_s,
                     {syringes})
              .toLongLong();
    // An issue of -5 and a return of +5 (the return type '32' is stored negative).
    const qlonglong negativeIssue = outDoc(u"21"_s, kWard, {{syringes, u"-5"_s}});
    const qlonglong positiveReturn = outDoc(u"32"_s, kWard, {{syringes, u"5"_s}});
    // An issue of 5 whose amount was written negative.
    const qlonglong negativeAmount = outDoc(u"21"_s, kWard, {{syringes, u"5"_s}});
    his().exec(u"update WZ_RCKMX0 set ZJE000 = -ZJE000 where RCKID0 = ?"_s, {negativeAmount});
    // A line of gauze whose batch holds syringes.
    const qlonglong otherMaterial = outDoc(u"21"_s, kWard, {{syringes, u"5"_s}});
    his().exec(u"update WZ_RCKMX0 set WZID00 = 3 where RCKID0 = ?"_s, {otherMaterial});
    const qlonglong entered = outDoc(u"21"_s, kWard, {{gauze, u"5"_s}});
    const qlonglong held = outDoc(u"21"_s, kWard, {{gauze, u"5"_s}});
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '6' where RCKID0 = ?"_s, {held});
    const qlonglong issued = outDoc(u"21"_s, kWard, {{gauze, u"5"_s}});
    his().commit();
    ASSERT_EQ(confirm(issued), QString());
    // A reversal document written by hand, its line not moved.
    const qlonglong handReversal = outDoc(u"21"_s, kWard, {{gauze, u"-5"_s}});
    his().exec(u"update WZ_RCK000 set GZKID0 = ? where RCKID0 = ?"_s, {issued, handReversal});
    // An issue to the other storeroom, confirmed without its receipt.
    const qlonglong toStore = outDoc(u"25"_s, kOtherStore, {{gauze, u"1"_s}});
    his().commit();
    ASSERT_EQ(confirm(toStore), QString());
    const qlonglong requisition = his().scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
    his().exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH) values (?, '1', 101, 201)"_s,
               {requisition});
    his().exec(u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZSL00, WZDJ00) values (?, 1, 10, 0.5)"_s,
               {requisition});
    his().exec(u"insert into WZ_PZDE00 (KSDM00, WZID00, PZDE00) values (201, 1, 20)"_s);
    his().commit();

    const QString confirmStatus = u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s;
    const QString modify = u"select SP_WZ_RKDXG0(?, 1, 2, 50, 100, ?::bigint)"_s;
    const QVariant noStore(QMetaType(QMetaType::LongLong));
    struct Case
    {
        const char *what;
        QString sql;
        QVariantList params;
        QString message;
    };
    const Case cases[] = {
        {"an issue line stored negative", confirmStatus, {negativeIssue},
         u"数量与出库类型不符，不能出库"_s},
        {"a return line stored positive", confirmStatus, {positiveReturn},
         u"数量与出库类型不符，不能出库"_s},
        {"an issue amount stored negative", confirmStatus, {negativeAmount},
         u"金额与出库类型不符，不能出库"_s},
        {"a line whose batch holds another material", confirmStatus, {otherMaterial},
         u"与所选库存批次的物资不符，不能出库"_s},
        {"an entered issue audited without its confirmation",
         u"update WZ_RCK000 set ZTBZ00 = '3' where RCKID0 = ?"_s, {entered},
         u"没有确认出库，不能改为状态3"_s},
        {"a held issue corrected without its confirmation",
         u"update WZ_RCK000 set ZTBZ00 = '5' where RCKID0 = ?"_s, {held},
         u"没有确认出库，不能改为状态5"_s},
        {"a reversal document confirmed with a line not moved", confirmStatus, {handReversal},
         u"的明细没有记账，不能确认"_s},
        {"a stock-in modified for another storeroom", modify, {stockInLine, kOtherStore},
         u"不属于本库房，不能修改"_s},
        {"a stock-in modified without a storeroom", modify, {stockInLine, noStore},
         u"不属于本库房，不能修改"_s},
        {"an out-line modified as a stock-in", modify, {firstLine(issued), kStore},
         u"不是入库单，不能修改入库数量"_s},
        {"a reversal without a storeroom", u"select * from SP_WZ_WZCWGZ(?, ?, 0, 8801, ?::bigint)"_s,
         {QString::number(issued), u"%1*"_s.arg(firstLine(issued)), noStore}, u"没有指定库房"_s},
        {"a receipt without a storeroom",
         u"select AS_YHMSG0, AS_SYSMSG from SP_WZ_DBCKQR(?, 'MKF01', '8801', ?::numeric, '03')"_s,
         {toStore, noStore}, u"没有指定出库库房"_s},
        {"a requisition of an infinite quantity",
         u"update WZ_QLDMX0 set WZSL00 = 'Infinity' where KSQLDH = ?"_s, {requisition},
         u"wz_qldmx0_sl_valid"_s},
        {"a requisition of a negative quantity",
         u"update WZ_QLDMX0 set WZSL00 = -1 where KSQLDH = ?"_s, {requisition},
         u"wz_qldmx0_sl_valid"_s},
        {"a requisition issued a negative quantity",
         u"update WZ_QLDMX0 set SFSL00 = '-Infinity' where KSQLDH = ?"_s, {requisition},
         u"wz_qldmx0_sl_valid"_s},
        {"a requisition line of an infinite price",
         u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZSL00, WZDJ00) values (?, 1, 1, 'Infinity')"_s,
         {requisition}, u"wz_qldmx0_sl_valid"_s},
        {"an infinite quota", u"update WZ_PZDE00 set PZDE00 = 'Infinity' where KSDM00 = ?"_s,
         {kWard}, u"wz_pzde00_pzde00_finite"_s},
    };
    const QStringList before = snapshot();
    for (const Case &c : cases) {
        const QString message = run(c.sql, c.params);
        EXPECT_TRUE(message.contains(c.message)) << c.what << ": " << message.toStdString();
        EXPECT_EQ(snapshot(), before) << c.what;
    }

    // What stays allowed: a loss is audited from entered, its audit taking the stock;
    // a requisition may ask for nothing more of a line.
    const qlonglong loss = outDoc(u"27"_s, kStore, {{gauze, u"1"_s}});
    EXPECT_EQ(run(u"update WZ_RCK000 set ZTBZ00 = '3' where RCKID0 = ?"_s, {loss}), QString());
    EXPECT_EQ(run(u"update WZ_QLDMX0 set SFSL00 = 0 where KSQLDH = ?"_s, {requisition}), QString());
    // The loss's audit would take its stock; here nothing did, so it does not count.
    his().exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {loss});
    his().commit();
}

// An out-document of a kind that posts on confirmation is posted whatever statement
// confirms it, and lines stored with the sign of their type go through.
TEST_F(PostingGuardsTest, LinesWithTheSignOfTheirTypePost)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong issue = outDoc(u"21"_s, kWard, {{syringes, u"10"_s}});
    his().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {issue});
    his().commit();
    EXPECT_EQ(stock(syringes), u"90|45.00"_s);
    const qlonglong loanBack = outDoc(u"29"_s, kWard, {{syringes, u"-4"_s}});
    EXPECT_EQ(confirm(loanBack), QString());
    EXPECT_EQ(stock(syringes), u"94|47.00"_s);
}

} // namespace
