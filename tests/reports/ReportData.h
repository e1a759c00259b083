#pragma once

#include "stockout/StockOutWindows.h"

#include "components/ExpandComboBox.h"

#include <QSqlQuery>

// The stock queries of the storeroom 101 (物资总库) inside the main window. The history
// of one material (item row 1, syringes at 0.50 each): batches of 10, 15 and 20
// received on 1 March 2024 (t1), an issue of 30 on 2 March (t2) taking 10, 15 and 5,
// the reversal of the line of 5 on 3 March (t3). Every test ends with the ledger check.
class ReportTest : public StockOutWindowTest
{
protected:
    void registerWindows(WindowRegistry &registry) override { registerReportWindows(registry); }

    void makeHistory()
    {
        using namespace Qt::StringLiterals;
        m_batches = {batch(1, u"10"_s, u"5.00"_s, u"P1"_s), batch(1, u"15"_s, u"7.50"_s, u"P2"_s),
                     batch(1, u"20"_s, u"10.00"_s, u"P3"_s)};
        dateDocsOfBatches(m_batches, u"20240301"_s, u"08:00:00"_s);
        const qlonglong issue = outDoc(u"21"_s, kWard, {{m_batches[0], u"10"_s},
                                                        {m_batches[1], u"15"_s},
                                                        {m_batches[2], u"5"_s}});
        ASSERT_EQ(confirm(issue), QString());
        dateDoc(issue, u"20240302"_s, u"09:00:00"_s);
        const QString lastLine = checkValue(u"select max(RCKMXH) from WZ_RCKMX0 where RCKID0 = ?"_s,
                                            {issue});
        Transaction tx(his());
        QSqlQuery q = his().exec(u"select P_OUT_CXDH from SP_WZ_WZCWGZ(?, ?, 0, ?, ?)"_s,
                                 {QString::number(issue), QString(lastLine + u'*'), kClerk, kStore});
        ASSERT_TRUE(q.next());
        const qlonglong reversal = q.value(0).toLongLong();
        tx.commitReleasingLocks();
        dateDoc(reversal, u"20240303"_s, u"10:00:00"_s);
    }

    void dateDoc(qlonglong doc, const QString &date, const QString &time)
    {
        using namespace Qt::StringLiterals;
        his().exec(u"update WZ_RCK000 set QRRQ00 = ?, QRSJ00 = ? where RCKID0 = ?"_s,
                   {date, time, doc});
        his().commit();
    }

    void dateDocsOfBatches(const QList<qlonglong> &batches, const QString &date, const QString &time)
    {
        using namespace Qt::StringLiterals;
        for (qlonglong b : batches)
            his().exec(u"update WZ_RCK000 h set QRRQ00 = ?, QRSJ00 = ? from WZ_RCKMX0 m"
                       " where m.RCKID0 = h.RCKID0 and m.KCID00 = ? and h.RCKLB0 = '1'"_s,
                       {date, time, b});
        his().commit();
    }

    // The rows of a run: the columns given, joined by "|", in TJPX00 order.
    QStringList runRows(qlonglong run, const QString &columns, const QString &source = QStringLiteral("WZ_TEMP00"))
    {
        return checkRows(QStringLiteral("select ") + columns + QStringLiteral(" from ") + source
                             + QStringLiteral(" where TJID00 = ? order by TJPX00"),
                         {run});
    }

    QList<qlonglong> m_batches;
};
