#pragma once

#include "documents/StockInDocs.h"

#include "stockin/StockInQuerySql.h"
#include "documents/StockInWorkflow.h"

#include <QHash>

// Stock-ins for the tests of the two query windows, confirmed and posted through the
// workflow on chosen dates. The standard set, all in storeroom 101, January 2024
// (quantities in packages, each one distinct so that a row names its line):
//
//   d1  01 采购入库  测试医药有限公司      confirmed 20240105
//         syringe  (1010100001)  3 boxes  150.00  invoice arrived
//         gauze    (1020100001)  2 packs   24.00  reversed (CXBZ00 'F')
//   d2  05 捐赠入库  测试器械贸易有限公司  confirmed 20240110, audited 20240112
//         needle   (1010000001)  4 boxes   80.00  tender number '0', invoice not arrived
//         catheter (2010000001)  5 units   40.00  tender number 'ZB-0005', invoice not arrived
//   d3  01 采购入库  测试医药有限公司      confirmed 20240120
//         syringe                1 box     50.00
//         gauze                  0 packs    0.00  (quantity cleared after posting)
//   d4  01 entered only, never confirmed
//   d5  35 调拨入库 (transfer in)          confirmed 20240110
//         gauze                  7 packs   84.00
class StockInQueryData : public StockInDocTest
{
protected:
    // A stock-in of the lines from the supplier, confirmed on the date.
    qlonglong confirmedOn(const QString &date, const QList<Line> &lines,
                          const QString &type = QStringLiteral("01"),
                          const QString &supplier = QStringLiteral("测试医药有限公司"))
    {
        using namespace Qt::StringLiterals;
        const qlonglong doc = addDoc(type);
        for (const Line &l : lines)
            addLine(doc, l);
        his().exec(u"update WZ_RCK000 set FHBMMC = ? where RCKID0 = ?"_s, {supplier, doc});
        his().commit();
        StockInWorkflow(*m_dm).confirmStockIn(doc, kStore, kUser, date);
        return doc;
    }

    void auditOn(qlonglong doc, const QString &date)
    {
        using namespace Qt::StringLiterals;
        StockInWorkflow(*m_dm).auditStockIn(doc, kStore, kUser);
        his().exec(u"update WZ_RCK000 set SHRQ00 = ? where RCKID0 = ?"_s, {date, doc});
        his().commit();
    }

    void standardSet()
    {
        using namespace Qt::StringLiterals;
        d1 = confirmedOn(u"20240105"_s,
                         {{1, u"300"_s, u"100"_s, u"50.00"_s, u"150.00"_s},
                          {3, u"20"_s, u"10"_s, u"12.00"_s, u"24.00"_s}});
        d2 = confirmedOn(u"20240110"_s,
                         {{4, u"200"_s, u"50"_s, u"20.00"_s, u"80.00"_s},
                          {5, u"5"_s, u"1"_s, u"8.00"_s, u"40.00"_s}},
                         u"05"_s, u"测试器械贸易有限公司"_s);
        auditOn(d2, u"20240112"_s);
        d3 = confirmedOn(u"20240120"_s,
                         {{1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s},
                          {3, u"10"_s, u"10"_s, u"12.00"_s, u"12.00"_s}});
        d4 = addDoc();
        addLine(d4, {1, u"100"_s, u"100"_s, u"50.00"_s, u"50.00"_s});
        his().commit();
        d5 = confirmedOn(u"20240110"_s, {{3, u"70"_s, u"10"_s, u"12.00"_s, u"84.00"_s}}, u"35"_s);

        his().exec(u"update WZ_RCKMX0 set FPDWQK = '1' where RCKID0 = ? and WZID00 = 1"_s, {d1});
        his().exec(u"update WZ_RCKMX0 set CXBZ00 = 'F' where RCKID0 = ? and WZID00 = 3"_s, {d1});
        his().exec(u"update WZ_RCKMX0 set FPDWQK = '0',"
                   " ZBXH00 = case WZID00 when 5 then 'ZB-0005' else '0' end"
                   " where RCKID0 = ?"_s,
                   {d2});
        his().exec(u"update WZ_RCKMX0 set CRKSL0 = 0, ZJE000 = 0 where RCKID0 = ? and WZID00 = 3"_s,
                   {d3});
        his().commit();
        m_names = {{d1, u"d1"_s}, {d2, u"d2"_s}, {d3, u"d3"_s}, {d4, u"d4"_s}, {d5, u"d5"_s}};
    }

    // The rows of a statement read through the committed session, each as the document's
    // name (its id when it has none), ":" and the value of the field.
    QStringList rows(const QueryStatement &st, const QString &field)
    {
        using namespace Qt::StringLiterals;
        QSqlQuery q = check().select(st.sql, st.params);
        QStringList result;
        const bool hasId = q.record().indexOf(u"RCKID0"_s) >= 0;
        while (q.next()) {
            // Document numbers are "1" and the id (see addDoc).
            const qlonglong id = hasId ? q.value(u"RCKID0"_s).toLongLong()
                                       : q.value(u"RCKDH0"_s).toString().mid(1).toLongLong();
            result << m_names.value(id, QString::number(id)) + u':' + q.value(field).toString();
        }
        return result;
    }

    // The filter of the whole of January in the storeroom, every other choice as a
    // window opens with it.
    static StockInQueryFilter january()
    {
        StockInQueryFilter f;
        f.startDate = QDate(2024, 1, 1);
        f.endDate = QDate(2024, 1, 31);
        f.deptId = kStore;
        return f;
    }

    qlonglong d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0;
    QHash<qlonglong, QString> m_names;
};
