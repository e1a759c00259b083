// The automatic extraction of a ward's requisition (SP_WZ_QLZDCL through RunExtraction):
// the net issues of the period become one entered requisition, the cut-off advances,
// and what is refused leaves everything as it was.
#include "StockOutData.h"

#include "common/db/DbError.h"
#include "stockout/RequisitionExtraction.h"

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class RequisitionExtractionTest : public StockOutTest
{
protected:
    void SetUp() override
    {
        StockOutTest::SetUp();
        his().exec(u"insert into WZ_KSLYQK (BMBH00, JZRQ00) values (201, '20240331'),"
                   " (202, null)"_s);
        his().commit();
    }

    // An issue confirmed on a day and at a time of the past.
    qlonglong issued(const QString &type, qlonglong receiver, qlonglong kcid, const QString &quantity,
                     const QString &day, const QString &time = u"10:00:00"_s)
    {
        const qlonglong doc = outDoc(type, receiver, {{kcid, quantity}});
        // Losses are not confirmed in the confirmation window; their status change posts
        // them all the same.
        if (type == u"27"_s)
            his().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {doc});
        else
            EXPECT_EQ(confirm(doc), u""_s);
        his().exec(u"update WZ_RCK000 set QRRQ00 = ?, QRSJ00 = ? where RCKID0 = ?"_s, {day, time, doc});
        his().commit();
        return doc;
    }

    // A return to stock from a department, booked as an in-document ('07'), which its
    // status trigger posts when it is confirmed.
    void returned(qlonglong dept, qlonglong wzid, const QString &units, const QString &perPackage,
                  const QString &packagePrice, const QString &amount, const QString &day)
    {
        const qlonglong doc = addDoc(u"07"_s);
        addLine(doc, {wzid, units, perPackage, packagePrice, amount});
        his().exec(u"update WZ_RCK000 set FHBMBH = ?, ZTBZ00 = '2', QRRQ00 = ? where RCKID0 = ?"_s,
                   {dept, day, doc});
        his().commit();
    }

    QString extract(qlonglong dept, const QString &cutOff, qlonglong storeroom = kStore)
    {
        try {
            RunExtraction(his(), dept, storeroom, kWardStaff, cutOff);
            return {};
        } catch (const DbError &e) {
            EXPECT_FALSE(his().inTransaction());
            return e.message();
        }
    }

    QStringList requisitionLines()
    {
        return checkRows(u"select h.QLZT00, h.KSQLBZ, h.CKBMBH, h.QLBMBH, h.QLRBH0, m.WZID00,"
                         " trim(m.WZMC00), m.WZSXMC, m.WZDW00, trim_scale(m.WZSL00),"
                         " trim_scale(m.WZDJ00)"
                         " from WZ_QLD000 h join WZ_QLDMX0 m on m.KSQLDH = h.KSQLDH"
                         " order by h.KSQLDH, m.WZID00"_s);
    }

    QString cutOff(qlonglong dept)
    {
        return checkValue(u"select JZRQ00 from WZ_KSLYQK where BMBH00 = ?"_s, {dept});
    }
};

// The issues confirmed after the stored cut-off up to the new one, less the returns the
// ward sent back, per item row at its latest issue price; what was issued before, to
// another department, lost or returned in full asks for nothing.
TEST_F(RequisitionExtractionTest, NetIssuesOfThePeriod)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    const qlonglong gauze = batch(3, u"100"_s, u"120.00"_s);
    const qlonglong needles = batch(4, u"50"_s, u"20.00"_s);
    const qlonglong dearNeedles = receiveStock(his(), {kStore, 4, u"50"_s, u"22.50"_s, u"N2"_s, u"22.50"_s});
    issued(u"21"_s, kWard, syringes, u"12"_s, u"20240401"_s);
    issued(u"21"_s, kWard, syringes, u"5"_s, u"20240331"_s); // before the period
    issued(u"21"_s, 202, gauze, u"4"_s, u"20240401"_s); // another department
    issued(u"27"_s, kWard, syringes, u"3"_s, u"20240402"_s); // a loss
    issued(u"21"_s, kWard, gauze, u"6"_s, u"20240402"_s);
    issued(u"21"_s, kWard, needles, u"3"_s, u"20240401"_s, u"15:00:00"_s);
    issued(u"21"_s, kWard, dearNeedles, u"2"_s, u"20240403"_s, u"08:00:00"_s);
    issued(u"21"_s, kWard, syringes, u"1"_s, u"20240406"_s); // after the new cut-off
    returned(kWard, 1, u"2"_s, u"100"_s, u"50.00"_s, u"1.00"_s, u"20240403"_s);
    returned(kWard, 3, u"6"_s, u"10"_s, u"12.00"_s, u"7.20"_s, u"20240404"_s);
    returned(202, 1, u"4"_s, u"100"_s, u"50.00"_s, u"2.00"_s, u"20240404"_s);

    EXPECT_EQ(extract(kWard, u"20240405"_s), QString());
    EXPECT_EQ(requisitionLines(),
              (QStringList {u"0|1|101|201|8802|1|一次性使用无菌注射器|卫生材料|支|10|0.5"_s,
                            u"0|1|101|201|8802|4|一次性使用静脉输液针|卫生材料|支|5|0.45"_s}));
    EXPECT_EQ(checkCount(u"WZ_QLD000"_s), 1);
    EXPECT_EQ(cutOff(kWard), u"20240405"_s);

    // The issue after that cut-off comes with the next one.
    EXPECT_EQ(extract(kWard, u"20240406"_s), QString());
    EXPECT_EQ(requisitionLines().value(2), u"0|1|101|201|8802|1|一次性使用无菌注射器|卫生材料|支|1|0.5"_s);
    // Nothing issued from the other storeroom: no requisition, the cut-off moves on all
    // the same.
    EXPECT_EQ(extract(kWard, u"20240410"_s, kOtherStore), QString());
    EXPECT_EQ(checkCount(u"WZ_QLD000"_s), 2);
    EXPECT_EQ(cutOff(kWard), u"20240410"_s);
}

// Refused, with nothing written: a cut-off not after the stored one, a department
// without its row or without a stored cut-off, a date that is none, a storeroom that
// is none.
TEST_F(RequisitionExtractionTest, Refusals)
{
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s);
    issued(u"21"_s, kWard, syringes, u"12"_s, u"20240401"_s);
    struct Case
    {
        qlonglong dept;
        QString cutOff;
        qlonglong storeroom;
        QString message;
    };
    const QList<Case> cases {
        {kWard, u"20240331"_s, kStore, u"本次截止日期小于起始日期!"_s},
        {kWard, u"20240330"_s, kStore, u"本次截止日期小于起始日期!"_s},
        {202, u"20240401"_s, kStore, u"无此请领科室的上次领用截止日期，请在表：WZ_KSLYQK 中添加!"_s},
        {kStore, u"20240401"_s, kStore, u"科室物资领用表：WZ_KSLYQK 中，无此请领部门信息，请添加!"_s},
        {kWard, u"20240230"_s, kStore, u"截止日期[20240230]无效！"_s},
        {kWard, u"20240401"_s, kWard, u"请领仓库[201]不是库房！"_s},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.cutOff.toStdString());
        EXPECT_EQ(extract(k.dept, k.cutOff, k.storeroom), k.message);
    }
    EXPECT_EQ(checkCount(u"WZ_QLD000"_s), 0);
    EXPECT_EQ(cutOff(kWard), u"20240331"_s);
}

} // namespace
