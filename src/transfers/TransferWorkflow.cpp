/*
 * Moves a transfer from status to status, each step in a transaction on the session of dbHis().
 * Audit and void put the expected status and storeroom in the WHERE clause, so check and write are
 * one statement; confirm leaves the status change to the procedure. A DbError inside the
 * transaction, from the commit too, is rethrown through raised().
 */
#include "transfers/TransferWorkflow.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/DocumentStatus.h"
#include "documents/RequisitionLinks.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A database error as the user is told it: the text a trigger or procedure raised.
DbError raised(const DbError &e)
{
    // This message is already worded for the user. Other errors take the database's own text, or
    // the message when there is none, and carry that raw text along as the second argument.
    if (e.message() == DocumentChangedMessage())
        return e;
    const QString server = e.databaseText().isEmpty() ? e.message() : e.databaseText();
    return DbError(RaisedMessage(server), server);
}

// Runs a guarded status update of one transfer; throws unless it changed exactly one row.
void changeStatus(SqlSession &db, const QString &sql, const QVariantList &params)
{
    if (db.exec(sql, params).numRowsAffected() != 1)
        throw DbError(DocumentChangedMessage());
}

} // namespace

TransferWorkflow::TransferWorkflow(TfrmDB &dm) : m_dm(dm) { }

TransferRefusal TransferWorkflow::confirm(const TransferConfirmation &c)
{
    // Checked before the transaction opens, so bad input costs no database work and needs no
    // rollback.
    if (!ParseRequisitionNumbers(c.requisitions))
        throw DbError(InvalidRequisitionNumbersMessage(c.requisitions.trimmed()));
    SqlSession &db = m_dm.dbHis();
    Transaction tx(db);
    try {
        QSqlQuery r = db.exec(u"select AS_YHMSG0, AS_SYSMSG from SP_WZ_DBCKQR(?, ?, ?, ?)"_s,
                              {c.docId, c.userCode, c.applicant.trimmed(), c.storeId});
        r.next();
        TransferRefusal refusal {r.value(0).toString(), r.value(1).toString()};
        // A refusal arrives as a row, not as an error, so the rollback is called here. An empty
        // message means the procedure went through.
        if (refusal.refused()) {
            tx.rollback();
            return refusal;
        }
        // Runs in the procedure's transaction: if linking fails, the confirmation is undone with
        // it.
        LinkRequisitions(db, c.docId, c.requisitions);
        // The transfer-in is numbered by the commit, which lets the series go before the
        // write to disk, as a save does.
        tx.commitReleasingLocks();
        return {};
    } catch (const DbError &e) {
        throw raised(e);
    }
}

void TransferWorkflow::audit(qint64 docId, qint64 storeId, qint64 userId)
{
    SqlSession &db = m_dm.dbHis();
    Transaction tx(db);
    try {
        // clock_timestamp() gives the time at which the statement runs, whereas now() would give
        // the start of the transaction.
        changeStatus(db,
                     u"update WZ_RCK000"
                     "   set ZTBZ00 = '3', SHJSR0 = ?,"
                     "       SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                     "       SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')"
                     " where RCKID0 = ? and KFBMBH = ? and RCKLB0 = '2' and RCKLX0 = '36'"
                     "   and ZTBZ00 = '2'"_s,
                     {userId, docId, storeId});
        tx.commit();
    } catch (const DbError &e) {
        throw raised(e);
    }
}

void TransferWorkflow::voidDocument(qint64 docId, qint64 storeId)
{
    SqlSession &db = m_dm.dbHis();
    Transaction tx(db);
    try {
        changeStatus(db,
                     u"update WZ_RCK000 set ZTBZ00 = '4'"
                     " where RCKID0 = ? and KFBMBH = ? and RCKLB0 = '2' and RCKLX0 = '36'"
                     "   and ZTBZ00 = '1'"_s,
                     {docId, storeId});
        tx.commit();
    } catch (const DbError &e) {
        throw raised(e);
    }
}
