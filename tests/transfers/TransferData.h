/*
 * Enters out-documents straight into the database and runs the transfer procedures on them, with
 * no window or workflow class in between. A test takes goods in with batch, hands the returned
 * batch ids to transfer or outDoc, and passes the document id to confirmTransfer and, together
 * with lineIds, to correctTransfer. These last four end the transaction of the session they ran
 * on, his() unless another is given, so work pending there is committed or lost with them. The
 * remaining helpers read back stock and links as text for comparison.
 */
#pragma once

#include "documents/StockInDocs.h"

#include "common/db/SqlSession.h"
#include "support/LedgerCheck.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <vector>

// Transfers between the storerooms 101 (物资总库, clerk 8801, login code MKF01) and 102
// (器械库); 201 (内科) is a clinical department. Stock comes in as goods arrive.
class TransferTest : public StockInDocTest
{
protected:
    static constexpr qlonglong kClerk = 8801;
    static constexpr qlonglong kWard = 201;
    static constexpr qlonglong kOtherStore = 102;

    // Whatever a test did, the stock agrees with its documents.
    void TearDown() override
    {
        // EXPECT and not ASSERT: a mismatch is reported and the base teardown still runs, where
        // ASSERT would return before it.
        EXPECT_TRUE(LedgerHolds(check()));
        StockInDocTest::TearDown();
    }

    // units and amount are totals of the batch, not a price: 20 and 10.00 make an issue price of
    // 0.50. The result is the KCID00 that outDoc and stock take.
    qlonglong batch(qlonglong wzid, const QString &units, const QString &amount,
                    qlonglong store = kStore, const QString &number = QStringLiteral("P001"))
    {
        return receiveStock(his(), {store, wzid, units, amount, number});
    }

    // An entered (committed) out-document of the type from store to receiver, one line
    // per (batch, quantity) with the batch's values, its amount at the issue price.
    qlonglong outDoc(const QString &type, qlonglong receiver,
                     const QList<QPair<qlonglong, QString>> &lines, qlonglong store = kStore,
                     SqlSession *db = nullptr)
    {
        using namespace Qt::StringLiterals;
        SqlSession &s = db ? *db : his();
        // Drawn first because the lines refer to it and the document number is built from it: 57
        // becomes '2' followed by 00000000057.
        const qlonglong id = s.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
        // Both names come from BM_BMBM00, b being the receiver and f the sender. An unknown
        // department yields no row, so no header is inserted and no error is raised.
        s.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH,"
               " SHBMMC, RCKDH0, KDRQ00, KDSJ00, RKYGBH, CGYGBH)"
               " select ?, '2', ?, ?, ?, f.BMMC00, b.BMBH00, b.BMMC00, '2' || lpad(?::text, 11, '0'),"
               " to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),"
               " ?, ? from BM_BMBM00 b, BM_BMBM00 f where b.BMBH00 = ? and f.BMBH00 = ?"_s,
               {id, store, type, store, id, kClerk, kClerk, receiver, store});
        // The quantity is bound twice, for CRKSL0 and for the amount: 5 at 0.50 gives 2.50. It is
        // not compared with the stock, so a test can enter 5 from a batch of 4; an empty list
        // leaves a header without lines.
        for (const auto &[kcid, quantity] : lines)
            s.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, GG0000,"
                   " CJID00, GJMC00, PH0000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000,"
                   " CKPFJ0, CKLSJ0, ZJE000)"
                   " select ?, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.WZSXMC, k.GG0000, k.CJID00,"
                   " k.GJMC00, k.PH0000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000, ?::numeric,"
                   " k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0, round(k.CKPFJ0 * ?::numeric, 2)"
                   " from WZ_KC0000 k join WZ_WZXX00 x on x.WZID00 = k.WZID00 where k.KCID00 = ?"_s,
                   {id, quantity, quantity, kcid});
        s.commit();
        return id;
    }

    qlonglong transfer(qlonglong receiver, const QList<QPair<qlonglong, QString>> &lines,
                       qlonglong store = kStore, SqlSession *db = nullptr)
    {
        return outDoc(QStringLiteral("36"), receiver, lines, store, db);
    }

    // SP_WZ_DBCKQR without a movement type, committed when it succeeded, rolled back
    // otherwise: the refusal text, "" when confirmed. Database errors are thrown.
    QString confirmTransfer(qlonglong doc, qlonglong store = kStore, SqlSession *db = nullptr)
    {
        using namespace Qt::StringLiterals;
        SqlSession &s = db ? *db : his();
        QString refusal;
        try {
            QSqlQuery q = s.select(u"select AS_YHMSG0, AS_SYSMSG from SP_WZ_DBCKQR(?, ?, ?, ?)"_s,
                                   {doc, u"MKF01"_s, QString::number(kClerk), store});
            q.next();
            // Column 1 is AS_SYSMSG; a null there reads as an empty string and so counts as
            // confirmed.
            refusal = q.value(1).toString();
        } catch (...) {
            // PostgreSQL accepts no further statement in a failed transaction, so the session is
            // usable again only after this.
            s.rollback();
            throw;
        }
        if (refusal.isEmpty())
            s.commit();
        else
            s.rollback();
        return refusal;
    }

    // SP_WZ_WZDBDCKGZ over the lines, committed; the reversal of the transfer-out.
    QString correctTransfer(qlonglong doc, const QString &lines, qlonglong store = kStore,
                            SqlSession *db = nullptr)
    {
        using namespace Qt::StringLiterals;
        SqlSession &s = db ? *db : his();
        try {
            // Unlike confirmTransfer, a refusal arrives here as a thrown DbError; the returned
            // text is the id of the reversal.
            const QString id = s.scalar(u"select P_OUT_CXDH from SP_WZ_WZDBDCKGZ(?, ?, 0, ?, ?)"_s,
                                        {QString::number(doc), lines, kClerk, store})
                                   .toString();
            s.commit();
            return id;
        } catch (...) {
            s.rollback();
            throw;
        }
    }

    // The transfer-in a transfer became ("<none>" before its confirmation).
    QString transferIn(qlonglong doc)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select RKRCID from WZ_CKRKGL where CKRCID = ?"_s, {doc});
    }

    // Units and amount joined in SQL, which keeps the scale of the amount: "15|7.50" after 5 of 20
    // units worth 10.00 have left.
    QString stock(qlonglong kcid)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select KCZSL0 || '|' || KCZJE0 from WZ_KC0000 where KCID00 = ?"_s,
                          {kcid});
    }

    // Sums over the batches of the material, for goods whose receiving batch id the test does not
    // know; 0 when there are none.
    QString storeUnits(qlonglong store, qlonglong wzid = 1)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select coalesce(sum(KCZSL0), 0) from WZ_KC0000"
                          " where KCBMBH = ? and WZID00 = ?"_s,
                          {store, wzid});
    }

    QString lineIds(qlonglong doc)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select string_agg(RCKMXH || '*', '' order by RCKMXH) from WZ_RCKMX0"
                          " where RCKID0 = ?"_s,
                          {doc});
    }
};
