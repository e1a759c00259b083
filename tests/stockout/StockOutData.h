#pragma once

#include "documents/StockInDocs.h"

#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "documents/OutDocumentSettings.h"
#include "stockout/StockOutWorkflow.h"
#include "support/LedgerCheck.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Stock-outs of the storeroom 101 (物资总库), worked by its clerk 8801 (库房甲, login
// code MKF01). Stock comes in as goods arrive (receiveStock): the tests make their own
// batches. The clinical departments are 201 (内科, staff 8802) and 202 (外科); 102
// (器械库) is the other storeroom.
class StockOutTest : public StockInDocTest
{
protected:
    static constexpr qlonglong kClerk = 8801;
    static constexpr qlonglong kWard = 201;
    static constexpr qlonglong kWardStaff = 8802;
    static constexpr qlonglong kOtherStore = 102;

    void SetUp() override
    {
        StockInDocTest::SetUp();
        SessionValues &s = session();
        s.UserId = kClerk;
        s.UserCode = QStringLiteral("MKF01");
        s.UserName = QStringLiteral("库房甲");
        s.DeptId = kStore;
        s.DeptName = QStringLiteral("物资总库");
        s.HospitalName = QStringLiteral("测试市第一人民医院");
    }

    // Whatever a test did, the stock agrees with its documents.
    void TearDown() override
    {
        EXPECT_TRUE(LedgerHolds(check()));
        StockInDocTest::TearDown();
    }

    // A batch of the storeroom, as goods arrive: units of an item row for an amount.
    qlonglong batch(qlonglong wzid, const QString &units, const QString &amount,
                    const QString &number = QStringLiteral("P001"), qlonglong store = kStore)
    {
        return receiveStock(his(), {store, wzid, units, amount, number});
    }

    // An entered out-document (committed) with one line per (batch, quantity), the
    // line's values taken from the batch as the stock lookup gives them; its amount at
    // the issue price.
    qlonglong outDoc(const QString &type, qlonglong receiver,
                     const QList<QPair<qlonglong, QString>> &lines, qlonglong store = kStore,
                     const QString &requisitions = {}, SqlSession *db = nullptr)
    {
        using namespace Qt::StringLiterals;
        SqlSession &s = db ? *db : his();
        const qlonglong id = s.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
        s.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH,"
               " SHBMMC, RCKDH0, KDRQ00, KDSJ00, RKYGBH, CGYGBH, KSQLDH)"
               " select ?, '2', ?, ?, ?, '物资总库', b.BMBH00, b.BMMC00, '2' || lpad(?::text, 11, '0'),"
               " to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),"
               " ?, ?, ? from BM_BMBM00 b where b.BMBH00 = ?"_s,
               {id, store, type, store, id, kClerk, kWardStaff, requisitions, receiver});
        for (const auto &[kcid, quantity] : lines)
            outLine(id, kcid, quantity, &s);
        s.commit();
        return id;
    }

    void outLine(qlonglong doc, qlonglong kcid, const QString &quantity, SqlSession *db = nullptr)
    {
        using namespace Qt::StringLiterals;
        SqlSession &s = db ? *db : his();
        s.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, GG0000,"
               " CJID00, GJMC00, PH0000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000,"
               " CKPFJ0, CKLSJ0, ZJE000)"
               " select ?, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.WZSXMC, k.GG0000, k.CJID00,"
               " k.GJMC00, k.PH0000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000, ?::numeric,"
               " k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0, round(k.CKPFJ0 * ?::numeric, 2)"
               " from WZ_KC0000 k join WZ_WZXX00 x on x.WZID00 = k.WZID00 where k.KCID00 = ?"_s,
               {doc, quantity, quantity, kcid});
    }

    StockOutConfirmation confirmation(qlonglong doc) const
    {
        StockOutConfirmation c;
        c.docId = doc;
        c.storeId = kStore;
        c.userId = kClerk;
        c.userCode = QStringLiteral("MKF01");
        return c;
    }

    // Confirms on the data module's session; the refusal text ("" when confirmed) or the
    // error's message.
    QString confirm(qlonglong doc, const std::function<void(StockOutConfirmation &)> &tweak = {})
    {
        StockOutConfirmation c = confirmation(doc);
        if (tweak)
            tweak(c);
        try {
            return StockOutWorkflow(*m_dm).confirm(c).message;
        } catch (const DbError &e) {
            return e.message();
        }
    }

    // One batch: KCZSL0|KCZJE0, or "<none>" when it is gone.
    QString stock(qlonglong kcid)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select KCZSL0 || '|' || KCZJE0 from WZ_KC0000 where KCID00 = ?"_s,
                          {kcid});
    }

    void setParam(const QString &name, const QString &value)
    {
        his().exec(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0) values (?, ?)"),
                   {name, value});
        his().commit();
    }
};
