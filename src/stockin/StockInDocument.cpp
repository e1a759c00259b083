/*
 * Finds the unconfirmed stock-ins of a storeroom and loads the header and lines of one document.
 * Ids given as text pass through numericId first, and one it does not accept gives an empty result
 * without a query. The header query checks that the document is still an unconfirmed stock-in, the
 * line query does not, so a caller who depends on the status must look at the header.
 */
#include "stockin/StockInDocument.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/messages/Messages.h"
#include "documents/DocumentStatus.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

} // namespace

StockInHeader StockInHeader::fromRecord(const QSqlRecord &record)
{
    StockInHeader h;
    // Fields are taken by name, so the column order of the view behind "select *" does not matter.
    h.RCKID0 = TrimmedFieldText(record, u"RCKID0"_s);
    h.RCKDH0 = TrimmedFieldText(record, u"RCKDH0"_s);
    h.RCKLX0 = TrimmedFieldText(record, u"RCKLX0"_s);
    h.RCKBMC = TrimmedFieldText(record, u"RCKBMC"_s);
    h.KFBMBH = TrimmedFieldText(record, u"KFBMBH"_s);
    h.CGYGBH = TrimmedFieldText(record, u"CGYGBH"_s);
    h.CGYGXM = TrimmedFieldText(record, u"CGYGXM"_s);
    h.FHBMBH = TrimmedFieldText(record, u"FHBMBH"_s);
    h.FHBMMC = TrimmedFieldText(record, u"FHBMMC"_s);
    h.QRRQBC = TrimmedFieldText(record, u"QRRQBC"_s);
    h.ZTBZ00 = TrimmedFieldText(record, u"ZTBZ00"_s);
    h.KDRQ00 = TrimmedFieldText(record, u"KDRQ00"_s);
    return h;
}

std::optional<StockInHeader> LoadStockInHeader(SqlSession &db, const QString &docId)
{
    const auto id = numericId(docId);
    if (!id)
        return std::nullopt;
    QSqlQuery q = db.select(u"select * from VW_WZ_RCK000 where RCKID0 = ?"
                            " and ZTBZ00 = '1' and RCKLB0 = '1'"_s,
                            {*id});
    // The caller cannot tell an unusable id from a document that no longer qualifies; both give
    // nothing.
    if (!q.next())
        return std::nullopt;
    return StockInHeader::fromRecord(q.record());
}

std::vector<StockInLine> LoadStockInLines(SqlSession &db, const QString &docId)
{
    std::vector<StockInLine> lines;
    const auto id = numericId(docId);
    if (!id)
        return lines;
    // Lines of a confirmed document would be returned as well.
    QSqlQuery q
        = db.select(u"select * from VW_WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s, {*id});
    while (q.next())
        lines.push_back(StockInLine::fromRecord(q.record()));
    return lines;
}

QList<qint64> UnconfirmedStockIns(SqlSession &db, qint64 storeroom)
{
    QList<qint64> ids;
    QSqlQuery q = db.select(u"select RCKID0 from WZ_RCK000 where RCKLB0 = '1'"
                            " and KFBMBH = ? and ZTBZ00 = '1' order by RCKID0"_s,
                            {storeroom});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}
