/*
 * Reads, saves and moves return documents through their states, a document being one WZ_RCK000
 * header with its WZ_RCKMX0 lines. A save runs in one transaction: the header is written first and
 * yields the document id, then each line is tied to an item row and stored under that id. Later
 * steps are guarded statements that name the state they expect in ZTBZ00 ('1' entered, '2'
 * confirmed, '3' audited, '4' voided), so a document changed by somebody else is refused rather
 * than overwritten. A confirmed loan return can also give rise to a loss document, which is
 * registered and audited here, together or in two steps.
 */
#include "returns/ReturnStore.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/text/AmountRounding.h"
#include "documents/LossDecrement.h"
#include "documents/OutDocumentStore.h"
#include "documents/PackageLineRules.h"
#include "returns/SupplierReturn.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Builds a PostgreSQL array literal for the "= any (?::text[])" filters: the codes 07 and 29
// become {07,29}. Nothing is quoted, so a code must not contain a comma, brace, quote or
// backslash. An empty list gives {}, which matches no document.
QString typeList(const QStringList &types)
{
    return u"{"_s + types.join(u',') + u"}"_s;
}

} // namespace

// Surrounding blanks are ignored, so " 42 " gives 42, while an empty text, "42a" or a number
// beyond 64 bits gives nothing. Callers must test the result before they query.
std::optional<qlonglong> ReturnIdOf(const QString &text)
{
    bool ok = false;
    const qlonglong id = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(id) : std::nullopt;
}

// Parses as a decimal first, so that an id or count written with decimals is still accepted:
// "12.00" gives 12. The fraction is cut towards zero, not rounded, so "12.9" gives 12 and "-3.7"
// gives -3.
QVariant IntegerOrNull(const QString &value)
{
    const QString t = value.trimmed();
    long double v = 0.0L;
    if (t.isEmpty() || !ParseDecimal(t, &v))
        return t.isEmpty() ? QVariant() : QVariant(t);
    return qlonglong(std::truncl(v));
}

QStringList ShownReturnTypes(const ReturnMode &mode, bool loansOn)
{
    QStringList types {mode.type()};
    if (loansOn)
        types << QString::fromUtf16(kLoanReturnType);
    return types;
}

std::optional<ReturnHeader> LoadReturnHeader(SqlSession &db, const QString &docId, qint64 store,
                                             const QStringList &types)
{
    // A text that is no id ends here without a query, and the caller sees the same empty result as
    // for a document that is no longer open.
    const auto id = ReturnIdOf(docId);
    if (!id)
        return std::nullopt;
    // The left join keeps a header whose returner has no staff row. Type '07' counts only with
    // direction '1' and the other types only with direction '2', so a document with another
    // pairing is not found even when its type is in the list. The alias CGYGXM is the name under
    // which ReturnHeaderFromRecord looks up the returner's name.
    QSqlQuery q = db.select(
        u"select h.*, y.ZWXM00 as CGYGXM from WZ_RCK000 h"
        "  left join BM_YGBM00 y on y.YGBH00 = h.CGYGBH"
        " where h.RCKID0 = ? and h.KFBMBH = ? and h.ZTBZ00 = '1'"
        "   and h.RCKLX0 = any (?::text[])"
        "   and ((h.RCKLB0 = '1' and h.RCKLX0 = '07') or (h.RCKLB0 = '2' and h.RCKLX0 <> '07'))"_s,
        {*id, store, typeList(types)});
    if (!q.next())
        return std::nullopt;
    return ReturnHeaderFromRecord(q.record());
}

ReturnHeader ReturnHeaderFromRecord(const QSqlRecord &r)
{
    ReturnHeader h;
    h.RCKID0 = TrimmedFieldText(r, u"RCKID0"_s);
    h.RCKDH0 = TrimmedFieldText(r, u"RCKDH0"_s);
    h.RCKLB0 = TrimmedFieldText(r, u"RCKLB0"_s);
    h.RCKLX0 = TrimmedFieldText(r, u"RCKLX0"_s);
    // The mirror of writeHeader: with direction '1' the department is the sender and the storeroom
    // the receiver, otherwise the two are swapped. Both department fields must be read from the
    // same side.
    const bool sends = h.RCKLB0 == u"1"_s;
    h.deptId = TrimmedFieldText(r, sends ? u"FHBMBH"_s : u"SHBMBH"_s);
    h.deptName = TrimmedFieldText(r, sends ? u"FHBMMC"_s : u"SHBMMC"_s);
    h.CGYGBH = TrimmedFieldText(r, u"CGYGBH"_s);
    h.CGYGXM = TrimmedFieldText(r, u"CGYGXM"_s);
    h.KDRQ00 = TrimmedFieldText(r, u"KDRQ00"_s);
    h.QRRQBC = TrimmedFieldText(r, u"QRRQBC"_s);
    return h;
}

