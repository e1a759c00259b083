#pragma once

#include "documents/StockInDocs.h"

#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "stockout/RequisitionLine.h"
#include "support/LedgerCheck.h"

#include <QString>
#include <QStringList>

// Requisitions of the clinical department 201 (内科) to the storeroom 101, whose stock
// comes from stock-ins posted by the stock-in posting: syringes 5ml (size row 1) 2000 units in batch P001
// at 0.50 and gauze (size row 3) 50 units in batch P001 at 1.20. Staff 8802 (科室乙)
// works in 201.
class RequisitionTest : public StockInDocTest
{
protected:
    static constexpr qlonglong kDept = 201;
    static constexpr qlonglong kClerk = 8802;
    static constexpr qlonglong kCapRow = 999999999;

    void SetUp() override
    {
        StockInDocTest::SetUp();
        SessionValues &s = session();
        s.UserId = kClerk;
        s.UserName = QStringLiteral("科室乙");
        s.DeptId = kDept;
        s.DeptName = QStringLiteral("内科");
        receiveStock(his(), {kStore, 1, QStringLiteral("2000"), QStringLiteral("1000.00")});
        receiveStock(his(), {kStore, 3, QStringLiteral("50"), QStringLiteral("60.00")});
    }

    // Requisitions move no stock, and the stock they were checked against stays right.
    void TearDown() override
    {
        EXPECT_TRUE(LedgerHolds(check()));
        StockInDocTest::TearDown();
    }

    void setQuota(qlonglong wzid, const QString &quota, qlonglong dept = kDept)
    {
        his().exec(QStringLiteral("insert into WZ_PZDE00 (KSDM00, WZID00, PZDE00) values (?, ?, ?)"),
                   {dept, wzid, quota});
        his().commit();
    }

    void setParam(const QString &name, const QString &value)
    {
        his().exec(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"),
                   {name, value});
        his().commit();
    }

    // A stored requisition of the department (state and date as given) with one line of
    // quantity x price; returns its number.
    qlonglong storedRequisition(const QString &quantity, const QString &price,
                                const QString &state = QStringLiteral("0"),
                                const QString &date = {}, qlonglong dept = kDept,
                                qlonglong wzid = 1)
    {
        const qlonglong number
            = his().scalar(QStringLiteral("select nextval('SQ_WZ_QLD000_KSQLDH')")).toLongLong();
        his().exec(QStringLiteral(
                       "insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLRQ00, QLSJ00,"
                       " QLRBH0) values (?, '1', ?, ?, coalesce(?, to_char(clock_timestamp(),"
                       " 'YYYYMMDD')), '08:00:00', ?)"),
                   {number, kStore, dept, date, kClerk});
        his().exec(QStringLiteral(
                       "insert into WZ_QLDMX0 (KSQLDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00,"
                       " WZDW00, WZDJ00, WZSL00, PH0000)"
                       " select ?, x.WZID00, d.WZMC00, '卫生材料', x.WZGG00, x.WZXH00, x.JLDW00,"
                       " ?::numeric, ?::numeric, 'P001'"
                       " from WZ_WZXX00 x join BM_WZDM00 d on d.WZDMID = x.WZDMID"
                       " where x.WZID00 = ?"),
                   {number, price, quantity, wzid});
        if (state != QStringLiteral("0")) {
            // Through the states the windows move it along.
            if (state == QStringLiteral("3") || state == QStringLiteral("2"))
                his().exec(QStringLiteral("update WZ_QLD000 set QLZT00 = '1' where KSQLDH = ?"),
                           {number});
            his().exec(QStringLiteral("update WZ_QLD000 set QLZT00 = ? where KSQLDH = ?"),
                       {state, number});
        }
        his().commit();
        return number;
    }

    // A line as the lookup fills it from the stock of storeroom 101.
    static RequisitionLine syringes(const QString &quantity)
    {
        RequisitionLine l;
        l[ReqField::WZMC00] = QStringLiteral("一次性使用无菌注射器");
        l[ReqField::WZGG00] = QStringLiteral("5ml");
        l[ReqField::WZXH00] = QStringLiteral("带针");
        l[ReqField::WZSXMC] = QStringLiteral("卫生材料");
        l[ReqField::WZDW00] = QStringLiteral("支");
        l[ReqField::CKPFJ0] = QStringLiteral("0.5000");
        l[ReqField::WZDJ00] = QStringLiteral("0.5000");
        l[ReqField::WZID00] = QStringLiteral("1");
        l[ReqField::PH0000] = QStringLiteral("P001");
        l[ReqField::WZSL00] = quantity;
        return l;
    }

    static RequisitionLine gauze(const QString &quantity)
    {
        RequisitionLine l;
        l[ReqField::WZMC00] = QStringLiteral("医用脱脂纱布块");
        l[ReqField::WZGG00] = QStringLiteral("8cm×10cm-8P");
        l[ReqField::WZSXMC] = QStringLiteral("卫生材料");
        l[ReqField::WZDW00] = QStringLiteral("片");
        l[ReqField::CKPFJ0] = QStringLiteral("1.2000");
        l[ReqField::WZDJ00] = QStringLiteral("1.2000");
        l[ReqField::WZID00] = QStringLiteral("3");
        l[ReqField::PH0000] = QStringLiteral("P001");
        l[ReqField::WZSL00] = quantity;
        return l;
    }

    QString state(qlonglong number)
    {
        return checkValue(QStringLiteral("select QLZT00 from WZ_QLD000 where KSQLDH = ?"),
                          {number});
    }
};
