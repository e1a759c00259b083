/*
 * Changes stock-ins that are already confirmed: their lines' quantities, invoice data and remarks
 * in one transaction, their type in another. The queries deliver each line in package units
 * together with the values as read, and saving compares old with new to write only what differs.
 * Both saves first lock the document's row and check that it is still a confirmed stock-in of the
 * storeroom. Quantity changes are handed to a database routine, while the other fields are updated
 * directly. A line save reports failures in its result, whereas a type change throws.
 */
#include "stockin/StockInModification.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/DocumentStatus.h"
#include "stockin/StockInLineRules.h"
#include "documents/StockInWorkflow.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString ModifyStockInQuestion(const QString &number)
{
    return u"该入库单"_s + number
        + u"将修改,如果‘修改数量’不等于原‘数量’,则修改库存,是否继续?"_s;
}

QString ModifyDoneMessage()
{
    return u"修改成功!"_s;
}

QString TypeChangedMessage()
{
    return u"修改入库类型成功!"_s;
}

QString DecreaseTooLargeMessage()
{
    return u"数据出错,修改减少数量大于库存数.*"_s;
}

// Allows a missing digit group on one side of the point: "12." and ".5" pass, while an empty text,
// a lone "." and "1e3" do not. Surrounding blanks are ignored.
bool IsModifiedQuantityText(const QString &text)
{
    static const QRegularExpression number(u"^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"_s);
    return number.match(text.trimmed()).hasMatch();
}

QString NotAQuantityMessage(const QString &text)
{
    return u"“"_s + text + u"”不是有效的数值，请重新输入修改数量！"_s;
}

QString QuantityBeforeCutOffMessage()
{
    return u"该入库单已在结账日期之前，不能修改数量！"_s;
}

QString ReturnTypeChangeMessage()
{
    return u"不能在退货入库和其他入库类型之间修改类型！"_s;
}

// Both date bounds are inclusive, and the bound values must stay in the order of the question
// marks: storeroom, start, end.
DocumentListQuery ModificationListQuery(qint64 deptId, const DocumentListDates &dates)
{
    return CustomPlanned(
        {u"select a.*, case a.ZTBZ00 when '2' then '已确认' when '3' then '已审核' end as ZTBZMC,"
         " a.RCKLX0 as RCKLX0OLD from VW_WZ_RCK000 a"
         " where a.KFBMBH = ? and a.QRRQ00 >= ? and a.QRRQ00 <= ? and a.RCKLB0 = '1'"
         "   and a.ZTBZ00 = '2' and a.RCKLX0 <> '07'\n"
         "order by a.RCKDH0 desc"_s,
         {deptId, dates.start, dates.end}});
}

// Stored quantities are in single units and are divided by the line's ZHL000, so 30 with 10 per
// package reads as 3; a null or zero ZHL000 counts as 1. The inner join leaves out lines whose
// material is not in WZ_WZXX00.
DocumentListQuery ModificationLinesQuery(qint64 docId)
{
    return {u"select a.RCKMXH, a.RCKID0, a.KCID00, a.FPH000, a.FPRQ00, a.WZDMID, a.WZMC00,"
            " a.WZSXMC, a.WZID00, a.CJMC00, a.CJID00, a.GJMC00, left(nullif(concat(trim(a.GG0000),"
            " trim(b.WZXH00)), ''), 100) as GGXH00, a.GG0000, a.PH0000, a.YXQ000, a.SXRQ00,"
            " a.WZDW00, a.SCJ000, a.CKPFJ0, a.CKLSJ0, a.KL0000, a.CRCJ00, a.CXBZ00, a.CXMXID,"
            " a.ZJE000, a.JCJE00, a.JCS000, a.BZ0000, a.FPDWQK, a.ZHL000, a.BZDJ00,"
            " a.XZZD01, a.XZZD02, a.XZZD03, a.XZZD04,"
            " trim_scale(a.CRKSL0 / coalesce(nullif(a.ZHL000, 0), 1)) as CRKSL0,"
            " trim_scale(a.CXSL00 / coalesce(nullif(a.ZHL000, 0), 1)) as CXSL00,"
            " trim_scale(a.CGJ000 * b.BZBHSL) as CGJ000, b.WZXH00, b.BZDW00,"
            " (select c.WZLBMC from VW_WZ_RCKMX0 c where c.RCKMXH = a.RCKMXH) as WZLBMC,"
            " a.FPH000 as FPHOLD, a.BZ0000 as BZ0OLD, a.FPDWQK as FPDWQKOLD"
            " from VW_WZ_RCKXG0 a join WZ_WZXX00 b on b.WZID00 = a.WZID00"
            " where a.RCKID0 = ?\n"
            "order by a.RCKMXH"_s,
            {docId}};
}