std::vector<ReturnLine> LoadReturnLines(SqlSession &db, const QString &docId)
{
    std::vector<ReturnLine> lines;
    for (const QSqlRecord &r : ReadDocumentLineRows(db, docId)) {
        ReturnLine line;
        // Fields are walked by number, so RtField has to run without gaps from 0 to kRtFieldCount
        // - 1, and rtFieldName must give the column names that ReadDocumentLineRows returns.
        for (int f = 0; f < kRtFieldCount; ++f)
            line[RtField(f)] = TrimmedFieldText(r, rtFieldName(RtField(f)));
        lines.push_back(line);
    }
    return lines;
}

QList<qint64> OpenReturns(SqlSession &db, qint64 store, const QStringList &types)
{
    QList<qint64> ids;
    // Uses the same state, storeroom, type and direction conditions as LoadReturnHeader, so an id
    // listed here can be opened there with the same types as long as nobody changes the document.
    // Keep the two filters in step.
    QSqlQuery q = db.select(
        u"select RCKID0 from WZ_RCK000 where KFBMBH = ? and ZTBZ00 = '1'"
        "   and RCKLX0 = any (?::text[])"
        "   and ((RCKLB0 = '1' and RCKLX0 = '07') or (RCKLB0 = '2' and RCKLX0 <> '07'))"
        " order by RCKID0"_s,
        {store, typeList(types)});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// The data module and its session are held by reference and must outlive the saver. Settings and
// mode are copied, so later changes to the caller's objects do not reach a saver already made.
ReturnSaver::ReturnSaver(TfrmDB &dataModule, const ReturnSettings &settings, const ReturnMode &mode)
    : m_dm(dataModule), m_db(dataModule.dbHis()), m_settings(settings), m_mode(mode)
{
}

// A supplier type takes precedence over the mode and the loan flag, and its direction is fixed at
// '1' because the supplier is stored as the sender.
ReturnKind ReturnSaver::kindOf(const ReturnDocumentInput &input) const
{
    if (!input.supplierReturnType.trimmed().isEmpty())
        return {u"1"_s, input.supplierReturnType.trimmed()};
    return ReturnKindOf(m_mode, input.loanReturn);
}

// The transaction lives inside the callback, so it has already gone out of scope, uncommitted,
// when a handler here runs. Exceptions of other types are not turned into a result and reach the
// caller.
ReturnSaveResult RunReturnSave(const std::function<void(ReturnSaveResult &result)> &save)
{
    ReturnSaveResult result;
    try {
        save(result);
    } catch (const ReturnChangedElsewhere &) {
        result.outcome = ReturnSaveResult::Outcome::ChangedElsewhere;
        result.errorText = ReturnChangedElsewhereMessage();
        return result;
    } catch (const DbError &e) {
        // Starts from a fresh result, because the callback may already have filled in the id of a
        // document that was never committed.
        ReturnSaveResult failed;
        failed.errorText = e.serverTextOrMessage();
        return failed;
    }
    result.outcome = ReturnSaveResult::Outcome::Saved;
    return result;
}

ReturnSaveResult ReturnSaver::save(const ReturnDocumentInput &input)
{
    // Set before the transaction starts, since writeHeader and insertLine both choose their rules
    // by this flag. It is set anew on each save, so one saver can store both kinds of return in
    // turn.
    m_supplierReturn = !input.supplierReturnType.trimmed().isEmpty();
    return RunReturnSave([&](ReturnSaveResult &result) {
        Transaction transaction(m_db);
        // The header must come first: it puts the id the lines are stored under into result.docId,
        // and for a modified document its update takes the row lock and proves that the document
        // may still be changed.
        writeHeader(input, result);
        for (const ReturnLine &line : input.lines)
            insertLine(result.docId, line, input.loanReturn);
        transaction.commitReleasingLocks();
        // A new document gets its number during the commit, so it can be read only afterwards. A
        // modified document keeps its number, which writeHeader has already put into the result.
        if (input.state == ReturnEditState::Add)
            result.number = m_dm.committedNumber(result.docId.toLongLong());
    });
}

void ReturnSaver::writeHeader(const ReturnDocumentInput &input, ReturnSaveResult &result)
{
    const ReturnKind kind = kindOf(input);
    // The chosen date counts only under site variant "3"; otherwise an empty value is written to
    // QRRQBC, whatever date the input holds.
    const QString chosenDate
        = m_settings.variant(u"3") ? input.chosenDate.toString(u"yyyyMMdd"_s) : QString();
    const bool withDept = !input.deptName.trimmed().isEmpty();
    QString deptNumber = input.deptId.trimmed();
    // This text can stand in the field in place of a number. It is treated as no number, so that
    // IntegerOrNull yields NULL instead of passing on a text the database would refuse.
    if (deptNumber == u"发货方编码"_s)
        deptNumber.clear();
    const QVariant dept = withDept ? IntegerOrNull(deptNumber) : QVariant();
    const QVariant deptName = withDept ? QVariant(input.deptName.trimmed()) : QVariant();
    const QVariant store = m_settings.deptId;
    const QString storeName = m_settings.deptName.trimmed();
    // Decides which side the department takes in both statements below. If it sends, it fills
    // FHBMBH and FHBMMC and the storeroom fills SHBMBH and SHBMMC; otherwise the pairs are
    // exchanged. Number and name must always move together.
    const bool sends = kind.departmentSends();
    // Used for a new document only. The returner is stored when variant "4" is off, the staff list
    // has been loaded and an id was picked; in the other cases the column gets NULL.
    const QVariant returner = !m_settings.variant(u"4") && input.returnerListLoaded
                                      && !input.returnerId.trimmed().isEmpty()
                                  ? IntegerOrNull(input.returnerId)
                                  : QVariant();

    if (input.state == ReturnEditState::Modify) {
        const auto id = ReturnIdOf(input.docId);
        if (!id)
            throw ReturnChangedElsewhere {};
        // The update locks the document: a confirmation elsewhere waits for this save,
        // and a document confirmed or deleted meanwhile is no longer matched.
        // A supplier return stays of its type (the last parameter); a return to stock
        // may change between the mode's type and the loan return.
        const QString kept = m_supplierReturn
                                 ? u" where RCKID0 = ? and KFBMBH = ? and ZTBZ00 = '1'"
                                   " and RCKLB0 = '1' and RCKLX0 = ?"_s
                                 : u" where RCKID0 = ? and KFBMBH = ? and ZTBZ00 = '1'"
                                   " and ((RCKLB0 = '1' and RCKLX0 = '07')"
                                   "      or (RCKLB0 = '2' and RCKLX0 in ('32', '29')))"_s;
        // These values belong to the placeholders of the condition in kept, which ends both
        // updates. They therefore have to be appended after the values of the set clause, in the
        // same order as in the condition.
        const QVariantList keptParams = m_supplierReturn
                                            ? QVariantList {*id, m_settings.deptId, kind.type}
                                            : QVariantList {*id, m_settings.deptId};
        // Unlike for a new document, the staff list need not be loaded here, so a returner already
        // shown is kept when the list was never opened.
        const QVariant returnerNow = m_settings.variant(u"4") || input.returnerId.trimmed().isEmpty()
                                         ? QVariant()
                                         : IntegerOrNull(input.returnerId);
        QSqlQuery updated;
        if (withDept) {
            // The case expression leaves the stored returner alone under variant "4", where the
            // window's value is not to be used. Without that variant an empty returner clears the
            // column.
            updated = m_db.exec(
                u"update WZ_RCK000 set RCKLB0 = ?, RCKLX0 = ?,"
                " CGYGBH = case when ? then CGYGBH else ? end,"
                " FHBMBH = ?, FHBMMC = ?, SHBMBH = ?, SHBMMC = ?, QRRQBC = ?"_s
                    + kept,
                QVariantList {kind.direction, kind.type, m_settings.variant(u"4"), returnerNow,
                 sends ? dept : store, sends ? deptName : QVariant(storeName),
                 sends ? store : dept, sends ? QVariant(storeName) : deptName, chosenDate}
                    + keptParams);
        } else {
            updated = m_db.exec(u"update WZ_RCK000 set RCKLX0 = ?,"
                                " CGYGBH = case when ? then CGYGBH else ? end"_s
                                    + kept,
                                QVariantList {kind.type, m_settings.variant(u"4"), returnerNow}
                                    + keptParams);
        }
        // No row is matched when the document was confirmed, deleted or turned into another kind
        // in the meantime. The exception leaves the transaction uncommitted, and RunReturnSave
        // turns it into the outcome ChangedElsewhere.
        if (updated.numRowsAffected() != 1)
            throw ReturnChangedElsewhere {};
        // After this call result.docId must name the document just updated, because save stores
        // the new lines under it. The old lines have to be gone by then, or the document would
        // hold both sets.
        ReuseShownDocument(m_db, *id, input.docNumber, result.docId, result.number);
        return;
    }

    const qlonglong id = NewDocumentId(m_db);
    result.docId = QString::number(id);
    // The state column is not named, so the database supplies it. The entry date and time come
    // from the server's clock, not from the workstation.
    m_db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH,"
              " SHBMMC, CGYGBH, KDRQ00, KDSJ00, RKYGBH, QRRQBC)"
              " values (?, ?, ?, ?, ?, ?, ?, ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
              " to_char(clock_timestamp(), 'HH24:MI:SS'), ?, ?)"_s,
              {id, kind.direction, m_settings.deptId, kind.type, sends ? dept : store,
               sends ? deptName : QVariant(storeName), sends ? store : dept,
               sends ? QVariant(storeName) : deptName, returner, m_settings.userId, chosenDate});
    const QString series = TfrmDB::stockDocumentSeries(m_settings.numbersPerStoreroom,
                                                       m_settings.deptId);
    // Only asks for a number from the chosen series; the number itself does not exist before the
    // commit, which is why nothing is put into result.number here.
    m_dm.numberAtCommit(id, series, kind.direction);
}

