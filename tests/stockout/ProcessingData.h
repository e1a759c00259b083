#pragma once

#include "StockOutData.h"

#include "stockout/ProcessingLine.h"
#include "stockout/RequisitionProcessing.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>

// An approved requisition of a ward to a storeroom, requested by the ward's staff 8802
// and approved at 09:00: one line per (item row, quantity, price, batch asked for).
struct ReqLine
{
    qlonglong wzid = 1;
    QString quantity;
    QString price = QStringLiteral("0.5");
    QString batch = QStringLiteral("P001");
};

inline qlonglong ApprovedRequisition(SqlSession &s, const QList<ReqLine> &lines, qlonglong dept = 201,
                                     qlonglong store = 101)
{
    using namespace Qt::StringLiterals;
    const qlonglong number = s.scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
    s.exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLRQ00, QLSJ00, QLRBH0)"
           " values (?, '1', ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'), '08:00:00', 8802)"_s,
           {number, store, dept});
    for (const ReqLine &l : lines)
        s.exec(u"insert into WZ_QLDMX0 (KSQLDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00,"
               " WZDW00, WZDJ00, WZSL00, PH0000)"
               " select ?, x.WZID00, d.WZMC00, '卫生材料', x.WZGG00, x.WZXH00, x.JLDW00,"
               " ?::numeric, ?::numeric, ? from WZ_WZXX00 x"
               " join BM_WZDM00 d on d.WZDMID = x.WZDMID where x.WZID00 = ?"_s,
               {number, l.price, l.quantity, l.batch, l.wzid});
    s.exec(u"update WZ_QLD000 set QLZT00 = '1', QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
           " QRSJ00 = '09:00:00', QRRBH0 = 8802 where KSQLDH = ?"_s,
           {number});
    s.commit();
    return number;
}

// A batch of syringes 5ml (item row 1, 0.50 a unit) of the storeroom 101, told apart
// from the others by its first free field, so that batches share number and price.
inline qlonglong SyringeBatch(SqlSession &s, int units, const QString &free1,
                              const QString &number = QStringLiteral("P001"))
{
    return receiveStock(s, {101, 1, QString::number(units), QString::number(units * 0.5, 'f', 2),
                            number, {}, free1});
}

// What the clerk 8801 of the storeroom 101 processes with: every parameter at its default.
inline ProcessingSettings StoreSettings()
{
    ProcessingSettings s;
    s.deptId = 101;
    s.deptName = QStringLiteral("物资总库");
    s.userId = 8801;
    return s;
}

// The requisition as the processing window shows it: its list row and its lines.
inline ProcessingInput ProcessingInputOf(SqlSession &session, qlonglong number,
                                         const ProcessingSettings &s)
{
    using namespace Qt::StringLiterals;
    ProcessingInput in;
    const RequisitionQuery list = ProcessingList(s.deptId, u"%"_s);
    QSqlQuery q = session.select(list.sql, list.params);
    while (q.next()) {
        if (q.value(u"KSQLDH"_s).toLongLong() != number)
            continue;
        in.number = number;
        in.department = q.value(u"QLBMBH"_s).toString();
        in.departmentName = q.value(u"QLBMMC"_s).toString();
        in.requester = q.value(u"QLRBH0"_s).toString();
        in.patientText = q.value(u"BZ0000"_s).toString();
    }
    in.lines = LoadProcessingLines(session, number, s);
    return in;
}

// Requisitions of the wards to the storeroom 101, processed by its clerk 8801 into
// stock-outs. Stock comes in as goods arrive.
class ProcessingTest : public StockOutTest
{
protected:
    qlonglong syringeBatch(int units, const QString &free1,
                           const QString &number = QStringLiteral("P001"))
    {
        return SyringeBatch(his(), units, free1, number);
    }

    qlonglong approvedRequisition(const QList<ReqLine> &lines, qlonglong dept = kWard,
                                  qlonglong store = kStore)
    {
        return ApprovedRequisition(his(), lines, dept, store);
    }

    static ProcessingSettings settings() { return StoreSettings(); }

    ProcessingInput input(qlonglong number, const ProcessingSettings &s)
    {
        return ProcessingInputOf(his(), number, s);
    }

    // Processes the requisition on the data module with the quantities to issue given
    // (empty: as asked); the questions asked are kept, answered by answer.
    ProcessingResult process(qlonglong number, const ProcessingSettings &s = settings(),
                             const QStringList &issue = {}, bool answer = true)
    {
        ProcessingInput in = input(number, s);
        for (int i = 0; i < issue.size() && i < int(in.lines.size()); ++i)
            in.lines[size_t(i)][PrField::MRSFSL] = issue[i];
        return RequisitionProcessor(*m_dm, s).process(in, [this, answer](const QString &text) {
            m_questions << text;
            return answer;
        });
    }

    // The lines of a stock-out: KCID00|CRKSL0, in line order.
    QStringList outLines(qlonglong doc)
    {
        using namespace Qt::StringLiterals;
        return checkRows(u"select KCID00, trim_scale(CRKSL0) from WZ_RCKMX0 where RCKID0 = ?"
                         " order by RCKMXH"_s,
                         {doc});
    }

    // The requisition's lines: SFSL00|whether RCKMXH points at a line of doc.
    QStringList issued(qlonglong number, qlonglong doc)
    {
        using namespace Qt::StringLiterals;
        return checkRows(u"select trim_scale(q.SFSL00),"
                         " exists (select 1 from WZ_RCKMX0 m where m.RCKMXH = q.RCKMXH"
                         "          and m.RCKID0 = ?)"
                         " from WZ_QLDMX0 q where q.KSQLDH = ? order by q.QLMXID"_s,
                         {doc, number});
    }

    QString reqState(qlonglong number)
    {
        using namespace Qt::StringLiterals;
        return checkValue(u"select QLZT00 from WZ_QLD000 where KSQLDH = ?"_s, {number});
    }

    int stockOuts() { return checkCount(QStringLiteral("WZ_RCK000"), QStringLiteral("RCKLB0 = '2'")); }

    void underSpecialAudit(bool on = true)
    {
        using namespace Qt::StringLiterals;
        his().exec(u"update BM_WZKFB0 set TSQLSH = ? where KFBMBH = ?"_s,
                   {on ? u"1"_s : u"0"_s, kStore});
        his().commit();
    }

    QStringList m_questions;
};
