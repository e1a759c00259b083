/*
 * Reads, saves and deletes out-documents, whose header sits in WZ_RCK000 and whose lines sit in
 * WZ_RCKMX0. The condition built by shownKinds is shared by loading, modifying and deleting, so a
 * document that can't be shown can't be changed either. A save first settles the zero-quantity
 * lines with the user, then opens a transaction, writes the header to obtain the document id, and
 * inserts the lines under that id. Modify and delete take the header row's lock before they touch
 * lines. Database errors in a save or delete come back as an outcome with text, while the loading
 * functions let them pass to the caller.
 */
#include "documents/OutDocumentStore.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/text/AmountRounding.h"
#include "documents/DocumentStatus.h"
#include "documents/OutDocumentRules.h"
#include "documents/ZeroQuantityLines.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The out-documents an input window works on, as a condition on WZ_RCK000 h.
QString shownKinds(OutDocumentKind kind)
{
    // The text starts with a space and uses the alias h, because callers append it straight after
    // "and" in a statement that names the header table or view h.
    if (kind == OutDocumentKind::Transfer)
        return u" h.RCKLB0 = '2' and h.ZTBZ00 = '1' and h.RCKLX0 = '36'"_s;
    // "is distinct from" keeps documents whose receiver is NULL; with "<>" the comparison would
    // yield NULL and they would vanish from the window.
    return u" h.RCKLB0 = '2' and h.ZTBZ00 = '1' and h.SHBMBH is distinct from 11111"
           " and h.RCKLX0 not in ('27', '36')"_s;
}

// Thrown inside the saving transaction when the document is no longer ours to change.
struct DocumentChangedElsewhere
{
};

// An id or a count as the save stores it: its whole part, 0 for an empty text.
QVariant integerOrZero(const QString &value)
{
    const QString t = value.trimmed();
    if (t.isEmpty())
        return qlonglong(0);
    // The fraction is cut off towards zero, not rounded: "12.7" gives 12 and "-3.9" gives -3.
    long double v = 0.0L;
    if (ParseDecimal(t, &v))
        return qlonglong(std::truncl(v));
    return t; // the database refuses it with its own message
}

// A "退库" line goes in negative, whatever sign it was typed with.
QString negated(const QString &value)
{
    // The typed sign is removed before the minus is added, so "5", "+5" and "-5" all become "-5".
    // Lines loaded from a saved return already carry a minus and must not turn positive when saved
    // again.
    QString t = value.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t = t.mid(1);
    // A zero goes back without a sign, so "-0.00" is stored as "0.00".
    if (t.isEmpty() || DecimalOrZero(t) == 0.0L)
        return t;
    return u'-' + t;
}

bool zeroQuantity(const OutDocumentLine &line)
{
    // This is an exact test, unlike QuantityRoundsToZero: a quantity of 0.001 is marked as zero on
    // screen at 2 decimals but is still saved here.
    return DecimalOrZero(line[CkField::CRKSL0]) == 0.0L;
}

} // namespace

StockOutHeader StockOutHeader::fromRecord(const QSqlRecord &record)
{
    StockOutHeader h;
    h.RCKID0 = TrimmedFieldText(record, u"RCKID0"_s);
    h.RCKDH0 = TrimmedFieldText(record, u"RCKDH0"_s);
    h.RCKLX0 = TrimmedFieldText(record, u"RCKLX0"_s);
    h.RCKBMC = TrimmedFieldText(record, u"RCKBMC"_s);
    h.KFBMBH = TrimmedFieldText(record, u"KFBMBH"_s);
    h.SHBMBH = TrimmedFieldText(record, u"SHBMBH"_s);
    h.SHBMMC = TrimmedFieldText(record, u"SHBMMC"_s);
    h.CGYGBH = TrimmedFieldText(record, u"CGYGBH"_s);
    h.CGYGXM = TrimmedFieldText(record, u"CGYGXM"_s);
    h.KDRQ00 = TrimmedFieldText(record, u"KDRQ00"_s);
    h.QRRQBC = TrimmedFieldText(record, u"QRRQBC"_s);
    h.KSQLDH = TrimmedFieldText(record, u"KSQLDH"_s);
    h.RKYGBH = TrimmedFieldText(record, u"RKYGBH"_s);
    h.BZ0000 = TrimmedFieldText(record, u"BZ0000"_s);
    return h;
}