// Returns the item row for the size and model typed in the line, trying three ways in turn: the
// line's own row, another row of the same product (same WZDMID), or a new row copied from the
// line's own. If a line's size was changed from 10ml to 20ml, it moves to the product's 20ml row,
// which is created if there is none.
QString ReturnSaver::itemRowFor(const ReturnLine &line, const QString &unitsPerPackage)
{
    const QVariant current = IntegerOrNull(line[RtField::WZID00]);
    const QString size = line[RtField::GG0000].trimmed();
    const QString model = line[RtField::WZXH00].trimmed();
    // The product's row of that size and model (empty equal to empty), the line's own
    // row first.
    QSqlQuery found = m_db.exec(
        u"select x.WZID00, x.SFYX00 from WZ_WZXX00 x"
        " where x.WZDMID = (select c.WZDMID from WZ_WZXX00 c where c.WZID00 = ?)"
        "   and coalesce(trim(x.WZGG00), '') = coalesce(?, '')"
        "   and coalesce(trim(x.WZXH00), '') = coalesce(?, '')"
        " order by (x.WZID00 = ?) desc, x.WZID00 limit 1 for update"_s,
        {current, size, model, current});
    if (found.next()) {
        const QString wzid = found.value(0).toString();
        // A row switched off with 'N' is switched on again, since the document about to be stored
        // refers to it. The lookup has locked the row, so another save cannot change it in
        // between.
        if (found.value(1).toString().trimmed() == u"N"_s)
            m_db.exec(u"update WZ_WZXX00 set SFYX00 = 'Y' where WZID00 = ?"_s, {wzid.toLongLong()});
        return wzid;
    }
    // The new row's price is per single unit: a package price of 120 with 10 units gives 12. The
    // sign is dropped, and a missing or zero unit count gives "0" instead of a division by zero.
    const long double units = DecimalOrZero(unitsPerPackage);
    const QString price
        = units > 0.0L ? FormatNumber(std::fabs(DecimalOrZero(line[RtField::CGJBZ0]) / units))
                       : u"0"_s;
    QSqlQuery made = m_db.exec(
        u"insert into WZ_WZXX00 (WZDMID, SXDM00, WZGG00, WZXH00, BZDW00, JLDW00, GJMC00,"
        " BZBHSL, WZJCL0, SFXS00, RKDJ00, CKDJ00, SFYX00)"
        " select c.WZDMID, c.SXDM00, ?, ?, c.BZDW00, c.JLDW00, c.GJMC00, c.BZBHSL,"
        " c.WZJCL0, 'Y', ?::numeric, ?::numeric, 'Y'"
        " from WZ_WZXX00 c where c.WZID00 = ? returning WZID00"_s,
        {size, model, price, price, current});
    // The insert copies from the line's own item row, so it returns nothing when that row does not
    // exist. Throwing here undoes the whole save, not just this line.
    if (!made.next())
        throw DbError(u"物资【%1】在物资字典中不存在，不能保存！"_s.arg(line[RtField::WZMC00].trimmed()));
    return made.value(0).toString();
}