namespace {

// Compares values, not texts: "3" and "3.00" are the same, so a different number of decimals does
// not count as a quantity change.
bool sameNumber(const QString &a, const QString &b)
{
    return DecimalOrZero(a) == DecimalOrZero(b);
}

// Builds a PostgreSQL array literal such as {12,15}, which the statement casts to bigint[]. The
// ids are integers, so no element needs quoting.
QString idArray(const QList<ModifiedLine> &lines)
{
    QStringList ids;
    for (const ModifiedLine &l : lines)
        ids << QString::number(l.lineId);
    return u'{' + ids.join(u',') + u'}';
}

} // namespace

ModificationResult SaveStockInModification(TfrmDB &dm, qint64 docId, qint64 deptId,
                                           const QList<ModifiedLine> &lines,
                                           const QString &cutOff, const QString &today)
{
    // Starts as Failed, so the early returns and most error branches only have to supply a
    // message.
    ModificationResult result;
    SqlSession &db = dm.dbHis();
    QList<ModifiedLine> quantities;
    long double total = 0.0L;
    for (const ModifiedLine &l : lines) {
        // Sums the new quantities of all lines, changed or not, for the voiding test after the
        // loop.
        total += DecimalOrZero(l.newQuantity);
        if (!sameNumber(l.oldQuantity, l.newQuantity))
            quantities << l;
    }
    try {
        Transaction tx(db);
        // Only while it is still a confirmed stock-in of this storeroom; the lock keeps an
        // audit or another modification out until this one is over.
        QSqlQuery doc = db.exec(u"select ZTBZ00, KFBMBH, RCKLB0, QRRQ00 from WZ_RCK000"
                                " where RCKID0 = ? for update"_s,
                                {docId});
        if (!doc.next() || doc.value(0).toString() != u"2"_s
            || doc.value(1).toLongLong() != deptId || doc.value(2).toString() != u"1"_s) {
            result.message = DocumentChangedMessage();
            return result;
        }
        // Dates in the form YYYYMMDD sort as text in calendar order, so a plain comparison is
        // enough; a document confirmed on the cut-off day itself is refused. Changes to invoice or
        // remark alone are not held back by the cut-off.
        if (!quantities.isEmpty() && !cutOff.isEmpty()
            && doc.value(3).toString().trimmed() <= cutOff) {
            result.message = QuantityBeforeCutOffMessage();
            return result;
        }
        // Without a quantity change no stock is moved, so the lock on the document row is enough.
        if (!quantities.isEmpty()) {
            // The cut-off, the materials of every changed line in one pass, then their
            // batches, in the order every routine that moves stock takes them.
            db.exec(u"select wz_lock_lines_for_change(?, ?, ?::bigint[])"_s,
                    {deptId, docId, idArray(quantities)});
        }
        for (const ModifiedLine &l : lines) {
            // The routine gets the old quantity as well as the new one, both in package units as
            // shown in the window.
            if (!sameNumber(l.oldQuantity, l.newQuantity))
                db.exec(u"select SP_WZ_RKDXG0(?, ?, ?, ?, ?, ?)"_s,
                        {l.lineId, l.oldQuantity.trimmed(), l.newQuantity.trimmed(),
                         l.packagePrice.trimmed(), l.amount.trimmed(), deptId});
            const QString invoice = l.invoice.trimmed();
            // A new invoice number also marks the invoice as arrived and stamps today's date;
            // removing the number clears both. The document id in the condition keeps a line id
            // from another document from being updated.
            if (invoice != l.invoiceOld.trimmed()) {
                db.exec(u"update WZ_RCKMX0 set FPH000 = ?, FPDWQK = ?, FPRQ00 = ?"
                        " where RCKMXH = ? and RCKID0 = ?"_s,
                        {invoice, invoice.isEmpty() ? QString() : u"1"_s,
                         invoice.isEmpty() ? QString() : today, l.lineId, docId});
            }
            // Must come after the invoice update, which writes the same column: if the number and
            // the state were both changed, the state chosen by the user is the one that remains.
            if (l.invoiceState.trimmed() != l.invoiceStateOld.trimmed())
                db.exec(u"update WZ_RCKMX0 set FPDWQK = ? where RCKMXH = ? and RCKID0 = ?"_s,
                        {l.invoiceState.trimmed(), l.lineId, docId});
            if (l.remark.trimmed() != l.remarkOld.trimmed())
                db.exec(u"update WZ_RCKMX0 set BZ0000 = ? where RCKMXH = ? and RCKID0 = ?"_s,
                        {l.remark.trimmed(), l.lineId, docId});
        }
        // The sum is also 0 when there are no lines, so the first test keeps an empty list from
        // voiding the document.
        if (!lines.isEmpty() && total == 0.0L) {
            db.exec(u"update WZ_RCK000 set ZTBZ00 = '4' where RCKID0 = ? and ZTBZ00 = '2'"_s, {docId});
            result.voided = true;
        }
        tx.commit();
        // Set only after the commit has returned, so an error during the commit is still reported
        // as Failed.
        result.outcome = ModificationResult::Outcome::Saved;
    } catch (const DbError &e) {
        result.detail = e.databaseText();
        // The database routines signal their own refusals through these SQL states. Only WZ422
        // gets a separate outcome, which lets the caller tell a too large decrease from other
        // failures.
        if (e.sqlState() == u"WZ422"_s) {
            result.outcome = ModificationResult::Outcome::DecreaseTooLarge;
            result.message = DecreaseTooLargeMessage();
        } else if (e.sqlState() == u"WZ409"_s) {
            result.message = DocumentChangedMessage();
        } else if (e.isLockTimeout()) {
            result.message = DocumentBusyMessage();
        } else {
            // If the error carries nothing but the raw database text, that text goes through
            // RaisedMessage; a message that differs from it is shown unchanged.
            result.message = e.message() == e.databaseText() ? RaisedMessage(e.databaseText())
                                                            : e.message();
        }
    }
    return result;
}

