/*
 * Builds the two pieces of text that the document list statements share, the date bounds and the
 * subquery of document headers; nothing is run here.
 */
#include "documents/DocumentQuerySql.h"

using namespace Qt::StringLiterals;

std::pair<QString, QString> orderedDateRange(const QDate &start, const QDate &end)
{
    const QString a = start.toString(u"yyyyMMdd"_s);
    const QString b = end.toString(u"yyyyMMdd"_s);
    // For 5 March 2024 to 1 March 2024 this gives "20240301" and "20240305".
    if (end < start)
        return {b, a};
    return {a, b};
}

QString documentHeaders(const QString &conditions, const QString &extraColumns)
{
    // The left joins keep documents whose storeroom, type or staff codes have no match. "offset 0"
    // skips no row, but PostgreSQL does not merge a subquery that has an offset into the outer
    // statement.
    return u"(select h.RCKID0, h.RCKDH0, h.ZTBZ00, h.RCKLX0, h.KFBMBH, h.KDRQ00, h.QRRQ00,"
           "        h.FHBMMC, h.SHBMMC, h.BZ0000, s.BMMC00, t.RCKBMC,"
           "        left(trim(y1.ZWXM00), 10) as CGYGXM, left(trim(y2.ZWXM00), 10) as RKYGXM,"
           "        left(trim(y3.ZWXM00), 10) as QRYGXM, left(trim(y4.ZWXM00), 10) as SHYGXM"_s
        + (extraColumns.isEmpty() ? QString() : u", "_s + extraColumns)
        + u"\n   from WZ_RCK000 h"
          "   left join BM_BMBM00 s on s.BMBH00 = h.KFBMBH"
          "   left join BM_RCKLB0 t on t.RCKBBH = h.RCKLX0"
          "   left join BM_YGBM00 y1 on y1.YGBH00 = h.CGYGBH"
          "   left join BM_YGBM00 y2 on y2.YGBH00 = h.RKYGBH"
          "   left join BM_YGBM00 y3 on y3.YGBH00 = h.QRJSR0"
          "   left join BM_YGBM00 y4 on y4.YGBH00 = h.SHJSR0"
          "  where "_s
        + conditions + u"\n  order by h.RCKDH0 desc offset 0) a"_s;
}