void ReturnSaver::insertLine(const QString &docId, const ReturnLine &line, bool loanReturn)
{
    // Read from the row the line came with, before itemRowFor may move the line to another one.
    // The measuring unit and the units per package used below come from this row.
    QSqlQuery itemRow = m_db.exec(u"select JLDW00, BZBHSL, WZDMID from WZ_WZXX00 where WZID00 = ?"_s,
                               {IntegerOrNull(line[RtField::WZID00])});
    if (!itemRow.next())
        throw DbError(u"物资【%1】在物资字典中不存在，不能保存！"_s.arg(line[RtField::WZMC00].trimmed()));
    const QString measuringUnit = itemRow.value(0).toString().trimmed();
    const QString unitsPerPackage = itemRow.value(1).toString();
    // A mode that works in packages cannot convert quantities and prices without a positive unit
    // count, so the save is refused before an item row is looked up or made.
    if (m_mode.packages() && !isPositiveNumber(unitsPerPackage))
        throw DbError(zeroUnitsPerPackageMessage());
    // A supplier return line stays on the item row of the batch it was picked from.
    const QString wzid = m_supplierReturn ? line[RtField::WZID00].trimmed()
                                          : itemRowFor(line, unitsPerPackage);
    // Turns the figures as entered into the figures as stored. Supplier returns follow their own
    // rule, which takes neither the mode nor the loan flag into account.
    const StoredReturnLine v = m_supplierReturn
                                   ? StoreSupplierReturnLine(line, unitsPerPackage)
                                   : StoreReturnLine(line, m_mode, loanReturn, unitsPerPackage);
    auto trimmed = [&](RtField f) { return line[f].trimmed(); };
    // An empty expiry is stored as 0 for a supplier return, but as NULL for a return to stock.
    const QVariant yxq = m_supplierReturn && trimmed(RtField::YXQ000).isEmpty()
                             ? QVariant(0)
                             : IntegerOrNull(line[RtField::YXQ000]);
    // WZID00 and WZDMID are both taken from the chosen item row, not from the line, so they agree
    // even when the line was moved to another size. Amounts are bound as text and cast to numeric,
    // which avoids a detour through binary floating point. An empty CKPFJ0 falls back to the
    // purchase price CGJ000, and the invoice fields are filled for supplier returns only.
    m_db.exec(u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GJMC00,"
              " GG0000, PH0000, BZ0000, BZDW00, XZZD01, XZZD02, XZZD03, XZZD04, CJMC00, CJID00,"
              " YXQ000, WZDW00, KL0000, ZHL000, CKLSJ0, BZDJ00, CGJ000, CKPFJ0, CRKSL0, ZJE000,"
              " FPH000, FPDWQK)"
              " select nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, x.WZID00, x.WZDMID, ?, ?, ?, ?, ?, ?, ?,"
              " ?, ?, ?, ?, ?, ?, ?, ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric,"
              " ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?, ?"
              " from WZ_WZXX00 x where x.WZID00 = ?"_s,
              {docId.toLongLong(), trimmed(RtField::WZMC00), trimmed(RtField::WZSXMC),
               trimmed(RtField::GJMC00), trimmed(RtField::GG0000), trimmed(RtField::PH0000),
               trimmed(RtField::BZ0000), trimmed(RtField::BZDW00), trimmed(RtField::XZZD01),
               trimmed(RtField::XZZD02), trimmed(RtField::XZZD03), trimmed(RtField::XZZD04),
               line[RtField::CJMC00], IntegerOrNull(line[RtField::CJID00]),
               yxq, measuringUnit, v.KL0000, trimmed(RtField::BZBHSL), v.CKLSJ0, v.BZDJ00,
               v.CGJ000, v.CKPFJ0.isEmpty() ? v.CGJ000 : v.CKPFJ0, v.CRKSL0, v.ZJE000,
               m_supplierReturn ? QVariant(trimmed(RtField::FPH000)) : QVariant(),
               m_supplierReturn ? QVariant(trimmed(RtField::FPDWQK)) : QVariant(),
               IntegerOrNull(wzid)});
}