std::optional<StockOutHeader> LoadStockOutHeader(SqlSession &db, const QString &docId,
                                                 OutDocumentKind kind)
{
    // A text that is no numeric id can't name a document, so it gives the same empty answer as a
    // missing row, without a query.
    const auto id = numericId(docId);
    if (!id)
        return std::nullopt;
    QSqlQuery q = db.select(u"select h.* from VW_WZ_RCK000 h where h.RCKID0 = ? and"_s + shownKinds(kind),
                            {*id});
    if (!q.next())
        return std::nullopt;
    return StockOutHeader::fromRecord(q.record());
}

std::vector<OutDocumentLine> LoadStockOutLines(SqlSession &db, const QString &docId)
{
    std::vector<OutDocumentLine> lines;
    for (const QSqlRecord &r : ReadDocumentLineRows(db, docId)) {
        OutDocumentLine line;
        for (int f = 0; f < kCkFieldCount; ++f) {
            const CkField field = CkField(f);
            // Both amounts stay empty in the loaded line. They are derived values, which
            // InsertStockOutLine works out again from the line when it is saved.
            if (field == CkField::C_CKJE || field == CkField::LSJE00)
                continue;
            line[field] = TrimmedFieldText(r, ckFieldName(field));
        }
        lines.push_back(line);
    }
    return lines;
}

