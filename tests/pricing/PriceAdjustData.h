/*
 * Adds price adjustment steps to whichever stock-out fixture is passed as Base, so plain and
 * window tests share them. A test receives a batch, builds a line from its stored prices plus the
 * new ones, saves that as an open adjustment and confirms it by id. Stock setup and, by default,
 * confirmation run through his(), saving through m_dm, and results are read back through check().
 * The batch has to exist before its line is built, since the line copies the prices of that
 * moment.
 */
#pragma once

#include "stockout/StockOutData.h"
#include "stockout/StockOutWindows.h"

#include "common/db/UnitDB.h"
#include "pricing/PriceAdjustStore.h"

#include <QSqlQuery>

// Price adjustments of the storeroom 101 (物资总库), by its clerk 8801. The item row 3
// (医用脱脂纱布块) comes in packages of 10 units.
template<class Base>
class PriceAdjustFixture : public Base
{
protected:
    using Base::check;
    using Base::checkValue;
    using Base::his;
    using Base::kClerk;
    using Base::kStore;
    using Base::m_dm;

    static constexpr qlonglong kGauze = 3;

    // A batch of 30 units (3 packages of 10) at package price 10.00, amount 30.00 and
    // retail price 2.5 per unit.
    qlonglong gauzeBatch(const QString &number = QStringLiteral("P001"), qlonglong store = kStore)
    {
        using namespace Qt::StringLiterals;
        const qlonglong b = receiveStock(his(), {store, kGauze, u"30"_s, u"30.00"_s, number,
                                                 u"10.00"_s});
        // Retail is set per unit while the price above is per package: 30 units at 2.5 make 75.00
        // retail against 30.00 cost.
        his().exec(u"update WZ_KC0000 set CKLSJ0 = 2.5 where KCID00 = ?"_s, {b});
        his().commit();
        return b;
    }

    // A line as the lookup picks the batch, with the typed new prices.
    PriceAdjustLine line(qlonglong kcid, const QString &packagePrice, const QString &retail,
                         const QString &markup = {})
    {
        using namespace Qt::StringLiterals;
        PriceAdjustLine l;
        // Columns are read by position below, so their order must match. trim_scale turns 30 / 10
        // into "3", without the zeros of the division.
        QSqlQuery q = check().select(
            u"select k.KCID00, k.PH0000, k.WZID00, k.WZMC00, k.GG0000, k.KCZSL0,"
            " trim_scale(k.KCZSL0 / k.ZHL000), k.ZHL000, x.BZDW00, k.BZDJ00, k.CGJ000, k.CKPFJ0,"
            " k.CKLSJ0 from WZ_KC0000 k join WZ_WZXX00 x on x.WZID00 = k.WZID00"
            " where k.KCID00 = ?"_s,
            {kcid});
        if (q.next()) {
            l.KCID00 = q.value(0).toString();
            l.PH0000 = q.value(1).toString();
            l.WZID00 = q.value(2).toString();
            l.WZMC00 = q.value(3).toString();
            l.GG0000 = q.value(4).toString();
            l.KCSL00 = q.value(5).toString();
            l.BZKCSL = q.value(6).toString();
            l.BZBHSL = q.value(7).toString();
            l.BZDW00 = q.value(8).toString();
            l.BZDJ00 = q.value(9).toString();
            l.CGJ000 = q.value(10).toString();
            l.CKPFJ0 = q.value(11).toString();
            l.CKLSJ0 = q.value(12).toString();
        }
        // Set even when no row was found, so a line for a missing batch still carries its id.
        l.KCID00 = QString::number(kcid);
        l.XBZDJ0 = packagePrice;
        l.XCKLSJ = retail;
        // Stored as passed, not calculated: prices 12 and 1.5 leave it empty by default.
        l.XWZJCL = markup;
        return l;
    }

    // An empty id enters a new adjustment, any other modifies that one. The result is returned
    // unchecked, so refusals can be tested too.
    PriceAdjustSaveResult save(const std::vector<PriceAdjustLine> &lines, const QString &id = {},
                               TfrmDB *dm = nullptr)
    {
        PriceAdjustSaveInput in;
        in.modify = !id.isEmpty();
        in.id = id;
        in.store = kStore;
        in.user = kClerk;
        in.perStoreroomNumbers = QStringLiteral("N");
        in.lines = lines;
        return SavePriceAdjustment(dm ? *dm : *m_dm, in);
    }

    // A saved open adjustment; its id.
    qlonglong adjustment(const std::vector<PriceAdjustLine> &lines)
    {
        const PriceAdjustSaveResult r = save(lines);
        // EXPECT, because ASSERT cannot be used in a function that returns a value; a failed save
        // therefore still returns an id.
        EXPECT_EQ(r.outcome, PriceAdjustSaveResult::Outcome::Saved) << r.errorText.toStdString();
        return r.id.toLongLong();
    }

    PriceAdjustConfirmResult confirmAll(const QList<qint64> &ids, SqlSession *db = nullptr)
    {
        return ConfirmPriceAdjustments(db ? *db : his(), ids, kClerk, kStore);
    }

    QString state(qlonglong id)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select ZT0000 from WZ_PCTJ00 where TJLSH0 = ?"_s, {id});
    }

    // BZDJ00|CGJ000|CKPFJ0|CKLSJ0 of a batch, without trailing zeros.
    QString prices(qlonglong kcid)
    {
        using namespace Qt::StringLiterals;
        // A fresh gauzeBatch() gives "10|1|1|2.5". One null price makes the whole text null.
        return checkValue(u"select trim_scale(BZDJ00) || '|' || trim_scale(CGJ000) || '|'"
                          " || trim_scale(CKPFJ0) || '|' || trim_scale(CKLSJ0)"
                          " from WZ_KC0000 where KCID00 = ?"_s,
                          {kcid});
    }
};

using PriceAdjustTest = PriceAdjustFixture<StockOutTest>;
using PriceAdjustWindowTest = PriceAdjustFixture<StockOutWindowTest>;
