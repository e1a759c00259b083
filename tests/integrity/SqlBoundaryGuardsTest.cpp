// What the routines that move stock refuse whoever calls them, a second program or a
// statement written by hand: a price adjustment to a cost that is missing, negative or
// beyond any amount, a stock-out modification whose amount is not its quantity at its
// price, a counted quantity no quantity can be, a confirmer or auditor who is nobody,
// a month that is not one. Each case is refused with its message and changes nothing.
#include "pricing/PriceAdjustData.h"

#include "stocktake/TotalStocktake.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

class SqlBoundaryGuardsTest : public PriceAdjustTest
{
protected:
    // Everything a refused call could have changed, as committed.
    QStringList snapshot()
    {
        QStringList all;
        all << checkRows(u"select KCID00, KCBMBH, WZID00, KCZSL0, KCZJE0, BZDJ00, CGJ000"
                         " from WZ_KC0000 order by KCID00"_s)
            << checkRows(u"select RCKID0, ZTBZ00, QRJSR0, SHJSR0 from WZ_RCK000 order by RCKID0"_s)
            << checkRows(u"select RCKMXH, CRKSL0, ZJE000, KCID00, JZJE00, JCS000, JCJE00"
                         " from WZ_RCKMX0 order by RCKMXH"_s)
            << checkRows(u"select TJLSH0, ZT0000, QRR000 from WZ_PCTJ00 order by TJLSH0"_s)
            << checkRows(u"select TJLSH0, KCID00, QRKCSL, TJJE00 from WZ_PCTJMX"
                         " order by TJLSH0, KCID00"_s)
            << checkRows(u"select PDID00, PDBZ00, QRRBH0 from WZ_PD0000 order by PDID00"_s)
            << checkRows(u"select BMBH00, FYBZ00 from BM_BMBM00 order by BMBH00"_s)
            << checkRows(u"select JZRQ00, ZTBZ00 from WZ_ZJYB00 order by JZRQ00"_s)
            << checkRows(u"select CKRCID, RKRCID from WZ_CKRKGL order by CKRCID"_s);
        return all;
    }

