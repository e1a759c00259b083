#include "stockout/StockOutWorkflow.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "documents/DocumentStatus.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The out-documents the stock-out windows move, as a condition on WZ_RCK000 h.
const QString kListedKinds = u" and h.RCKLB0 = '2' and h.RCKLX0 not in ('27', '36')"
                             " and h.SHBMBH is distinct from 11111"_s;
// The document the input window has just saved may also be a loss ('27'): confirmed
// right after saving, it posts as every out-document does and is then never listed
// for the loss audit.
const QString kSavedKinds = u" and h.RCKLB0 = '2' and h.RCKLX0 <> '36'"
                            " and h.SHBMBH is distinct from 11111"_s;

const QString kConfirm
    = u"update WZ_RCK000 h"
      "   set ZTBZ00 = '2', QRJSR0 = ?,"
      "       QRRQ00 = coalesce(?, case when ?::text = 'Y' then h.QRRQBC end,"
      "                         to_char(clock_timestamp(), 'YYYYMMDD')),"
      "       QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')"
      " where h.RCKID0 = ? and h.KFBMBH = ? and h.ZTBZ00 = '1'"_s;

const QString kAudit = u"update WZ_RCK000 h"
                       "   set ZTBZ00 = '3', SHJSR0 = ?,"
                       "       SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
                       "       SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')"
                       " where h.RCKID0 = ? and h.KFBMBH = ? and h.ZTBZ00 = '2'"_s;

const QString kVoid = u"update WZ_RCK000 h set ZTBZ00 = '4'"
                      " where h.RCKID0 = ? and h.KFBMBH = ? and h.ZTBZ00 = '1'"_s
    + kListedKinds;

// The department ledger's movement code of a type name.
const QString kLedgerCopy
    = u"insert into WZ_KSRCMX (RCKMXH, KSBMBH, FPH000, FPRQ00, WZDMID, WZMC00, WZSXMC, WZID00,"
      " CJID00, GJMC00, GG0000, PH0000, YXQ000, SXRQ00, CRKSL0, WZDW00, SCJ000, CGJ000, CKPFJ0,"
      " CKLSJ0, KL0000, CRCJ00, ZJE000, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH, SHBMMC,"
      " KFRCMX, XZZD01, XZZD02, XZZD03, XZZD04, QRRQ00, QRSJ00, QRJSR0)"
      " select nextval('SQ_WZ_KSRCMX_RCKMXH'), b.SHBMBH, a.FPH000, a.FPRQ00, a.WZDMID, a.WZMC00,"
      "        a.WZSXMC, a.WZID00, a.CJID00, a.GJMC00, trim(a.GG0000), a.PH0000, a.YXQ000,"
      "        a.SXRQ00, a.CRKSL0, a.WZDW00, a.SCJ000, a.CGJ000, a.CKPFJ0, a.CKLSJ0, a.KL0000,"
      "        a.CRCJ00, a.ZJE000, '1', b.KFBMBH,"
      "        case trim(t.RCKBMC) when '领用' then '1' when '借出出库' then '1'"
      "                            when '退库' then '3' when '还回出库' then '4' end,"
      "        b.FHBMBH, b.FHBMMC, b.SHBMBH, b.SHBMMC, a.RCKMXH, trim(a.XZZD01),"
      "        trim(a.XZZD02), trim(a.XZZD03), trim(a.XZZD04),"
      "        to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'), ?"
      "   from WZ_RCKMX0 a"
      "   join WZ_RCK000 b on b.RCKID0 = a.RCKID0"
      "   join WZ_WZXX00 d on d.WZID00 = a.WZID00"
      "   left join BM_RCKLB0 t on t.RCKBBH = b.RCKLX0"
      "  where b.RCKID0 = ?"
      "    and not exists (select 1 from WZ_KSSFWZ s"
      "                     where s.WZID00 = a.WZID00 and s.KSBMBH = b.SHBMBH)"
      "    and coalesce(d.SXDM00, '') <> '9'"
      "    and coalesce(d.GZHC00, '') <> 'Y'"
      "  order by a.RCKMXH"_s;

// A database error as the user is told it: the text a trigger or procedure raised.
DbError raised(const DbError &e)
{
    const QString server = e.databaseText().isEmpty() ? e.message() : e.databaseText();
    return DbError(RaisedMessage(server), server);
}

} // namespace

bool TypeReachesDepartmentLedger(const QString &typeName)
{
    static const QStringList types {u"领用"_s, u"借出出库"_s, u"退库"_s, u"还回出库"_s};
    return types.contains(typeName.trimmed());
}

StockOutWorkflow::StockOutWorkflow(TfrmDB &dm) : m_dm(dm) { }

QString StockOutWorkflow::DocumentChangedMessage()
{
    return ::DocumentChangedMessage();
}

StockOutRefusal StockOutWorkflow::confirm(const StockOutConfirmation &c)
{
    const QString date = c.confirmDate.trimmed();
    if (!date.isEmpty()
        && (date.size() != 8 || !QDate::fromString(date, u"yyyyMMdd"_s).isValid()))
        throw DbError(u"出库日期[%1]无效！"_s.arg(date));
    SqlSession &db = m_dm.dbHis();
    Transaction tx(db);
    try {
        return confirmInTransaction(c, date, tx);
    } catch (const DbError &e) {
        if (e.message() == DocumentChangedMessage())
            throw;
        throw raised(e);
    }
}

