/*
 * Supplies the texts and list queries for auditing and looking up losses, and moves an entered
 * loss on. audit and voidLoss both go through changeStatus with an update that carries
 * kEnteredLoss, so they act just on a loss in status '1' of the login department. audit turns
 * database errors into its error argument, while voidLoss and replacementRequisition let DbError
 * out. Each of the three commits its own transaction, so a requisition that fails leaves an audit
 * done before it in place.
 */
#include "losses/LossWorkflow.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/DocumentStatus.h"
#include "documents/LossDecrement.h"
#include "printing/DocumentPrints.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString AuditLossQuestion(const QString &number)
{
    return u"该报损单"_s + number + u"将确认报损,是否继续?"_s;
}

QString VoidLossQuestion(const QString &number)
{
    return u"该报损单["_s + number + u"]将作废,是否继续?"_s;
}

QString LossAuditedPrintQuestion()
{
    return u"审核成功！是否打印?"_s;
}

QString ReplacementRequisitionQuestion()
{
    return u"是否根据配置定额生成请领单?"_s;
}

QString ReplacementRequisitionSavedMessage()
{
    return u"请领单保存成功！"_s;
}

QString ReplacementRequisitionFailedMessage()
{
    return u"请领单保存失败.*"_s;
}

QString LossVoidedMessage()
{
    return u"报损单作废成功！"_s;
}

QString LossListHint()
{
    return u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s;
}

namespace {

// An entered loss of the storeroom, as a condition on WZ_RCK000 h.
const QString kEnteredLoss
    = u" h.RCKID0 = ? and h.ZTBZ00 = '1' and h.RCKLB0 = '2' and h.RCKLX0 = '27' and h.KFBMBH = ?"_s;

} // namespace

QList<ComboEntry> LossDepartmentEntries(SqlSession &db, qint64 storeroom)
{
    QList<ComboEntry> entries;
    QSqlQuery q = db.select(u"select distinct SHBMBH, trim(SHBMMC) from WZ_RCK000"
                            " where KFBMBH = ? and RCKLB0 = '2' and ZTBZ00 = '1' and RCKLX0 = '27'"
                            " order by SHBMBH"_s,
                            {storeroom});
    // The name goes first and the id second, the reverse of the select. distinct works on the
    // pair, so one department saved under two names appears twice.
    while (q.next())
        entries.append({q.value(1).toString(), q.value(0).toString()});
    return entries;
}

DocumentListQuery EnteredLossList(qint64 storeroom, const QString &lossDepartment)
{
    // Text that is not a number is bound as null, which equals nothing in SQL, so the list comes
    // back empty.
    const auto department = numericId(lossDepartment);
    return {u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, BZ0000, RCKID0, KFBMBH from VW_WZ_RCK000"
            " where SHBMBH = ? and KFBMBH = ? and RCKLB0 = '2' and ZTBZ00 = '1' and RCKLX0 = '27'\n"
            " order by RCKDH0"_s,
            {department ? QVariant(*department) : QVariant(QMetaType(QMetaType::LongLong)),
             storeroom}};
}

// Both dates are inclusive and the status is not filtered, so losses of different statuses are
// mixed and ZTBZ00 tells them apart.
DocumentListQuery LossQueryList(qint64 storeroom, const QDate &start, const QDate &end)
{
    const DocumentListDates dates = ListQueryDates(start, end);
    return CustomPlanned(
        {u"select RCKDH0, BMMC00, RCKBMC, QRRQ00, QRYGXM, BZ0000, RCKID0, KFBMBH, ZTBZ00"
         " from VW_WZ_RCK000"
         " where KFBMBH = ? and KDRQ00 >= ? and KDRQ00 <= ? and RCKLB0 = '2' and RCKLX0 = '27'\n"
         " order by RCKDH0"_s,
         {storeroom, dates.start, dates.end}});
}

DocumentListQuery LossLines(qint64 docId)
{
    return {u"select * from VW_WZ_RCKMX0 where RCKID0 = ?\n order by RCKMXH"_s, {docId}};
}

LossWorkflow::LossWorkflow(TfrmDB &dm, const LossSettings &settings, bool storeroom)
    : m_dm(dm), m_settings(settings), m_storeroom(storeroom)
{
}

