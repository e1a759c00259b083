#pragma once

#include "common/db/SqlSession.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// Stock-in documents written as the save writes them, for the tests of confirmation,
// posting, audit and the queries. Materials are those of the test fixture: size
// row 1 (syringe 5ml, 100 per box, 50.00 a box), 3 (gauze, 10 per package, 12.00) and
// 5 (catheter, 1 per unit, 8.00); storerooms 101 and 102.
class StockInDocTest : public DbTest
{
protected:
    static constexpr qlonglong kStore = 101;
    static constexpr qlonglong kUser = 9001;

    // A header without status (the column default makes it '1').
    qlonglong addDoc(const QString &type = QStringLiteral("01"), qlonglong store = kStore,
                     SqlSession *db = nullptr)
    {
        using namespace Qt::StringLiterals;
        SqlSession &s = db ? *db : his();
        const qlonglong id = s.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
        s.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, SHBMMC, FHBMBH,"
               " FHBMMC, RCKDH0, KDRQ00, KDSJ00, RKYGBH) values (?, '1', ?, ?, ?, '物资总库', 1,"
               " '测试医药有限公司', ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
               " to_char(clock_timestamp(), 'HH24:MI:SS'), ?)"_s,
               {id, store, type, store, QString(u"1"_s + QString::number(id).rightJustified(11, u'0')),
                kUser});
        return id;
    }

    // One line in measuring units: quantity (signed), units per package, package price
    // and amount (signed) as the save stores them; batch number and first free field as
    // SQL literals, so that NULL and '' can both be written.
    struct Line
    {
        qlonglong wzid;
        QString units;
        QString perPackage;
        QString packagePrice;
        QString amount;
        QString batch = QStringLiteral("'P001'");
        QString free1 = QStringLiteral("null");
    };

    qlonglong addLine(qlonglong doc, const Line &l, SqlSession *db = nullptr)
    {
        using namespace Qt::StringLiterals;
        SqlSession &s = db ? *db : his();
        QSqlQuery q = s.exec(
            u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000,"
            " CJID00, CJMC00, GJMC00, PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0,"
            " BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000, XZZD01)"
            " select nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, x.WZID00, x.WZDMID, d.WZMC00, '卫生材料',"
            " x.WZGG00, x.CJID00, '测试医用制品有限公司', '中国', "_s
                + l.batch
                + u", 24, '20260101', x.JLDW00, x.BZDW00, ?::numeric, ?::numeric,"
                  " abs(?::numeric), round(abs(?::numeric) / ?::numeric, 4),"
                  " round(abs(?::numeric) / ?::numeric, 4), x.LSJ000, 1, ?::numeric, "_s
                + l.free1
                + u" from WZ_WZXX00 x join BM_WZDM00 d on d.WZDMID = x.WZDMID"
                  " where x.WZID00 = ? returning RCKMXH"_s,
            {doc, l.perPackage, l.units, l.packagePrice, l.packagePrice, l.perPackage,
             l.packagePrice, l.perPackage, l.amount, l.wzid});
        q.next();
        return q.value(0).toLongLong();
    }

    // A committed, confirmed document of the given lines (status '2', not yet posted).
    qlonglong confirmedDoc(const QList<Line> &lines, const QString &type = QStringLiteral("01"))
    {
        using namespace Qt::StringLiterals;
        const qlonglong doc = addDoc(type);
        for (const Line &l : lines)
            addLine(doc, l);
        his().exec(u"update WZ_RCK000 set ZTBZ00 = '2' where RCKID0 = ?"_s, {doc});
        return doc;
    }

    // Rows of a committed read, each row's values joined by '|' ("" for NULL).
    QStringList checkRows(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = check().select(sql, params);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QString() : q.value(i).toString());
            rows << values.join(u'|');
        }
        return rows;
    }

    QString status(qlonglong doc)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select ZTBZ00 from WZ_RCK000 where RCKID0 = ?"_s, {doc});
    }

    // The stock of the storeroom, one row per batch in id order:
    // WZID00|PH0000|CGJ000|KCZSL0|BZKCSL|KCZJE0|XZZD01
    QStringList batches(qlonglong store = kStore)
    {
        using namespace Qt::StringLiterals;
        return checkRows(u"select WZID00, PH0000, CGJ000, KCZSL0, BZKCSL, KCZJE0, XZZD01"
                         " from WZ_KC0000 where KCBMBH = ? order by KCID00"_s,
                         {store});
    }
};