void SaveStockInType(TfrmDB &dm, qint64 docId, qint64 deptId, const QString &typeCode)
{
    SqlSession &db = dm.dbHis();
    try {
        Transaction tx(db);
        // Returns two flags: whether the present type is a return, and whether the new one is. An
        // unknown type code gives false. The lock names h alone because PostgreSQL does not allow
        // FOR UPDATE on the nullable side of an outer join.
        QSqlQuery now = db.exec(
            u"select coalesce(trim(o.RCKBMC) = '退货入库', false),"
            "        coalesce((select trim(n.RCKBMC) = '退货入库' from BM_RCKLB0 n where n.RCKBBH = ?), false)"
            "   from WZ_RCK000 h left join BM_RCKLB0 o on o.RCKBBH = h.RCKLX0"
            "  where h.RCKID0 = ? and h.ZTBZ00 = '2' and h.RCKLB0 = '1' and h.KFBMBH = ?"
            "    for update of h"_s,
            {typeCode.trimmed(), docId, deptId});
        if (!now.next())
            throw DbError(DocumentChangedMessage());
        // The stored signs follow the type: a return stores its quantities negative.
        if (now.value(0).toBool() != now.value(1).toBool())
            throw DbError(ReturnTypeChangeMessage());
        // Only the type code is written; quantities and amounts keep their signs, which is why the
        // two flags had to agree.
        db.exec(u"update WZ_RCK000 set RCKLX0 = ? where RCKID0 = ?"_s, {typeCode.trimmed(), docId});
        tx.commit();
    } catch (const DbError &e) {
        // The refusals thrown inside the try block pass through here too, along with the
        // database's own errors.
        throw withBusyMessage(e);
    }
}