namespace {

// The department ledger copy of a confirmed return: its lines, but for materials kept
// out of the department ledger (category '9', high-value consumables, and what the
// department charges itself), under the returning department. A department's
// application names itself as sender in both directions, so it is booked under the
// sender even when it is stored as an out-type return.
const QString kLedgerCopy
    = u"insert into WZ_KSRCMX (RCKMXH, KSBMBH, FPH000, FPRQ00, WZDMID, WZMC00, WZSXMC, WZID00,"
      " CJID00, GJMC00, GG0000, PH0000, YXQ000, SXRQ00, WZDW00, SCJ000, CGJ000, CKPFJ0, CKLSJ0,"
      " KL0000, CRCJ00, ZJE000, CRKSL0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH, SHBMMC,"
      " KFRCMX, XZZD01, XZZD02, XZZD03, XZZD04, QRRQ00, QRSJ00, QRJSR0)"
      " select nextval('SQ_WZ_KSRCMX_RCKMXH'), k.dept, a.FPH000, a.FPRQ00, a.WZDMID, a.WZMC00,"
      " a.WZSXMC, a.WZID00, a.CJID00, a.GJMC00, trim(a.GG0000), a.PH0000, a.YXQ000, a.SXRQ00,"
      " a.WZDW00, a.SCJ000, a.CGJ000, a.CKPFJ0, a.CKLSJ0, a.KL0000, a.CRCJ00, a.ZJE000,"
      " case when b.RCKLX0 = '29' then -abs(a.CRKSL0) else a.CRKSL0 end, k.side, b.KFBMBH,"
      " '3', b.FHBMBH, b.FHBMMC, b.SHBMBH, b.SHBMMC, a.RCKMXH, trim(a.XZZD01), trim(a.XZZD02),"
      " trim(a.XZZD03), trim(a.XZZD04), to_char(clock_timestamp(), 'YYYYMMDD'),"
      " to_char(clock_timestamp(), 'HH24:MI:SS'), ?"
      " from WZ_RCK000 b"
      " cross join lateral (select case when b.RCKLB0 = '2' then '1' else '2' end as side,"
      "                            case when b.RCKLB0 = '2'"
      "                                  and coalesce(b.BZ0000, '') not like '%退库申请%'"
      "                                 then b.SHBMBH else b.FHBMBH end as dept) k"
      " join WZ_RCKMX0 a on a.RCKID0 = b.RCKID0"
      " join WZ_WZXX00 d on d.WZID00 = a.WZID00"
      " where b.RCKID0 = ? and k.dept is not null"
      "   and coalesce(d.SXDM00, '') <> '9' and coalesce(d.GZHC00, 'N') <> 'Y'"
      "   and not exists (select 1 from WZ_KSSFWZ s"
      "                    where s.WZID00 = a.WZID00 and s.KSBMBH = k.dept)"_s;

// For statements whose conditions are also the check: no row changed means that the document is
// not in the expected state. The error leaves the caller's transaction uncommitted, so this must
// be called inside one.
void changeOne(SqlSession &db, const QString &sql, const QVariantList &params)
{
    if (db.exec(sql, params).numRowsAffected() != 1)
        throw DbError(ReturnChangedElsewhereMessage());
}

} // namespace

