/*
 * Supplies the stock-in side of a correction: the query for reversible documents, the query for
 * their lines, and the reversal, which is handed to the shared ReverseDocumentLines with the stock
 * procedure.
 */
#include "stockin/StockInReversal.h"


using namespace Qt::StringLiterals;

QString NoReversalLineMessage()
{
    return u"请先选择需要冲销的入库批次,再做冲销操作."_s;
}

DocumentListQuery ReversalListQuery(qint64 deptId, const DocumentListDates &dates,
                                   const QString &cutOff, const QString &confirmedToo)
{
    // Values bind by position, so their order must follow the question marks. Both date bounds are
    // inclusive; a confirmedToo of "N" makes the second branch false, leaving only status 3
    // documents audited after the cut-off.
    return CustomPlanned({u"select * from VW_WZ_RCK000"
                          " where KFBMBH = ? and QRRQ00 >= ? and QRRQ00 <= ? and RCKLB0 = '1'"
                          "   and ((ZTBZ00 = '3' and SHRQ00 > ?) or (ZTBZ00 = '2' and ? = 'Y'))\n"
                          "order by RCKDH0 desc"_s,
                          {deptId, dates.start, dates.end, cutOff, confirmedToo}});
}

DocumentListQuery ReversalLinesQuery(qint64 docId)
{
    return {u"select * from VW_WZ_RCKMX0 where RCKID0 = ?\norder by RCKMXH"_s, {docId}};
}

StockInReversalResult ReverseStockInLines(TfrmDB &dm, qint64 docId, const QString &lineIds,
                                          qint64 userId, qint64 deptId)
{
    return ReverseDocumentLines(dm, ReversalProcedure::Stock, docId, lineIds, userId, deptId);
}