StockOutRefusal StockOutWorkflow::confirmInTransaction(const StockOutConfirmation &c,
                                                       const QString &date, Transaction &tx)
{
    SqlSession &db = m_dm.dbHis();
    // The header first, locked as the confirmation's update locks it: what the posting
    // needs to know of it is read before the item locks are taken, which are then held
    // only through the posting's own statements and the commit.
    QSqlQuery doc = db.exec(u"select h.SHBMBH, trim(t.RCKBMC), h.KSQLDH, h.RKYGBH,"
                            "       (select count(*) from VW_WZ_CKBMBM s where s.BMBH00 = h.SHBMBH)"
                            "  from WZ_RCK000 h left join BM_RCKLB0 t on t.RCKBBH = h.RCKLX0"
                            " where h.RCKID0 = ?"
                            "   for no key update of h"_s,
                            {c.docId});
    doc.next();
    // The status trigger takes the lines out of their batches here; a document that is
    // no longer open in this storeroom is refused.
    changeStatus(kConfirm + (c.afterSave ? kSavedKinds : kListedKinds),
                 {c.userId, date, c.useChosenDate ? u"Y"_s : u"N"_s, c.docId, c.storeId},
                 c.docId);
    const QVariant receiver = doc.value(0);
    const QString typeName = doc.value(1).toString();
    const QString requisitions = doc.value(2).toString().trimmed();
    const QString maker = doc.value(3).toString();
    const bool receiverIsStoreroom = doc.value(4).toInt() > 0;

    if (c.linkRequisitions)
        LinkRequisitions(db, c.docId, requisitions);
    if (c.deptLedger && TypeReachesDepartmentLedger(typeName))
        copyToDepartmentLedger(c.docId, c.userId);
    if (c.storeReceipt && !receiver.isNull() && receiverIsStoreroom) {
        QSqlQuery r = db.exec(u"select AS_YHMSG0, AS_SYSMSG from SP_WZ_DBCKQR(?, ?, ?, ?, '03')"_s,
                              {c.docId, c.userCode, maker, c.storeId});
        r.next();
        StockOutRefusal refusal {r.value(0).toString(), r.value(1).toString()};
        if (refusal.refused()) {
            tx.rollback();
            return refusal;
        }
        // The receipt is numbered by the commit, which lets the series go before the
        // write to disk, as a save does.
        tx.commitReleasingLocks();
        return {};
    }
    tx.commit();
    return {};
}

void StockOutWorkflow::copyToDepartmentLedger(qint64 docId, qint64 userId)
{
    m_dm.dbHis().exec(kLedgerCopy, {userId, docId});
}

void StockOutWorkflow::audit(qint64 docId, qint64 storeId, qint64 userId, bool afterSave)
{
    Transaction tx(m_dm.dbHis());
    changeStatus(kAudit + (afterSave ? kSavedKinds : kListedKinds), {userId, docId, storeId}, docId);
    tx.commit();
}

void StockOutWorkflow::voidDocument(qint64 docId, qint64 storeId)
{
    Transaction tx(m_dm.dbHis());
    changeStatus(kVoid, {docId, storeId}, docId);
    tx.commit();
}

int StockOutWorkflow::voidOtherMonths(qint64 storeId)
{
    return VoidOpenOutDocumentsOfOtherMonths(m_dm.dbHis(), storeId);
}

void StockOutWorkflow::confirmRetail(qint64 docId, qint64 storeId, qint64 userId,
                                     const QString &userCode)
{
    SqlSession &db = m_dm.dbHis();
    Transaction tx(db);
    try {
        // The document first: a second workstation confirming it waits here and then
        // finds it confirmed, before it could charge the patient again.
        changeStatus(kConfirm, {userId, QString(), u"N"_s, docId, storeId}, docId);
        const QVariant order
            = db.scalar(u"select YJDJH0 from YJ_YW0000 where YZCFID = ?"_s, {QString::number(docId)});
        db.exec(u"select SP_YJ_YWZX00(?::numeric, 0, 0, 2, ?, ?, null)"_s,
                {order.isValid() ? order : QVariant(QString()), userCode, storeId});
        changeStatus(kAudit, {userId, docId, storeId}, docId);
        tx.commit();
    } catch (const DbError &e) {
        if (e.message() == DocumentChangedMessage())
            throw;
        throw raised(e);
    }
}

void StockOutWorkflow::voidRetail(qint64 docId, qint64 storeId)
{
    SqlSession &db = m_dm.dbHis();
    Transaction tx(db);
    changeStatus(kVoid, {docId, storeId}, docId);
    db.exec(u"update YJ_YW0000 set XMZT00 = '6' where YZCFID = ? and XMZT00 = '1'"_s,
            {QString::number(docId)});
    tx.commit();
}

void StockOutWorkflow::changeStatus(const QString &sql, const QVariantList &params, qint64 docId)
{
    SqlSession &db = m_dm.dbHis();
    const int changed = db.exec(sql, params).numRowsAffected();
    if (changed == 1)
        return;
    // What the document looks like now goes to the details of the error.
    QString details = u"出库单[%1]不存在"_s.arg(docId);
    QSqlQuery now = db.select(u"select trim(RCKDH0), ZTBZ00, KFBMBH, RCKLB0, RCKLX0 from WZ_RCK000"
                              " where RCKID0 = ?"_s,
                              {docId});
    if (now.next())
        details = u"出库单[%1]当前状态为“%2”，库房%3，方向%4，类型%5"_s.arg(
            now.value(0).toString(), documentStatusName(now.value(1).toString()),
            now.value(2).toString(), now.value(3).toString(), now.value(4).toString());
    throw DbError(DocumentChangedMessage(), details);
}