// For callers that do not narrow the type: the department return '07', the return '32' and the
// loan return.
static const QStringList &allReturnTypes()
{
    static const QStringList types {u"07"_s, u"32"_s, QString::fromUtf16(kLoanReturnType)};
    return types;
}

void ConfirmReturn(SqlSession &db, qint64 docId, const ReturnSettings &s, const QString &chosenDate)
{
    ConfirmListedReturn(db, docId, s, allReturnTypes(), s.copiesToDeptLedger(), chosenDate);
}

void ConfirmListedReturn(SqlSession &db, qint64 docId, const ReturnSettings &s,
                         const QStringList &types, bool ledgerCopy, const QString &chosenDate)
{
    const QString date = chosenDate.trimmed();
    // Checked before the transaction opens. A date such as 20230231 has the right form but does
    // not exist and is refused; an empty one passes, and the update then takes the server's date.
    if (!date.isEmpty() && !QDate::fromString(date, u"yyyyMMdd"_s).isValid())
        throw DbError(ReturnDateInvalidMessage());
    Transaction tx(db);
    // Check and change are one statement, so when two users confirm the same document the second
    // finds state '2', changes no row and gets the error. The time is always the server's, even
    // when the date was chosen.
    changeOne(db,
              u"update WZ_RCK000 set ZTBZ00 = '2', QRJSR0 = ?,"
              " QRRQ00 = coalesce(nullif(?, ''), to_char(clock_timestamp(), 'YYYYMMDD')),"
              " QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')"
              " where RCKID0 = ? and KFBMBH = ? and ZTBZ00 = '1' and RCKLX0 = any (?::text[])"
              "   and ((RCKLB0 = '1' and RCKLX0 = '07') or (RCKLB0 = '2' and RCKLX0 in ('32', '29')))"_s,
              {s.userId, date, docId, s.deptId, typeList(types)});
    // Runs in the same transaction, so a failing ledger copy also takes back the confirmation. A
    // loan return is booked with a negative quantity whatever its stored sign: both 5 and -5
    // become -5. Documents without a department, and materials excluded by the query, add no rows.
    if (ledgerCopy)
        db.exec(kLedgerCopy, {s.userId, docId});
    tx.commit();
}

void AuditReturn(SqlSession &db, qint64 docId, const ReturnSettings &s)
{
    AuditListedReturn(db, docId, s, allReturnTypes());
}

