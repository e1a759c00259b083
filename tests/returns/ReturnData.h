#pragma once

#include "stockout/StockOutData.h"

#include "common/db/DbError.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QToolButton>

#include <functional>

#include <gmock/gmock.h>

// Returns to the storeroom 101 from the ward 201 (内科): documents as the return input
// saves them, with lines that name no batch.
namespace returns {

struct DocLine
{
    qlonglong wzid = 1;
    QString units; // stored, signed
    QString packagePrice = QStringLiteral("50.00");
    QString batch = QStringLiteral("P001");
};

// An entered return (committed): in-types ('07', '01' ...) with the ward as sender,
// out-types ('32', '29' ...) with the ward as receiver. Prices per unit are the package
// price over the units per package, rounded to 4 decimals; amounts at that price, with
// the line's sign.
inline qlonglong returnDoc(SqlSession &s, const QString &type, const QList<returns::DocLine> &lines,
                           qlonglong store = 101, qlonglong ward = 201, qlonglong clerk = 8801)
{
    using namespace Qt::StringLiterals;
    const bool in = type.startsWith(u'0');
    const qlonglong id = s.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
    s.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH,"
           " SHBMMC, RCKDH0, KDRQ00, KDSJ00, RKYGBH)"
           " values (?, ?, ?, ?, ?, ?, ?, ?, '7' || lpad(?::text, 11, '0'),"
           " to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),"
           " ?)"_s,
           {id, in ? u"1"_s : u"2"_s, store, type, in ? ward : store, in ? u"内科"_s : u"物资总库"_s,
            in ? store : ward, in ? u"物资总库"_s : u"内科"_s, id, clerk});
    for (const DocLine &l : lines)
        s.exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00,"
               " GJMC00, PH0000, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0,"
               " CKLSJ0, KL0000, ZJE000)"
               " select ?, x.WZID00, x.WZDMID, d.WZMC00, '卫生材料', x.WZGG00, x.CJID00,"
               " x.GJMC00, ?, x.JLDW00, x.BZDW00, x.BZBHSL, ?::numeric, p.price,"
               " round(p.price / x.BZBHSL, 4), round(p.price / x.BZBHSL, 4), x.LSJ000, 1,"
               " round(?::numeric * round(p.price / x.BZBHSL, 4), 2)"
               " from WZ_WZXX00 x join BM_WZDM00 d on d.WZDMID = x.WZDMID"
               " cross join lateral (select ?::numeric as price) p where x.WZID00 = ?"_s,
               {id, l.batch, l.units, l.units, l.packagePrice, l.wzid});
    s.commit();
    return id;
}

// 删除 answered Yes in window while the database refuses to delete lines: the window
// warns as it does for its other refusals (no error dialog) and keeps the document
// (shown gives the one it shows) and its line.
inline void expectRefusedDelete(SqlSession &s, QWidget *window,
                                const std::function<QString()> &shown, qlonglong doc)
{
    using namespace Qt::StringLiterals;
    using Kind = ScriptedPresenter::Kind;
    s.exec(u"create function test_refuse_delete() returns trigger language plpgsql as $$"
           " begin raise exception '删除被拒绝'; end $$"_s);
    s.exec(u"create trigger test_refuse_delete before delete on WZ_RCKMX0 for each row"
           " execute function test_refuse_delete()"_s);
    s.commit();
    scripted().answer({true});
    window->findChild<QToolButton *>(u"TBtnDelete"_s)->click();
    QApplication::processEvents();
    EXPECT_EQ(scripted().last().kind, Kind::Warning);
    EXPECT_EQ(scripted().last().text, u"出库明细删除出错！"_s);
    EXPECT_TRUE(scripted().texts(Kind::ErrorDialog).isEmpty());
    EXPECT_EQ(shown(), QString::number(doc));
    EXPECT_EQ(s.scalar(u"select count(*) from WZ_RCKMX0 where RCKID0 = ?"_s, {doc}).toInt(), 1);
}

// Sets the status as a window would; the error's text, "" when it went through.
inline QString setStatus(SqlSession &s, qlonglong doc, const QString &status)
{
    using namespace Qt::StringLiterals;
    try {
        s.exec(u"update WZ_RCK000 set ZTBZ00 = ?, QRJSR0 = 8801,"
               " QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD') where RCKID0 = ?"_s,
               {status, doc});
        s.commit();
        return {};
    } catch (const DbError &e) {
        s.rollback();
        return e.serverTextOrMessage();
    }
}

} // namespace returns

class ReturnTest : public StockOutTest
{
protected:

    qlonglong returnDoc(const QString &type, const QList<returns::DocLine> &lines)
    {
        return returns::returnDoc(his(), type, lines);
    }
    QString setStatus(qlonglong doc, const QString &status)
    {
        return returns::setStatus(his(), doc, status);
    }

    // The return's lines: CRKSL0|KCID00 set|JZJE00, in line order.
    QStringList postedLines(qlonglong doc)
    {
        using namespace Qt::StringLiterals;
        return checkRows(u"select CRKSL0, (KCID00 is not null)::text, coalesce(JZJE00::text, '-')"
                         " from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
                         {doc});
    }
};
