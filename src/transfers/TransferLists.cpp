/*
 * Builds the lists of the transfer windows. The receiver entries are read at once, while the
 * document lists come back as a statement with its bound values; the column functions describe how
 * the rows are shown. The lists of transfers are limited to one storeroom, RCKLB0 '2' and RCKLX0
 * '36', and the line list goes by the document's id.
 */
#include "transfers/TransferLists.h"

#include "common/db/SqlSession.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

QList<ComboEntry> TransferReceiverEntries(SqlSession &db, qint64 storeroom, const QString &status,
                                          bool allFirst)
{
    QList<ComboEntry> entries;
    // The left join keeps a receiver that the department view lacks: its code is null and sorts
    // last. Grouping by number gives one entry per receiver even when its transfers spell the name
    // differently; min picks one spelling.
    QSqlQuery q = db.select(u"select a.SHBMBH, min(trim(a.SHBMMC)), min(b.BMBH00)"
                            "  from WZ_RCK000 a left join VW_WZ_CJBM00 b on b.BMID00 = a.SHBMBH"
                            " where a.KFBMBH = ? and a.RCKLB0 = '2' and a.ZTBZ00 = ?"
                            "   and a.RCKLX0 = '36' and a.SHBMBH is not null"
                            " group by a.SHBMBH"
                            " order by min(b.BMBH00) nulls last, 2, 1"_s,
                            {storeroom, status});
    while (q.next())
        entries.append({q.value(1).toString(), q.value(0).toString()});
    // An empty list stays empty, so the box does not offer a choice that would find nothing.
    if (allFirst && !entries.isEmpty())
        entries.prepend({u"全部"_s, QString::fromUtf16(kAllTransferReceivers)});
    return entries;
}

DocumentListQuery TransferList(qint64 storeroom, const QString &status, const QString &receiver,
                               const QDate &start, const QDate &end)
{
    // The receiver is bound twice: 999999999 makes the second test true for each row, another
    // number leaves the first to decide. Text that is no number becomes 0. As yyyyMMdd text the
    // dates sort in day order.
    return CustomPlanned(
        {u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, BZ0000, RCKID0, KFBMBH, KSQLDH, SHBMBH,"
         " SHBMMC, CGYGBH from VW_WZ_RCK000"
         " where (SHBMBH = ? or ? = 999999999) and KFBMBH = ? and RCKLB0 = '2'"
         " and ZTBZ00 = ? and RCKLX0 = '36' and KDRQ00 >= ? and KDRQ00 <= ?"
         "\n order by RCKDH0 desc"_s,
         {receiver.toLongLong(), receiver.toLongLong(), storeroom, status,
          start.toString(u"yyyyMMdd"_s), end.toString(u"yyyyMMdd"_s)}});
}

QList<WzGridColumn> TransferConfirmListColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"调拨单号"_s, 100),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 80),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            ReadOnlyColumn(u"SHBMMC"_s, u"请领部门"_s, 120),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
}

QList<WzGridColumn> TransferAuditListColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"调拨单号"_s, 100),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 80),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
}

DocumentListQuery TransferReversalList(qint64 storeroom, const DocumentListDates &dates,
                                       const QString &cutOff, const QString &confirmedToo)
{
    // The cut-off binds audited transfers alone: status '3' with an earlier SHRQ00 is left out,
    // while status '2' ignores the cut-off and needs the trimmed flag to be 'Y'.
    return CustomPlanned(
        {u"select * from VW_WZ_RCK000"
         " where KFBMBH = ? and QRRQ00 >= ? and QRRQ00 <= ? and RCKLB0 = '2' and RCKLX0 = '36'"
         "   and ((ZTBZ00 = '3' and SHRQ00 >= ?) or (ZTBZ00 = '2' and 'Y' = ?))"
         "\n order by RCKDH0 desc"_s,
         {storeroom, dates.start, dates.end, cutOff, confirmedToo.trimmed()}});
}

DocumentListQuery TransferReversalLines(qint64 docId)
{
    return {u"select * from VW_WZ_RCKCX0 where RCKID0 = ?\n order by RCKMXH"_s, {docId}};
}