QList<qint64> OpenStockOuts(SqlSession &db, qint64 storeroom, OpenStockOutKinds kinds)
{
    QList<qint64> ids;
    QString sql = u"select RCKID0 from WZ_RCK000 where RCKLB0 = '2' and KFBMBH = ?"
                  " and ZTBZ00 = '1'"_s;
    if (kinds == OpenStockOutKinds::NoLosses)
        sql += u" and RCKLX0 <> '27'"_s;
    else if (kinds == OpenStockOutKinds::Transfers)
        sql += u" and RCKLX0 = '36'"_s;
    // The ordering is appended last because the optional type conditions have to stay inside the
    // where clause.
    QSqlQuery q = db.select(sql + u" order by RCKID0"_s, {storeroom});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QList<ComboEntry> StockOutTypeEntries(SqlSession &db)
{
    QList<ComboEntry> types;
    QSqlQuery q = db.select(u"SELECT RCKBBH,RCKBMC FROM BM_RCKLB0 WHERE RCKBZ0 = '2' AND SFYX00 = 'Y'"
                            " order by RCKBBH"_s);
    // The entry takes the name first and the code second, the reverse of the select's column
    // order.
    while (q.next())
        types.append({q.value(1).toString().trimmed(), q.value(0).toString().trimmed()});
    return types;
}

QList<StaffEntry> DepartmentStaff(SqlSession &db, const QString &deptId)
{
    QList<StaffEntry> staff;
    // Without a numeric department id the list is empty and the database is not asked.
    const auto id = numericId(deptId);
    if (!id)
        return staff;
    QSqlQuery q = db.select(
        u"select YGBH00, ZWXM00 from BM_YGBM00 where BMBH00 = ? order by YGBH00"_s, {*id});
    while (q.next())
        staff.append({q.value(0).toString(), q.value(1).toString().trimmed()});
    return staff;
}

std::optional<StaffEntry> StaffMember(SqlSession &db, const QString &staffId)
{
    const auto id = numericId(staffId);
    if (!id)
        return std::nullopt;
    QSqlQuery q = db.select(u"select YGBH00, ZWXM00 from BM_YGBM00 where YGBH00 = ?"_s, {*id});
    if (!q.next())
        return std::nullopt;
    return StaffEntry {q.value(0).toString(), q.value(1).toString().trimmed()};
}

QString BatchStock(SqlSession &db, const QString &batchId)
{
    const auto id = numericId(batchId);
    if (!id)
        return u"0"_s;
    // The cast to text hands over the database's exact decimal digits instead of a floating-point
    // value. A NULL stock reads as 0, as do an unusable id and a batch that has no row.
    const QVariant stock
        = db.scalar(u"select coalesce(KCZSL0, 0)::text from WZ_KC0000 where KCID00 = ?"_s, {*id});
    return stock.isValid() ? stock.toString() : u"0"_s;
}

// The data module and its session are held by reference and must outlive the saver; the settings
// are copied, so later changes to the caller's object have no effect here.
StockOutSaver::StockOutSaver(TfrmDB &dataModule, const OutDocumentSettings &settings)
    : m_dm(dataModule), m_db(dataModule.dbHis()), m_settings(settings)
{
}

StockOutSaveResult StockOutSaver::save(const StockOutDocumentInput &input,
                                       const ZeroLineQuestion &correctZeroLines)
{
    StockOutSaveResult result;
    // The question comes before anything is written: nothing waits on the user while a
    // transaction holds the number series or the document.
    const std::optional<std::vector<int>> rows = RowsWithQuantity(
        int(input.lines.size()),
        [&input](int row) { return zeroQuantity(input.lines[size_t(row)]); }, correctZeroLines,
        result.droppedRows);
    // No row list means the user chose to correct a zero line. An empty list is different: each
    // line was left out, and the save goes on and removes the document below.
    if (!rows) {
        result.outcome = StockOutSaveResult::Outcome::CorrectZeroLines;
        return result;
    }

    // The sign of the lines follows the type's name, not its code, so typeName and typeCode in the
    // input must belong to the same type.
    const bool returnToStock = input.typeName.trimmed() == QString::fromUtf16(kTypeReturnToStock);
    try {
        // The transaction object lives inside the try block, so it is destroyed before either
        // catch handler runs.
        Transaction transaction(m_db);
        // The header has to come first: it sets result.docId, which the line inserts use, and in
        // modify state it throws before any line is written if the document no longer qualifies.
        writeHeader(input, result);
        for (int row : *rows) {
            insertLine(result.docId, input.lines[size_t(row)], returnToStock);
            ++result.linesSaved;
        }
        // A modified document keeps the number it already has; only a new one draws from the
        // series.
        const bool numbered = input.state != StockOutEditState::Modify;
        // A header without lines is not kept. This also applies in modify state: leaving out the
        // last line with a quantity of 0 deletes the existing document.
        if (result.linesSaved == 0) {
            m_db.exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {result.docId.toLongLong()});
            result.documentRemoved = true;
            // A save that kept no line draws its number all the same.
            if (numbered)
                result.number = m_dm.getDocumentNumber(numberSeries(), u"2"_s).trimmed();
        } else if (input.kind == OutDocumentKind::StockOut) {
            // The procedure runs after the lines are in and before the commit, so an error in it
            // makes the whole save fail.
            m_db.exec(u"select SP_WZ_QLDXG0(?)"_s, {result.docId.toLongLong()});
        }
        // A new document is numbered by its commit, which lets the series go before its
        // write to disk.
        transaction.commitReleasingLocks();
        // The number is known only now, because writeHeader merely registered the new document to
        // be numbered at commit.
        if (numbered && !result.documentRemoved)
            result.number = m_dm.committedNumber(result.docId.toLongLong());
    } catch (const DocumentChangedElsewhere &) {
        // A fresh result is returned so that the line count and ids gathered before the throw
        // don't leak out as if they had been saved.
        StockOutSaveResult changed;
        changed.outcome = StockOutSaveResult::Outcome::ChangedElsewhere;
        changed.docId = input.docId;
        changed.number = input.docNumber;
        return changed;
    } catch (const DbError &e) {
        StockOutSaveResult failed;
        failed.outcome = StockOutSaveResult::Outcome::Failed;
        failed.errorText = e.serverTextOrMessage();
        return failed;
    }
    result.outcome = StockOutSaveResult::Outcome::Saved;
    return result;
}