void AuditListedReturn(SqlSession &db, qint64 docId, const ReturnSettings &s,
                       const QStringList &types)
{
    Transaction tx(db);
    // Only state '2' matches, so neither an unconfirmed return nor one already audited gets
    // through. The confirmation's own date, time and user stay as they are.
    changeOne(db,
              u"update WZ_RCK000 set ZTBZ00 = '3', SHJSR0 = ?,"
              " SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),"
              " SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')"
              " where RCKID0 = ? and KFBMBH = ? and ZTBZ00 = '2' and RCKLX0 = any (?::text[])"_s,
              {s.userId, docId, s.deptId, typeList(types)});
    tx.commit();
}

void VoidReturn(SqlSession &db, qint64 docId, const ReturnSettings &s, const QStringList &types)
{
    Transaction tx(db);
    // The coalesce is needed for documents without a remark: NULL "not like" a pattern is NULL,
    // not true, and such a return could never be voided.
    changeOne(db,
              u"update WZ_RCK000 set ZTBZ00 = '4'"
              " where RCKID0 = ? and KFBMBH = ? and ZTBZ00 = '1' and RCKLX0 = any (?::text[])"
              "   and coalesce(BZ0000, '') not like '%退库%'"_s,
              {docId, s.deptId, typeList(types)});
    tx.commit();
}

bool DeleteReturn(SqlSession &db, qint64 docId, const ReturnSettings &s)
{
    return DeleteEnteredReturn(db, docId, s.deptId, {u"07"_s, u"32"_s, u"29"_s});
}

// The deletes below go by docId alone, so lockSql has to select that very document and carry all
// conditions on state, storeroom and type.
bool DeleteLockedReturn(SqlSession &db, qint64 docId, const QString &lockSql,
                        const QVariantList &params)
{
    Transaction tx(db);
    QSqlQuery locked = db.exec(lockSql, params);
    // Nothing has been written yet, so leaving without a commit only gives up the transaction.
    if (!locked.next())
        return false;
    // Lines go before their header, so no line is left without a document at any point.
    db.exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {docId});
    db.exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {docId});
    tx.commit();
    return true;
}

bool DeleteEnteredReturn(SqlSession &db, qint64 docId, qint64 store, const QStringList &types)
{
    // The lock settles a race with a confirmation: whichever comes first wins, and the other then
    // finds the document deleted or no longer in state '1'.
    return DeleteLockedReturn(db, docId,
                              u"select RCKID0 from WZ_RCK000 where RCKID0 = ? and KFBMBH = ?"
                              " and ZTBZ00 = '1' and RCKLX0 = any (?::text[]) for update"_s,
                              {docId, store, typeList(types)});
}

namespace {

// Writes the loss of a confirmed loan return inside the caller's transaction; its id.
qint64 insertReturnLoss(TfrmDB &dm, qint64 returnId, const ReturnSettings &s)
{
    SqlSession &db = dm.dbHis();
    // The id is drawn first because the header and each copied line carry it.
    const qlonglong id = NewDocumentId(db);
    // The loss names its return in the remark; the returning department receives it.
    changeOne(db,
              u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH,"
              " SHBMMC, KDRQ00, KDSJ00, RKYGBH, BZ0000)"
              " select ?, '2', ?, '27', ?, ?, r.SHBMBH, r.SHBMMC,"
              " to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),"
              " ?, r.RCKID0::text from WZ_RCK000 r"
              " where r.RCKID0 = ? and r.KFBMBH = ? and r.RCKLX0 = '29' and r.ZTBZ00 in ('2', '3')"_s,
              {id, s.deptId, s.deptId, s.deptName.trimmed(), s.userId, returnId, s.deptId});
    // Quantity and amount change sign, since the loan return holds them negative: -5 in the return
    // becomes 5 in the loss. KCID00 is copied too, which ties each loss line to the batch of the
    // returned line.
    db.exec(u"insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZDMID, WZID00, KCID00, WZMC00, WZSXMC, CJID00,"
            " GJMC00, GG0000, PH0000, YXQ000, SXRQ00, WZDW00, CKPFJ0, CGJ000, BZ0000, BZDJ00,"
            " BZDW00, ZHL000, XZZD01, XZZD02, XZZD03, XZZD04, CKLSJ0, CRKSL0, ZJE000)"
            " select nextval('SQ_WZ_RCKMX0_RCKMXH'), ?, WZDMID, WZID00, KCID00, WZMC00, WZSXMC,"
            " CJID00, GJMC00, GG0000, PH0000, YXQ000, SXRQ00, WZDW00, CKPFJ0, CGJ000, BZ0000,"
            " BZDJ00, BZDW00, ZHL000, XZZD01, XZZD02, XZZD03, XZZD04, CKLSJ0, -CRKSL0, -ZJE000"
            " from WZ_RCKMX0 where RCKID0 = ? order by RCKMXH"_s,
            {id, returnId});
    // A loss is numbered in the storerooms' common series, whatever WZ_DJHSFACKFL says.
    dm.numberAtCommit(id, u"WZ_RCK000"_s, u"2"_s);
    return id;
}

// Confirms and audits the loss at once, as the loss audit does, and takes its lines out
// of their batches; inside the caller's transaction. False after a shortage (the whole
// transaction rolled back and reported by the decrement).
bool auditLoss(SqlSession &db, qint64 lossId, const ReturnSettings &s)
{
    // Takes the loss from '1' straight to '3'. The clock is read once in the subquery, because
    // clock_timestamp() moves on between calls and the confirmation and audit times, or a date and
    // its time around midnight, could otherwise differ.
    changeOne(db,
              u"update WZ_RCK000 h"
              "   set ZTBZ00 = '3', QRJSR0 = ?,"
              "       QRRQ00 = to_char(t.c, 'YYYYMMDD'), QRSJ00 = to_char(t.c, 'HH24:MI:SS'),"
              "       SHRQ00 = to_char(t.c, 'YYYYMMDD'), SHSJ00 = to_char(t.c, 'HH24:MI:SS')"
              "  from (select clock_timestamp() as c) t"
              " where h.RCKID0 = ? and h.KFBMBH = ? and h.ZTBZ00 = '1' and h.RCKLX0 = '27'"_s,
              {s.userId, lossId, s.deptId});
    return DecrementBatchesForLoss(db, lossId, IsStoreroom(db, s.deptId), s.extFieldCaptions);
}

} // namespace

