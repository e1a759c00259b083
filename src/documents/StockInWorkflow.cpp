/*
 * Moves a stock-in document from status '1' to '2' (confirm), '2' to '3' (audit) or '1' to '4'
 * (void). Each of these opens a transaction, runs its update through changeStatus and commits
 * last; confirming also posts the stock before the commit. The expected status sits in the where
 * clause, so the check and the change are a single step with no gap for another workstation.
 * autoAudit starts an audit in its own transaction and therefore belongs after a confirmation that
 * has been committed.
 */
#include "documents/StockInWorkflow.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "documents/DocumentStatus.h"

#include <QDate>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Every update names the status it starts from, the direction and the storeroom, so a
// list that is out of date changes nothing instead of moving a document twice.
const QString kConfirm = u"update WZ_RCK000"
                         "   set ZTBZ00 = '2', QRJSR0 = ?,"
                         "       QRRQ00 = coalesce(?, to_char(clock_timestamp(), 'YYYYMMDD')),"
                         "       QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')"
                         " where RCKID0 = ? and RCKLB0 = '1' and ZTBZ00 = '1' and KFBMBH = ?"_s;

const QString kAudit = u"update WZ_RCK000"
                       "   set ZTBZ00 = '3', SHJSR0 = ?,"
                       "       SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                       "       SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')"
                       " where RCKID0 = ? and RCKLB0 = '1' and ZTBZ00 = '2' and KFBMBH = ?"_s;

// Takes only the document and the storeroom: voiding stamps no user, date or time. Once confirmed,
// a document no longer matches, so posted stock is not voided here.
const QString kVoid = u"update WZ_RCK000"
                      "   set ZTBZ00 = '4'"
                      " where RCKID0 = ? and RCKLB0 = '1' and ZTBZ00 = '1' and KFBMBH = ?"_s;

} // namespace

StockInWorkflow::StockInWorkflow(TfrmDB &dm)
    : m_dm(dm)
{
}

void StockInWorkflow::confirmStockIn(qint64 docId, qint64 storeId, qint64 userId,
                                     const QString &confirmDate)
{
    const QString date = confirmDate.trimmed();
    // Checked before the transaction opens, so a bad date touches nothing. "20240230" has the
    // right length but is no calendar date and is refused.
    if (!date.isEmpty()
        && (date.size() != 8 || !QDate::fromString(date, u"yyyyMMdd"_s).isValid()))
        throw DbError(u"入库日期[%1]无效！"_s.arg(date));
    try {
        Transaction tx(m_dm.dbHis());
        // The status changes before the stock is posted: if another workstation was quicker, this
        // throws and no posting is attempted. The updated row then stays locked until the commit,
        // so a second confirmation has to wait and finds status '2'.
        changeStatus(kConfirm, {userId, date, docId, storeId}, docId);
        // A return to stock ('07') was posted by the database's status trigger with
        // the status change itself; every other stock-in is posted here.
        const QVariant type = m_dm.dbHis().scalar(
            u"select RCKLX0 from WZ_RCK000 where RCKID0 = ?"_s, {docId});
        // Posting type '07' here as well would book its stock twice.
        if (type.toString().trimmed() != u"07"_s)
            m_dm.postStockIn(docId, 0, userId, storeId, u"0"_s);
        tx.commit();
    } catch (const DbError &e) {
        // The transaction object is already destroyed when the handler runs, so the error is
        // passed on after the rollback.
        throw withBusyMessage(e);
    }
}

void StockInWorkflow::auditStockIn(qint64 docId, qint64 storeId, qint64 userId)
{
    try {
        Transaction tx(m_dm.dbHis());
        // The values follow the order of the question marks: user, document, storeroom. Confirming
        // has the date in second place. docId is passed once more for the error text.
        changeStatus(kAudit, {userId, docId, storeId}, docId);
        tx.commit();
    } catch (const DbError &e) {
        throw withBusyMessage(e);
    }
}

void StockInWorkflow::voidStockIn(qint64 docId, qint64 storeId)
{
    try {
        Transaction tx(m_dm.dbHis());
        changeStatus(kVoid, {docId, storeId}, docId);
        tx.commit();
    } catch (const DbError &e) {
        throw withBusyMessage(e);
    }
}

bool StockInWorkflow::autoAudit(qint64 docId, qint64 storeId, qint64 userId,
                                const WzParameters &params)
{
    // Only an exact "Y" audits. A false result means the audit is switched off; an audit that
    // fails leaves as an exception instead.
    if (params.AutoAuditFlags[1] != u"Y"_s)
        return false;
    auditStockIn(docId, storeId, userId);
    return true;
}

void StockInWorkflow::changeStatus(const QString &sql, const QVariantList &params, qint64 docId)
{
    SqlSession &db = m_dm.dbHis();
    // A wrong id, status, direction or storeroom all show up the same way, as no row changed.
    const int changed = db.exec(sql, params).numRowsAffected();
    if (changed == 1)
        return;
    // What the document looks like now goes to the details of the error.
    QString details = u"入库单[%1]不存在"_s.arg(docId);
    // Looks the document up by id alone, without the guards of the update, so it is found
    // whichever guard it failed. A confirmation of a voided document, for example, reports status
    // '4'.
    QSqlQuery now = db.select(u"select trim(RCKDH0), ZTBZ00, KFBMBH, RCKLB0 from WZ_RCK000"
                              " where RCKID0 = ?"_s,
                              {docId});
    if (now.next())
        details = u"入库单[%1]当前状态为“%2”，库房%3，方向%4"_s.arg(
            now.value(0).toString(), documentStatusName(now.value(1).toString()),
            now.value(2).toString(), now.value(3).toString());
    throw DbError(DocumentChangedMessage(), details);
}