void StockOutSaver::writeHeader(const StockOutDocumentInput &input, StockOutSaveResult &result)
{
    // Outside site variant "3" the date handed in is ignored and the stored text stays empty, also
    // when an older document is modified.
    const QString chosenDate
        = m_settings.variant(u"3") ? input.chosenDate.toString(u"yyyyMMdd"_s) : QString();
    QString receiverId = input.receiverId.trimmed();
    QString receiverName = input.receiverName.trimmed();
    // A loss without a receiver name is addressed to the storeroom itself under the name "报损". The
    // test looks at the name alone, so an id given without a name is replaced too.
    if (input.typeName.trimmed() == QString::fromUtf16(kTypeLoss) && receiverName.isEmpty()) {
        receiverId = QString::number(m_settings.deptId);
        receiverName = QString::fromUtf16(kTypeLoss);
    }
    // An empty id must be bound as NULL here, since integerOrZero would turn it into the id 0.
    const QVariant receiver = receiverId.isEmpty() ? QVariant() : integerOrZero(receiverId);
    const QVariant recipient
        = input.recipientId.trimmed().isEmpty() ? QVariant() : integerOrZero(input.recipientId);

    if (input.state == StockOutEditState::Modify) {
        const auto id = numericId(input.docId);
        if (!id)
            throw DocumentChangedElsewhere {};
        // Only while the document is still one the window may change; the update locks
        // it, so a confirmation elsewhere waits until this save is over.
        const QSqlQuery updated = m_db.exec(
            u"update WZ_RCK000 h set RCKLX0 = ?, SHBMBH = ?, SHBMMC = ?, CGYGBH = ?, QRRQBC = ?"
            " where h.RCKID0 = ? and h.KFBMBH = ? and"_s
                + shownKinds(input.kind),
            {input.typeCode.trimmed(), receiver, receiverName, recipient, chosenDate, *id,
             m_settings.deptId});
        // No row updated means the document is gone, has left the entered state, is of another
        // kind or belongs to another storeroom. Throwing here comes before the step that reuses
        // the document for the new lines.
        if (updated.numRowsAffected() != 1)
            throw DocumentChangedElsewhere {};
        ReuseShownDocument(m_db, *id, input.docNumber, result.docId, result.number);
        return;
    }

    const qlonglong id = NewDocumentId(m_db);
    result.docId = QString::number(id);
    // The storeroom is written twice, as owner (KFBMBH) and as sender (FHBMBH). Date and time come
    // from the database clock, so workstations with wrong clocks don't matter.
    m_db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH,"
              " SHBMMC, KDRQ00, KDSJ00, RKYGBH, CGYGBH, QRRQBC)"
              " values (?, '2', ?, ?, ?, ?, ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
              " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?, ?)"_s,
              {id, m_settings.deptId, input.typeCode.trimmed(), m_settings.deptId,
               m_settings.deptName.trimmed(), receiver, receiverName, m_settings.userId,
               recipient, chosenDate});
    m_dm.numberAtCommit(id, numberSeries(), u"2"_s);
}

QString StockOutSaver::numberSeries() const
{
    // Both ways of drawing a number, at commit and for a save that kept no line, use this one
    // series.
    return TfrmDB::stockDocumentSeries(m_settings.numbersPerStoreroom, m_settings.deptId);
}

void StockOutSaver::insertLine(const QString &docId, const OutDocumentLine &line, bool returnToStock)
{
    InsertStockOutLine(m_db, docId, line, m_settings.decimals, returnToStock);
}