    // Runs the call on the main session and commits it unless refused: the refusal (the
    // first column when it is a message, or the first line of the database's error), ""
    // when it went through.
    QString run(const QString &sql, const QVariantList &params)
    {
        try {
            QSqlQuery q = his().exec(sql, params);
            if (q.next() && q.value(0).metaType().id() == QMetaType::QString
                && !q.value(0).toString().trimmed().isEmpty()) {
                const QString refusal = q.value(0).toString().trimmed();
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
};

TEST_F(SqlBoundaryGuardsTest, RefusedWithAMessageAndNothingChanges)
{
    // An open adjustment of a gauze batch (30 units at 1.00), an issue of 3 units at 2.00
    // posted, a transfer and an issue to the other storeroom not yet received, and a
    // total stocktake of the storeroom with one line counted.
    const qlonglong gauze = gauzeBatch(u"G1"_s);
    const qlonglong adjusted = adjustment({line(gauze, u"12"_s, u"1.5"_s)});
    const qlonglong syringes = batch(1, u"100"_s, u"50.00"_s, u"S1"_s);
    his().exec(u"update WZ_KC0000 set CKPFJ0 = 2 where KCID00 = ?"_s, {syringes});
    his().commit();
    const qlonglong issue = outDoc(u"21"_s, kWard, {{syringes, u"3"_s}});
    ASSERT_EQ(confirm(issue), QString());
    const qlonglong issueLine
        = checkValue(u"select RCKMXH from WZ_RCKMX0 where RCKID0 = ?"_s, {issue}).toLongLong();
    ASSERT_EQ(checkValue(u"select ZJE000 from WZ_RCKMX0 where RCKMXH = ?"_s, {issueLine}), u"6.00"_s);
    const qlonglong transfer = outDoc(u"36"_s, kOtherStore, {{syringes, u"1"_s}});
    const qlonglong toStore = outDoc(u"25"_s, kOtherStore, {{syringes, u"1"_s}});
    ASSERT_EQ(confirm(toStore), QString());
    const TotalStartResult started
        = StartTotalStocktake(his(), kStore, kClerk, {}, u"<全部>"_s, u"<全部>"_s, u"<全部>"_s);
    ASSERT_EQ(started.outcome, TotalStart::Started);
    const QString sheet = QString::number(started.sheetId);

    const QString adjustLine = u"update WZ_PCTJMX set XBZDJ0 = ?::numeric,"
                               " XCGJ00 = ?::numeric / ZHL000 where TJLSH0 = ?"_s;
    const QString confirmAdjustment = u"select P_YHMSG0 from SP_WZ_PCTJQR(?, ?, ?)"_s;
    const QString countLine = u"update WZ_PDMX00 set SWS000 = ?::numeric, YKS000 = ?::numeric - ZMS000"
                              " where PDID00 = ? and WZID00 = 3"_s;
    const QString audit = u"select SP_WZ_ZLPDSH(?, ?)"_s;
    const QVariant none(QMetaType(QMetaType::LongLong));
    const QVariant noPrice(QMetaType(QMetaType::QString));
    struct Case
    {
        const char *what;
        QString setUp;
        QVariantList setUpParams;
        QString sql;
        QVariantList params;
        QString message;
    };
    const Case cases[] = {
        {"an adjustment to a cost of -1", adjustLine, {u"-10"_s, u"-10"_s, adjusted},
         confirmAdjustment, {adjusted, kClerk, kStore}, u"的采购现价无效，不能调价！"_s},
        {"an adjustment to no cost", adjustLine, {noPrice, noPrice, adjusted},
         confirmAdjustment, {adjusted, kClerk, kStore}, u"的采购现价无效，不能调价！"_s},
        {"an adjustment to a cost of 1e30", adjustLine, {u"1e31"_s, u"1e31"_s, adjusted},
         confirmAdjustment, {adjusted, kClerk, kStore}, u"的采购现价无效，不能调价！"_s},
        {"an adjustment to an infinite cost", adjustLine, {u"Infinity"_s, u"Infinity"_s, adjusted},
         confirmAdjustment, {adjusted, kClerk, kStore}, u"的采购现价无效，不能调价！"_s},
        {"an adjustment to a cost that is no number", adjustLine, {u"NaN"_s, u"NaN"_s, adjusted},
         confirmAdjustment, {adjusted, kClerk, kStore}, u"的采购现价无效，不能调价！"_s},
        {"an adjustment confirmed by nobody", adjustLine, {u"12"_s, u"12"_s, adjusted},
         confirmAdjustment, {adjusted, none, kStore}, u"确认人[]不存在，不能确认调价单！"_s},
        {"an adjustment confirmed by no staff member", {}, {}, confirmAdjustment,
         {adjusted, 999999, kStore}, u"确认人[999999]不存在，不能确认调价单！"_s},
        {"a stock-out modification with an amount of -100", {}, {},
         u"select SP_WZ_CKDXG0(?, 3, 4, -100, ?)"_s, {issueLine, kStore},
         u"出库金额与修改数量、单价不符，不能修改！"_s},
        {"a stock-out modification with the old amount", {}, {},
         u"select SP_WZ_CKDXG0(?, 3, 4, 6, ?)"_s, {issueLine, kStore},
         u"出库金额与修改数量、单价不符，不能修改！"_s},
        {"a count of 1e30 packages", countLine, {u"1e30"_s, u"1e30"_s, started.sheetId}, audit,
         {sheet, QString::number(kClerk)}, u"的实物数量超过有效范围！"_s},
        {"a count of 100,000,000 packages of 10", countLine,
         {u"100000000"_s, u"100000000"_s, started.sheetId}, audit,
         {sheet, QString::number(kClerk)}, u"的实物数量超过有效范围！"_s},
        {"a negative count", countLine, {u"-1"_s, u"-1"_s, started.sheetId}, audit,
         {sheet, QString::number(kClerk)}, u"的实物数量超过有效范围！"_s},
        {"a stocktake audited by user 'abc'", countLine, {u"4"_s, u"4"_s, started.sheetId}, audit,
         {sheet, u"abc"_s}, u"审核人[abc]不存在，不能审核盘点单！"_s},
        {"a stocktake audited by no staff member", {}, {}, audit, {sheet, u"999999"_s},
         u"审核人[999999]不存在，不能审核盘点单！"_s},
        {"a transfer confirmed by a login code of nobody", {}, {},
         u"select AS_SYSMSG from SP_WZ_DBCKQR(?, 'NOBODY', '8801', ?)"_s, {transfer, kStore},
         u"确认人[NOBODY]不存在，不能确认调拨单！"_s},
        {"an issue received by a login code of nobody", {}, {},
         u"select AS_SYSMSG from SP_WZ_DBCKQR(?, 'NOBODY', '8801', ?, '03')"_s, {toStore, kStore},
         u"确认人[NOBODY]不存在，不能记入领用库房！"_s},
        {"a formal close of month 13", {}, {}, u"select AS_YHMSG0 from SP_WZ_YJZSJZ(?, ?)"_s,
         {kStore, u"202613"_s}, u"没有指定库房或月份，不能结转！"_s},
        {"a formal close of month 0", {}, {}, u"select AS_YHMSG0 from SP_WZ_YJZSJZ(?, ?)"_s,
         {kStore, u"202600"_s}, u"没有指定库房或月份，不能结转！"_s},
    };
    for (const Case &c : cases) {
        if (!c.setUp.isEmpty()) {
            his().exec(c.setUp, c.setUpParams);
            his().commit();
        }
        const QStringList before = snapshot();
        const QString message = run(c.sql, c.params);
        EXPECT_TRUE(message.endsWith(c.message)) << c.what << ": " << message.toStdString();
        EXPECT_EQ(snapshot(), before) << c.what;
    }

    // What stays allowed: the cost of a batch picked at a package price of 0, the
    // modification with its amount worked out, the audit and the confirmations by staff.
    his().exec(adjustLine, {u"0"_s, u"0"_s, adjusted});
    his().commit();
    EXPECT_EQ(run(confirmAdjustment, {adjusted, kClerk, kStore}), QString());
    EXPECT_EQ(stock(gauze), u"30|0.00"_s);
    EXPECT_EQ(run(u"select SP_WZ_CKDXG0(?, 3, 4, 8, ?)"_s, {issueLine, kStore}), QString());
    EXPECT_EQ(run(u"select SP_WZ_CKDXG0(?, 4, 5, null, ?)"_s, {issueLine, kStore}), QString());
    EXPECT_EQ(checkValue(u"select ZJE000 from WZ_RCKMX0 where RCKMXH = ?"_s, {issueLine}),
              u"10.00"_s);
    his().exec(countLine, {u"4"_s, u"4"_s, started.sheetId});
    his().commit();
    EXPECT_EQ(run(audit, {sheet, QString::number(kClerk)}), QString());
    EXPECT_EQ(checkValue(u"select QRRBH0 from WZ_PD0000 where PDID00 = ?"_s, {started.sheetId}),
              QString::number(kClerk));
    EXPECT_EQ(run(u"select AS_SYSMSG from SP_WZ_DBCKQR(?, 'MKF01', '8801', ?)"_s, {transfer, kStore}),
              QString());
    EXPECT_EQ(checkValue(u"select QRJSR0 from WZ_RCK000 where RCKID0 = ?"_s, {transfer}),
              QString::number(kClerk));
}

} // namespace