// Leaves the loss in the entered state without touching any batch; AuditReturnLoss finishes it
// later in a transaction of its own. The commit here also gives the loss its number.
qint64 RegisterReturnLoss(TfrmDB &dm, qint64 returnId, const ReturnSettings &s)
{
    Transaction tx(dm.dbHis());
    const qint64 id = insertReturnLoss(dm, returnId, s);
    tx.commitReleasingLocks();
    return id;
}

std::optional<qint64> RegisterAuditedReturnLoss(TfrmDB &dm, qint64 returnId,
                                                const ReturnSettings &s)
{
    Transaction tx(dm.dbHis());
    const qint64 id = insertReturnLoss(dm, returnId, s);
    // After a shortage the transaction is already rolled back, the new loss included, so the id is
    // worthless and must not be returned, and nothing more may be written.
    if (!auditLoss(dm.dbHis(), id, s))
        return std::nullopt;
    tx.commitReleasingLocks();
    return id;
}

// For a loss registered earlier. A second call for the same loss throws, as it is no longer in
// state '1'; false means only a shortage.
bool AuditReturnLoss(SqlSession &db, qint64 lossId, const ReturnSettings &s)
{
    Transaction tx(db);
    if (!auditLoss(db, lossId, s))
        return false;
    tx.commit();
    return true;
}

QString IssuedToReturner(SqlSession &db, qint64 store, const QString &returnerId,
                         const QString &wzid)
{
    const auto returner = ReturnIdOf(returnerId);
    const auto item = ReturnIdOf(wzid);
    // An id that is not a number cannot have been issued anything, so the answer is "0" without a
    // query.
    if (!returner || !item)
        return u"0"_s;
    // The sum is turned into text by the database, so decimal quantities arrive exactly as stored.
    // The coalesce covers a sum over no rows, which would be NULL.
    return db
        .scalar(u"select coalesce(sum(crksl0), 0)::text from vw_wz_ckkssl"
                " where kfbmbh = ? and CGYGBH = ? and wzid00 = ?"_s,
                {store, *returner, *item})
        .toString();
}

QList<ReturnChoice> DepartmentReturners(SqlSession &db, const QString &deptId)
{
    QList<ReturnChoice> staff;
    for (const StaffEntry &member : DepartmentStaff(db, deptId))
        staff.append({member.id, member.name});
    return staff;
}

QList<ReturnChoice> ReturnTypeChoices(SqlSession &db, const QStringList &types)
{
    QList<ReturnChoice> choices;
    // The order follows the code, not the list passed in: for 32 and 29 the choice 29 comes first.
    // A code with no row in BM_RCKLB0 is left out.
    QSqlQuery q = db.select(u"select RCKBBH, RCKBMC from BM_RCKLB0 where RCKBBH = any (?::text[])"
                            " order by RCKBBH"_s,
                            {typeList(types)});
    while (q.next())
        choices.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return choices;
}
