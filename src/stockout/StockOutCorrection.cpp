/*
 * Builds the queries that offer stock-outs for reversal or modification, and writes modified lines
 * or a new type back. Both saves lock the document's row and check its state before they write,
 * because the window may hold data that has since changed. SaveStockOutModification reports its
 * outcome in a result, whereas SaveStockOutType throws.
 */
#include "stockout/StockOutCorrection.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/text/AmountRounding.h"
#include "documents/DocumentStatus.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

QString NoStockOutReversalLineMessage()
{
    return u"请先选择需要冲销的出库批次,再做冲销操作."_s;
}

DocumentListQuery StockOutReversalList(const StockOutReversalFilter &filter)
{
    QString sql = u"select * from VW_WZ_RCK000 a"
                  " where a.KFBMBH = ? and a.QRRQ00 >= ? and a.QRRQ00 <= ?"
                  "   and a.RCKLB0 = '2' and a.RCKLX0 not in ('27', '36')"
                  "   and ((a.ZTBZ00 = '3' and a.SHRQ00 > ?) or (a.ZTBZ00 = '2' and ? = 'Y'))"_s;
    // The values follow the order of the placeholders. The last one is compared with 'Y' inside
    // the SQL, so documents in '2' join the audited ones only when the setting says so.
    QVariantList params {filter.deptId, filter.dates.start, filter.dates.end, filter.cutOff,
                         filter.confirmedToo};
    const QString number = filter.number.trimmed();
    if (!number.isEmpty()) {
        // This placeholder comes after the five above, so its value is appended last; the
        // requisition condition below binds nothing and can follow freely.
        sql += u" and trim(a.RCKDH0) = ?"_s;
        params << number;
    }
    // With exists, a document appears once however many open requisition lines it has; a join
    // would repeat it for each.
    if (filter.requisitionUndo)
        sql += u" and exists (select 1 from VW_WZ_QLD000 c join VW_WZ_QLDMX0 b on b.KSQLDH = "
               u"c.KSQLDH"
               " where c.WZRCID = a.RCKID0 and b.MXZT00 in ('1', '2'))"_s;
    sql += u"\norder by a.RCKDH0 desc"_s;
    return CustomPlanned({sql, params});
}

DocumentListQuery StockOutReversalLines(qint64 docId, bool requisitionUndo)
{
    QString sql = u"select * from VW_WZ_RCKCX0 a where a.RCKID0 = ?"_s;
    // The outer parentheses keep the "or" within this document; without them, reversed lines of
    // other documents would be listed too.
    if (requisitionUndo)
        sql += u" and (exists (select 1 from VW_WZ_QLDMX0 q where q.RCKMXH = a.RCKMXH and q.MXZT00 "
               u"= '1')"
               " or a.CXBZ00 <> 'Z')"_s;
    sql += u"\norder by a.RCKMXH"_s;
    return {sql, {docId}};
}

QString ModifyStockOutQuestion(const QString &number)
{
    return u"该出库单"_s + number + u"将修改，并修改库存,是否继续?"_s;
}

QString StockOutModifiedMessage()
{
    return u"修改成功!"_s;
}

QString StockOutTypeChangedMessage()
{
    return u"修改入库类型成功!"_s;
}

QString StockOutDecreaseTooLargeMessage()
{
    return u"数据出错,修改减少数量大于库存数.*"_s;
}

QString InvalidModifiedQuantityMessage()
{
    return u"修改数量无效！"_s;
}

DocumentListQuery StockOutModificationList(qint64 deptId, const DocumentListDates &dates)
{
    return CustomPlanned(
        {u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, BZ0000, RCKID0, KFBMBH, SHBMMC, QRRQ00,"
         " ZTBZ00, case ZTBZ00 when '2' then '已确认' when '3' then '已审核' end as ZTBZMC,"
         " RCKLX0, RCKLX0 as RCKLX0OLD, CXBZ00"
         " from VW_WZ_RCK000"
         " where KFBMBH = ? and QRRQ00 >= ? and QRRQ00 <= ? and RCKLB0 = '2' and ZTBZ00 = '2'"
         "   and RCKLX0 <> '27' and RCKLX0 <> '36' and SHBMBH <> 11111\n"
         "order by RCKDH0 desc"_s,
         {deptId, dates.start, dates.end}});
}

DocumentListQuery StockOutModificationLines(qint64 docId)
{
    return {u"select a.*, v.GGXH00, v.WZXH00, v.WZLBMC, a.BZ0000 as BZ0OLD"
            " from VW_WZ_RCKXG0 a join VW_WZ_RCKMX0 v on v.RCKMXH = a.RCKMXH"
            " where a.RCKID0 = ?\n"
            "order by a.RCKMXH"_s,
            {docId}};
}

QString ModifiedLineAmount(const QString &quantity, const QString &price, int decimals)
{
    // Quantity "3" at price "2.5" with 2 decimals gives 7.50. Only an unreadable quantity yields
    // an empty text; an unreadable price counts as zero.
    long double q = 0.0L;
    if (!ParseDecimal(quantity, &q))
        return {};
    return FormatFixed(RoundAmount(q * DecimalOrZero(price), decimals), decimals);
}

namespace {

bool sameNumber(const QString &a, const QString &b)
{
    // Compared as numbers, so "5" and "5.00" are no change and move no stock. Unreadable texts
    // would both count as zero, which is why the save parses the quantities first.
    return DecimalOrZero(a) == DecimalOrZero(b);
}

QString textArray(const QStringList &values)
{
    // A PostgreSQL array literal: 12 and 15 become "{12,15}", an empty list "{}". Nothing is
    // quoted, so it suits number texts only.
    return u'{' + values.join(u',') + u'}';
}

} // namespace