void InsertStockOutLine(SqlSession &db, const QString &docId, const OutDocumentLine &line,
                        int decimals, bool returnToStock)
{
    auto trimmed = [&](CkField f) {
        return line[f].trimmed();
    };
    QString quantity = trimmed(CkField::CRKSL0);
    // Amounts are worked out from the quantity as typed, and the sign is applied afterwards to all
    // three values alike. A return of 3 at an issue price of 2.50 with 2 decimals gives "7.50" and
    // is stored as -3 and -7.50.
    QString amount = LineAmount(line, decimals);
    // The retail amount is stored as the window shows it, rounded as amounts are (0
    // without a retail price).
    QString retail = LineRetailAmount(line, decimals);
    if (returnToStock) {
        quantity = negated(quantity);
        amount = negated(amount);
        retail = negated(retail);
    }
    // The values are bound by position, so a new column needs its placeholder and value at the
    // same place. Some columns take a differently named field: BZDJ00 gets CGJBZ0, ZHL000 gets
    // BZBHSL and CKLSJ0 gets LSJ000. The item id is bound twice, the second time to look up
    // WZDMID; an unknown item leaves that column NULL but the line is still inserted.
    db.exec(u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, KCID00, CJID00, YXQ000, WZMC00,"
              " WZSXMC, GJMC00, GG0000, PH0000, SXRQ00, BZDW00, WZDW00, BZ0000, BZDJ00, ZHL000,"
              " CKPFJ0, CGJ000, CKLSJ0, CRKSL0, ZJE000, WZDMID, XZZD01, XZZD02, XZZD03, XZZD04,"
              " MJRQ00, LSJE00)"
              " select nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
              " ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?::numeric,"
              " ?::numeric, (select x.WZDMID from WZ_WZXX00 x where x.WZID00 = ?), ?, ?, ?, ?,"
              " ?, ?::numeric"_s,
              {docId.toLongLong(), integerOrZero(line[CkField::WZID00]),
               integerOrZero(line[CkField::KCID00]), integerOrZero(line[CkField::CJID00]),
               integerOrZero(line[CkField::YXQ000]), trimmed(CkField::WZMC00),
               trimmed(CkField::WZSXMC), trimmed(CkField::GJMC00), trimmed(CkField::GG0000),
               trimmed(CkField::PH0000), trimmed(CkField::SXRQ00), trimmed(CkField::BZDW00),
               trimmed(CkField::WZDW00), trimmed(CkField::BZ0000), trimmed(CkField::CGJBZ0),
               trimmed(CkField::BZBHSL), trimmed(CkField::CKPFJ0), trimmed(CkField::CGJ000),
               trimmed(CkField::LSJ000), quantity, amount, integerOrZero(line[CkField::WZID00]),
               line[CkField::XZZD01], line[CkField::XZZD02], line[CkField::XZZD03],
               line[CkField::XZZD04], line[CkField::MJRQ00], retail});
}

StockOutDeleteResult DeleteStockOut(SqlSession &db, const QString &docId, qint64 storeroom,
                                    OutDocumentKind kind)
{
    StockOutDeleteResult result;
    const auto id = numericId(docId);
    if (!id) {
        result.outcome = StockOutDeleteResult::Outcome::ChangedElsewhere;
        return result;
    }
    try {
        Transaction transaction(db);
        // The lock keeps a confirmation out until the document is gone; a document
        // confirmed meanwhile no longer qualifies once the lock is granted.
        QSqlQuery locked = db.exec(u"select h.RCKID0 from WZ_RCK000 h where h.RCKID0 = ?"
                                   " and h.KFBMBH = ? and"_s
                                       + shownKinds(kind) + u" for update"_s,
                                   {*id, storeroom});
        // No row covers every reason at once: deleted, no longer entered, another kind or another
        // storeroom. Nothing has been written at this point.
        if (!locked.next()) {
            result.outcome = StockOutDeleteResult::Outcome::ChangedElsewhere;
            return result;
        }
        // Lines go before their header, so no line is left pointing to a missing document at any
        // step.
        db.exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {*id});
        db.exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {*id});
        transaction.commit();
        // The outcome is set only after the commit returns, so an error raised by the commit
        // itself is reported as Failed.
        result.outcome = StockOutDeleteResult::Outcome::Deleted;
    } catch (const DbError &e) {
        result.outcome = StockOutDeleteResult::Outcome::Failed;
        result.errorText = e.serverTextOrMessage();
    }
    return result;
}