// The status update comes first: its row lock makes a second audit of the same loss wait, and that
// one then no longer finds status '1', so the batches are taken once. On a shortage this method
// leaves error as it was.
LossWorkflow::Audit LossWorkflow::audit(qint64 docId, DocumentFlowError &error)
{
    SqlSession &db = m_dm.dbHis();
    try {
        Transaction tx(db);
        // Confirmed and audited at once, both stamped with the same server time.
        changeStatus(u"update WZ_RCK000 h"
                     "   set ZTBZ00 = '3', QRJSR0 = ?,"
                     "       QRRQ00 = to_char(t.c, 'YYYYMMDD'), QRSJ00 = to_char(t.c, 'HH24:MI:SS'),"
                     "       SHRQ00 = to_char(t.c, 'YYYYMMDD'), SHSJ00 = to_char(t.c, 'HH24:MI:SS')"
                     "  from (select clock_timestamp() as c) t"
                     " where"_s
                         + kEnteredLoss,
                     {m_settings.userId, docId, m_settings.deptId}, docId);
        // Returning here skips the commit, so the status change above is dropped with the
        // transaction and the loss stays entered.
        if (!DecrementBatchesForLoss(db, docId, m_storeroom, m_settings.extFieldCaptions))
            return Audit::Shortage;
        tx.commit();
    } catch (const DbError &e) {
        // Tells a changed loss from other database errors by the text alone, so changeStatus must
        // throw exactly this message.
        if (e.message() == DocumentChangedMessage())
            error = {u"错误"_s, e.message(), e.databaseText()};
        else
            error = {u"错误"_s, DocumentDataErrorMessage(), e.serverTextOrMessage()};
        return Audit::Failed;
    }
    return Audit::Audited;
}

// Touches no stock: batches are taken in audit, which a loss in status '1' has not completed.
void LossWorkflow::voidLoss(qint64 docId)
{
    Transaction tx(m_dm.dbHis());
    changeStatus(u"update WZ_RCK000 h set ZTBZ00 = '4' where"_s + kEnteredLoss,
                 {docId, m_settings.deptId}, docId);
    tx.commit();
}

qint64 LossWorkflow::replacementRequisition(qint64 docId)
{
    SqlSession &db = m_dm.dbHis();
    Transaction tx(db);
    // Drawn first because header and lines both carry it. A sequence does not take a number back
    // on rollback, so gaps can occur.
    const qint64 number = db.scalar(u"select nextval('SQ_WZ_QLD000_KSQLDH')"_s).toLongLong();
    db.exec(u"insert into WZ_QLD000 (KSQLDH, KSQLBZ, QLBMBH, QLRQ00, QLSJ00, QLRBH0)"
            " select ?, '1', ?, to_char(t.c, 'YYYYMMDD'), to_char(t.c, 'HH24:MI:SS'), ?"
            "   from (select clock_timestamp() as c) t"_s,
            {number, m_settings.deptId, m_settings.userId});
    // Copies the loss's lines with quantity and price unchanged. For the fields wrapped in
    // nullif(trim(...), ''), a blank text is stored as null.
    db.exec(u"insert into WZ_QLDMX0 (QLMXID, KSQLDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00,"
            " WZDW00, WZDJ00, WZSL00, PH0000, XZZD01, XZZD02, XZZD03, XZZD04)"
            " select nextval('SQ_WZ_QLDMX0_QLMXID'), ?, m.WZID00, m.WZMC00,"
            "        nullif(trim(m.WZSXMC), ''), nullif(trim(m.GG0000), ''),"
            "        nullif(trim(m.WZXH00), ''), nullif(trim(m.WZDW00), ''), m.CKPFJ0, m.CRKSL0,"
            "        nullif(trim(m.PH0000), ''), nullif(trim(m.XZZD01), ''),"
            "        nullif(trim(m.XZZD02), ''), nullif(trim(m.XZZD03), ''),"
            "        nullif(trim(m.XZZD04), '')"
            "   from VW_WZ_RCKMX0 m"
            "  where m.RCKID0 = ?"
            "  order by m.RCKMXH"_s,
            {number, docId});
    tx.commit();
    return number;
}

// Runs inside the caller's transaction and succeeds if sql hit exactly one row. Otherwise the
// throw ends the caller before its commit.
void LossWorkflow::changeStatus(const QString &sql, const QVariantList &params, qint64 docId)
{
    SqlSession &db = m_dm.dbHis();
    if (db.exec(sql, params).numRowsAffected() == 1)
        return;
    // What the loss looks like now goes to the details of the error.
    QString details = u"报损单[%1]不存在"_s.arg(docId);
    // Asks by id alone, without status or owner, so the details can tell a loss already handled or
    // held by another department from one that is gone.
    QSqlQuery now = db.select(u"select trim(RCKDH0), ZTBZ00, KFBMBH from WZ_RCK000 where RCKID0 = ?"_s,
                              {docId});
    if (now.next())
        details = u"报损单[%1]当前状态为“%2”，库房%3"_s.arg(
            now.value(0).toString(), documentStatusName(now.value(1).toString()),
            now.value(2).toString());
    throw DbError(DocumentChangedMessage(), details);
}

void PrintLoss(qint64 docId, const LossSettings &settings)
{
    const QString id = QString::number(docId);
    // Any value but N, an empty one included, selects the template.
    if (!LossSettings::no(settings.lossTemplate))
        PrintLossByTemplate(id, u"0"_s);
    else
        PrintLossNote(id, 0);
}
