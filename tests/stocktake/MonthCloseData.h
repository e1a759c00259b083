#pragma once

#include "stockout/StockOutData.h"

#include "common/db/DbError.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Month closes of the storeroom 101 over March 2024 (M): syringes (item row 1, level-2
// category 101) and gauze (item row 3, 102) of the level-1 category 1, catheters (item
// row 5, 201) of category 2, received on 5, 6 and 7 March; 30 syringes and 2 catheters
// issued to 内科 on 10 and 11 March; 10 gauze issued on 5 April (M+1). The documents are
// posted today and then dated back, before any close. Every test ends with the ledger
// check (StockOutTest). Base: StockOutTest or a window test derived from it.
template<class Base> class MonthCloseFixture : public Base
{
protected:
    using Base::batch;
    using Base::check;
    using Base::checkRows;
    using Base::checkValue;
    using Base::confirm;
    using Base::his;
    using Base::kStore;
    using Base::kWard;
    using Base::outDoc;

    void makeMarch()
    {
        using namespace Qt::StringLiterals;
        m_syringes = batch(1, u"100"_s, u"50.00"_s, u"S1"_s);
        m_gauze = batch(3, u"40"_s, u"48.00"_s, u"G1"_s);
        m_catheters = batch(5, u"10"_s, u"80.00"_s, u"C1"_s);
        dateStockIn(m_syringes, u"20240305"_s, u"10:00:00"_s);
        dateStockIn(m_gauze, u"20240306"_s, u"10:00:00"_s);
        dateStockIn(m_catheters, u"20240307"_s, u"10:00:00"_s);
        m_issue = issue(m_syringes, u"30"_s, u"20240310"_s);
        m_issue2 = issue(m_catheters, u"2"_s, u"20240311"_s);
    }

    void makeApril()
    {
        using namespace Qt::StringLiterals;
        m_issue3 = issue(m_gauze, u"10"_s, u"20240405"_s);
    }

    qlonglong issue(qlonglong kcid, const QString &units, const QString &date)
    {
        using namespace Qt::StringLiterals;
        const qlonglong doc = outDoc(u"21"_s, kWard, {{kcid, units}});
        EXPECT_EQ(confirm(doc), QString());
        dateDoc(doc, date, u"09:00:00"_s);
        return doc;
    }

    void dateDoc(qlonglong doc, const QString &date, const QString &time)
    {
        using namespace Qt::StringLiterals;
        his().exec(u"update WZ_RCK000 set QRRQ00 = ?, QRSJ00 = ?, SHRQ00 = ? where RCKID0 = ?"_s,
                   {date, time, date, doc});
        his().commit();
    }

    void dateStockIn(qlonglong kcid, const QString &date, const QString &time)
    {
        using namespace Qt::StringLiterals;
        dateDoc(stockInOf(kcid), date, time);
    }

    qlonglong stockInOf(qlonglong kcid)
    {
        using namespace Qt::StringLiterals;
        return checkValue(
                   u"select min(h.RCKID0) from WZ_RCK000 h join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0"
                   " where m.KCID00 = ? and h.RCKLB0 = '1'"_s,
                   {kcid})
            .toLongLong();
    }

    // A close on the data module's session, committed when it did not refuse: the
    // refusal ("" when done) or the database's message.
    QString preliminary(QString *month = nullptr, SqlSession *db = nullptr)
    {
        using namespace Qt::StringLiterals;
        SqlSession &s = db ? *db : his();
        try {
            QSqlQuery q = s.exec(u"select AS_MONTH, AS_YHMSG0 from SP_WZ_YJYJ00(?)"_s, {kStore});
            q.next();
            if (month)
                *month = q.value(0).toString();
            const QString refusal = q.value(1).toString();
            if (refusal.isEmpty())
                s.commit();
            else
                s.rollback();
            return refusal;
        } catch (const DbError &e) {
            s.rollback();
            return e.message();
        }
    }

    QString formal(const QString &month)
    {
        using namespace Qt::StringLiterals;
        try {
            const QString refusal
                = his()
                      .scalar(u"select AS_YHMSG0 from SP_WZ_YJZSJZ(?, ?)"_s, {kStore, month})
                      .toString();
            if (refusal.isEmpty())
                his().commit();
            else
                his().rollback();
            return refusal;
        } catch (const DbError &e) {
            his().rollback();
            return e.message();
        }
    }

    // The storeroom's lines of a month: code|caption|opening|increase|decrease|closing|status.
    QStringList lines(const QString &month)
    {
        using namespace Qt::StringLiterals;
        return checkRows(
            u"select WZDMID, LB0000, trim_scale(QCJC00), trim_scale(BQZJ00), trim_scale(BQJS00),"
            " trim_scale(BQJC00), ZTBZ00 from WZ_ZJYB00"
            " where YKBMBH = ? and substr(JZRQ00, 1, 6) = ? order by TJPX00"_s,
            {kStore, month});
    }

    QString field(const QString &line, int index) const { return line.split(u'|').value(index); }

    qlonglong m_syringes = 0, m_gauze = 0, m_catheters = 0;
    qlonglong m_issue = 0, m_issue2 = 0, m_issue3 = 0;
};

using MonthCloseTest = MonthCloseFixture<StockOutTest>;