StockOutModificationResult SaveStockOutModification(TfrmDB &dm, qint64 docId, qint64 deptId,
                                                    const QList<ModifiedStockOutLine> &lines,
                                                    int decimals)
{
    StockOutModificationResult result;
    QStringList ids, olds, changedIds;
    // All quantities are parsed before the database is touched, so one bad line refuses the whole
    // save. ids and olds stay parallel over every line, while changedIds holds just those whose
    // quantity differs.
    for (const ModifiedStockOutLine &l : lines) {
        long double value = 0.0L;
        if (!ParseDecimal(l.newQuantity, &value) || !ParseDecimal(l.oldQuantity, &value)) {
            result.message = InvalidModifiedQuantityMessage();
            return result;
        }
        ids << QString::number(l.lineId);
        olds << l.oldQuantity.trimmed();
        if (!sameNumber(l.oldQuantity, l.newQuantity))
            changedIds << QString::number(l.lineId);
    }
    SqlSession &db = dm.dbHis();
    try {
        Transaction tx(db);
        // Only while it is still a confirmed out-document of this storeroom with the lines
        // as read; the lock keeps an audit, a reversal or another modification out until
        // this one is over.
        QSqlQuery doc = db.exec(u"select ZTBZ00, KFBMBH, RCKLB0 from WZ_RCK000"
                                " where RCKID0 = ? for update"_s,
                                {docId});
        const bool unchanged = doc.next() && doc.value(0).toString() == u"2"_s
            && doc.value(1).toLongLong() == deptId && doc.value(2).toString() == u"2"_s
            && db.scalar(u"select count(*) from unnest(?::bigint[], ?::numeric[]) t(id, q)"
                         " left join WZ_RCKMX0 m on m.RCKMXH = t.id and m.RCKID0 = ?"
                         " where m.CRKSL0 is distinct from t.q"_s,
                         {textArray(ids), textArray(olds), docId})
                    .toLongLong()
                == 0;
        if (!unchanged) {
            // Returning here leaves the transaction uncommitted and saved false.
            result.message = DocumentChangedMessage();
            return result;
        }
        if (!changedIds.isEmpty()) {
            // The cut-off, the items of every changed line in one pass, then their
            // batches, in the order every routine that moves stock takes them.
            db.exec(u"select wz_lock_lines_for_change(?, ?, ?::bigint[])"_s,
                    {deptId, docId, textArray(changedIds)});
        }
        // Quantity and remark are handled apart, so a changed remark alone moves no stock. Remarks
        // are compared trimmed, and a difference in outer spaces is not written.
        for (const ModifiedStockOutLine &l : lines) {
            if (!sameNumber(l.oldQuantity, l.newQuantity))
                db.exec(u"select SP_WZ_CKDXG0(?, ?, ?, ?, ?)"_s,
                        {l.lineId, l.oldQuantity.trimmed(), l.newQuantity.trimmed(),
                         ModifiedLineAmount(l.newQuantity, l.price, decimals), deptId});
            if (l.remark.trimmed() != l.remarkOld.trimmed())
                db.exec(u"update WZ_RCKMX0 set BZ0000 = ? where RCKMXH = ? and RCKID0 = ?"_s,
                        {l.remark.trimmed(), l.lineId, docId});
        }
        // A requisition line may have been served by several lines (one per batch): its
        // issued quantity is what all of them issue now.
        if (!changedIds.isEmpty())
            db.exec(u"select SP_WZ_QLDXG0(?)"_s, {docId});
        // saved is set only after the commit has returned; a commit that throws is reported like
        // any other error.
        tx.commit();
        result.saved = true;
    } catch (const DbError &e) {
        result.detail = e.databaseText();
        // The two SQLSTATEs and the lock timeout get fixed messages. For the rest, a message that
        // merely repeats the database's text goes through RaisedMessage, and one of its own is
        // kept.
        if (e.sqlState() == u"WZ422"_s)
            result.message = StockOutDecreaseTooLargeMessage();
        else if (e.sqlState() == u"WZ409"_s)
            result.message = DocumentChangedMessage();
        else if (e.isLockTimeout())
            result.message = DocumentBusyMessage();
        else
            result.message
                = e.message() == e.databaseText() ? RaisedMessage(e.databaseText()) : e.message();
    }
    return result;
}

void SaveStockOutType(TfrmDB &dm, qint64 docId, qint64 deptId, const QString &typeCode)
{
    SqlSession &db = dm.dbHis();
    try {
        Transaction tx(db);
        // The select checks the state and locks the row in one step, so nothing can change it
        // before the update, which then needs only the id.
        QSqlQuery now = db.exec(u"select 1 from WZ_RCK000 where RCKID0 = ? and ZTBZ00 = '2'"
                                " and RCKLB0 = '2' and KFBMBH = ? for update"_s,
                                {docId, deptId});
        if (!now.next())
            throw DbError(DocumentChangedMessage());
        db.exec(u"update WZ_RCK000 set RCKLX0 = ? where RCKID0 = ?"_s, {typeCode.trimmed(), docId});
        tx.commit();
    } catch (const DbError &e) {
        // Lock timeouts and errors with a message of their own go through withBusyMessage. A bare
        // database text is thrown again with RaisedMessage in front, keeping the original text and
        // SQLSTATE for the caller.
        if (e.isLockTimeout() || e.message() != e.databaseText())
            throw withBusyMessage(e);
        throw DbError(RaisedMessage(e.databaseText()), e.databaseText(), e.sqlState());
    }
}
