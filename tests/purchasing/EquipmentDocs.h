#pragma once

#include "documents/StockInDocs.h"
#include "support/TestText.h"

#include "common/session/HandOff.h"
#include "common/session/Session.h"

#include <QSqlQuery>

// Equipment stock-in documents of the test fixture's equipment storeroom (150, kept by
// 设备甲 7151), written as the window writes them, for the tests of the equipment
// rules and windows. Assets 1 (测试监护仪, 1000), 2 (测试输液泵, 500), 3 (测试导联线,
// 20); open orders 1 ('900001', type 1: asset 1 x 2, asset 2 x 3 at 480) and 2
// ('900002', type 2: asset 3 x 10 at 20).
class EquipmentDocTest : public StockInDocTest
{
protected:
    static constexpr qlonglong kEquipStore = 150;
    static constexpr qlonglong kKeeper = 7151;

    void SetUp() override
    {
        StockInDocTest::SetUp();
        SessionValues &s = session();
        s.UserId = kKeeper;
        s.UserName = QStringLiteral("设备甲");
        s.DeptId = kEquipStore;
        s.DeptName = QStringLiteral("设备库");
        s.HospitalName = QStringLiteral("测试市第一人民医院");
        // The fixture's orders carry the day the template was built; the order picker
        // shows the server's today. Dated from the test's own day, they are today's
        // orders even in a run that crossed midnight.
        his().exec(QStringLiteral("update SB_CGJH00"
                                  " set CGJHRQ = to_char(clock_timestamp(), 'YYYYMMDD'),"
                                  "     CGQRRQ = to_char(clock_timestamp(), 'YYYYMMDD')"
                                  " where CGJHID in (1, 2)"));
        his().commit();
    }

    // An unaudited document of the storeroom entered by the keeper; orderId goes to
    // BZ0000 (the order is not marked here).
    qlonglong addEquipmentDoc(const QString &orderId = {}, qlonglong user = kKeeper)
    {
        using namespace Qt::StringLiterals;
        const qlonglong id = his().scalar(u"select nextval('SQ_SB_RCK000_RCKID0')"_s).toLongLong();
        his().exec(u"insert into SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, BGY000, LRR000,"
                   " DJRQ00, DJSJ00, BZ0000) values (?, ?, 1, '1', ?, ?, ?, '20250102',"
                   " '08:30:00', ?)"_s,
                   {id, QString(u"T"_s + QString::number(id)), kEquipStore, kKeeper, user, orderId});
        return id;
    }

    qlonglong addEquipmentLine(qlonglong doc, qlonglong asset, const QString &quantity,
                               const QString &price, const QString &flag = QStringLiteral("2"))
    {
        using namespace Qt::StringLiterals;
        QSqlQuery q = his().exec(
            u"insert into SB_RCKMX0 (RCMXID, RCKID0, RKDH00, SBID00, ZWPM00, GG0000, XH0000,"
            " JLDW00, SL0000, DJ0000, ZJE000, CJID00, FJBZ00)"
            " select nextval('SQ_SB_RCKMX0_MXID00'), h.RCKID0, h.RCKDH0, s.SBID00, s.SBMC00,"
            " s.GG0000, s.XH0000, s.JLDW00, ?::numeric, ?::numeric, ?::numeric * ?::numeric, 1, ?"
            "  from SB_RCK000 h, SB_SBBM00 s where h.RCKID0 = ? and s.SBID00 = ?"
            " returning RCMXID"_s,
            {quantity, price, quantity, price, flag, doc, asset});
        q.next();
        return q.value(0).toLongLong();
    }

    // An accessory of a line: quantity per unit, the line's quantity, price.
    void addAccessory(qlonglong line, const QString &perUnit, const QString &lineQuantity,
                      const QString &price)
    {
        using namespace Qt::StringLiterals;
        his().exec(u"insert into SB_RCKFJ0 (FJMXID, RCMXID, SBID00, FJSBMC, GG0000, JLDW00, DJSL00,"
                   " SL0000, DJ0000, ZJE000) values (nextval('SQ_SB_RCKFJ0_FJMXID'), ?, 3,"
                   " '测试导联线', '五导', '根', ?::numeric, ?::numeric * ?::numeric, ?::numeric,"
                   " ?::numeric * ?::numeric * ?::numeric)"_s,
                   {line, perUnit, perUnit, lineQuantity, price, perUnit, lineQuantity, price});
        his().exec(u"update SB_RCKMX0 set FJBZ00 = '1' where RCMXID = ?"_s, {line});
    }

    QString orderState(int order)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select CGJHBZ from SB_CGJH00 where CGJHID = ?"_s, {order});
    }
};
