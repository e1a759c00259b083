/*
 * Handles sales of stock to patients. A sale is an out-document in WZ_RCK000 with lines in
 * WZ_RCKMX0, plus a charge order in YJ_YW0000 with items in YJ_YWJJ00; the order holds the
 * document id as text in YZCFID. SaveRetail and DeleteRetail change both sides in one transaction,
 * so neither is stored without the other. ValidateRetail is a separate step to run before
 * SaveRetail, which does not repeat its checks. The remaining functions find patients, prices,
 * open sales and the texts for the windows.
 */
#include "stockout/PatientRetail.h"

#include "common/cards/CardReading.h"
#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/text/AmountRounding.h"
#include "documents/DocumentRows.h"
#include "documents/DocumentStatus.h"
#include "documents/OutDocumentRules.h"
#include "stockout/RequisitionRules.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Both names are looked up literally, in bm_zlzd00 and bm_bmbm00. If an entry is renamed there,
// new sales are refused until the names agree again.
const QString kRetailItem = u"物资材料(零售)"_s;
const QString kRetailDept = u"物资零售科"_s;

// The documents the retail windows change: entered out-documents of the storeroom.
const QString kOpenInStore = u" h.RCKLB0 = '2' and h.ZTBZ00 = '1' and h.KFBMBH = ?"_s;

// Thrown inside a transaction to leave it with an outcome of its own.
struct Stop
{
    // SaveRetail copies these three fields unchanged into the result it returns.
    RetailSaveResult::Outcome outcome;
    QString message;
    QString detail;
};

// Shared by the two public lookups: one passes a patient id, the other a flag and a registration
// number, and the values not used stay empty.
PatientInfo patient(SqlSession &db, const QVariant &id, const QVariant &flag, const QVariant &number)
{
    QSqlQuery q = db.select(u"select * from SP_YJ_GETBRXX(?::numeric, ?::text, ?::text)"_s,
                            {id, flag, number});
    // No row is treated as an error, so callers must be ready for a DbError instead of testing for
    // an empty patient.
    if (!q.next())
        throw DbError(u"病人信息不存在！"_s);
    const QSqlRecord r = q.record();
    PatientInfo p;
    p.patientId = TrimmedFieldText(r, u"PBRID00"_s).toLongLong();
    p.registrationId = TrimmedFieldText(r, u"PZYGHID"_s);
    p.registrationNumber = TrimmedFieldText(r, u"PZYHGHH"_s);
    p.flag = TrimmedFieldText(r, u"PMZZYBZ"_s);
    p.name = TrimmedFieldText(r, u"PXM0000"_s);
    p.sex = TrimmedFieldText(r, u"PXB0000"_s);
    p.birthDate = TrimmedFieldText(r, u"PCSRQ00"_s);
    p.department = TrimmedFieldText(r, u"PKSMC00"_s);
    p.feeCategory = TrimmedFieldText(r, u"PYBMC00"_s);
    // A patient id that is 0 or not a number gets class 0 in place of the returned field.
    p.insuranceClass = p.patientId != 0 ? TrimmedFieldText(r, u"PYBBRLB"_s) : u"0"_s;
    p.balance = TrimmedFieldText(r, u"PMZYE00"_s);
    p.age = TrimmedFieldText(r, u"PBRNL00"_s);
    return p;
}

// ok is left at its default, which has to mean refused; only the end of ValidateRetail sets it. A
// row of -1 says that the refusal concerns the document as a whole.
RetailCheck refuse(const QString &message, int row, CkField field)
{
    RetailCheck c;
    c.message = message;
    c.row = row;
    c.field = field;
    return c;
}

// The birth date as the charge order stores it: 'YYYYMMDD' from "YYYY.MM.DD".
QString birthDate8(const QString &typed)
{
    QString t = typed;
    // Underscores and blanks are dropped too, and the length is not checked: "2000.01.01" becomes
    // "20000101", but "2000.01.__" becomes "200001".
    t.remove(u'.').remove(u'_').remove(u' ');
    return t;
}

} // namespace

QString RetailWindowCaption()
{
    return u"库存物资耗材零售"_s;
}

QString RetailConfirmCaption()
{
    return u"病人零售确认"_s;
}

QString PatientRequiredMessage()
{
    return u"请先读卡,该模块是卖给病人的,必须要有病人！"_s;
}

// Differs from BirthDateSaveWarning in a single character (象 here, 像 there), so the two texts
// cannot be swapped for one another unnoticed.
QString BirthDateFormatWarning()
{
    return u"日期格式应象2000.01.01"_s;
}

QString BirthDateSaveWarning()
{
    return u"日期格式应像2000.01.01"_s;
}

// The item name is written out again here; a change to kRetailItem has to be repeated in this
// text.
QString RetailItemMissingMessage()
{
    return u"收费项目‘物资材料(零售)’不存在，请联系管理员！"_s;
}

// Repeats the name in kRetailDept, so the two must be changed together.
QString RetailDepartmentMissingMessage()
{
    return u"部门‘物资零售科’不存在，请联系管理员！"_s;
}

QString RetailPricingErrorCaption()
{
    return u"医技计价出错,操作失败"_s;
}

// DeleteRetail uses this text and the next one to tell which of its steps failed.
QString ChargeOrderDeleteFailedMessage()
{
    return u"医技业务删除出错！"_s;
}

QString ChargeItemsDeleteFailedMessage()
{
    return u"医技业务计价删除出错！"_s;
}

QString RetailAccountText()
{
    return u"门诊"_s;
}

// The registration number is trimmed and goes with flag 0; no patient id is given.
PatientInfo PatientByRegistration(SqlSession &db, const QString &number)
{
    return patient(db, QString(), u"0"_s, number.trimmed());
}

PatientInfo PatientById(SqlSession &db, qint64 patientId)
{
    return patient(db, patientId, QString(), QString());
}

// Gives nullopt when no card was read. A card that was read but has no numeric patient id gives 0,
// so the caller has to tell the two cases apart.
std::optional<qint64> ReadPatientCard(QString *cardText)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString cardNo, faceNo, patient;
    qint64 staff = 0;
    const bool read = ReadCard(u"1"_s, &cardNo, &staff, &faceNo, &patient);
    // The cursor is restored before the result is tested, so a failed read does not leave the wait
    // cursor behind.
    QGuiApplication::restoreOverrideCursor();
    if (!read)
        return std::nullopt;
    // The face number is preferred, with the card number as the fallback. After a failed read the
    // caller's text is left as it was.
    if (cardText)
        *cardText = faceNo.isEmpty() ? cardNo : faceNo;
    return patient.trimmed().toLongLong();
}

QString ShowBirthDate(const QString &yyyymmdd)
{
    const QString t = yyyymmdd.trimmed();
    // Only an eight-character value gets dots: "20000101" becomes "2000.01.01", and other lengths
    // come back merely trimmed.
    if (t.size() != 8)
        return t;
    return t.left(4) + u'.' + t.mid(4, 2) + u'.' + t.mid(6, 2);
}

QString RetailPriceFromMarkup(const QString &issuePrice, const QString &markup)
{
    // nearbyint rounds an exact half to the even neighbour in the default mode, and the tiny
    // addend lifts such halves upward. Price 0.25 with markup 0.06 gives 26.5 cents, then
    // 26.5000499, then 27, so the result is 0.27; without the addend it would be 0.26.
    const long double cents
        = (DecimalOrZero(markup) + 1.0L) * DecimalOrZero(issuePrice) * 100.0L + 4.99e-5L;
    return FormatFixed(std::nearbyint(cents) / 100.0L, 2);
}

bool FillRetailLine(OutDocumentLine &line, const QStringList &values, const OutDocumentSettings &settings)
{
    // Kept aside because filling the line from stock may overwrite the retail price, which the
    // last branch below puts back.
    const QString retailBefore = line[CkField::LSJ000];
    OutDocumentSettings plain = settings;
    // Works on a copy, so the extension field switches are set to N for this call only and the
    // caller's settings stay as they are.
    plain.extFieldFromMaterial.fill(u"N"_s);
    if (!FillLineFromStock(line, values, plain))
        return false;
    // Three cases decide the price. An empty value 12 clears it. Otherwise a markup in value 20 is
    // applied to value 4, so 10 with 0.15 gives 11.50. With no markup the line keeps the price it
    // had before. value() yields an empty text for a position beyond the end of a short list.
    const QString batchRetail = values.value(12).trimmed();
    const QString markup = values.value(20).trimmed();
    if (batchRetail.isEmpty())
        line[CkField::LSJ000].clear();
    else if (!markup.isEmpty())
        line[CkField::LSJ000] = RetailPriceFromMarkup(values.value(4), markup);
    else
        line[CkField::LSJ000] = retailBefore;
    return true;
}

// Stops at the first refusal and reports its row and field, so the caller can lead the user there.
// The lines are checked in order, the number of lines after them.
RetailCheck ValidateRetail(SqlSession &db, const std::vector<OutDocumentLine> &lines,
                           const OutDocumentSettings &settings)
{
    const RequisitionLineCap cap = ParseRequisitionLineCap(settings.lineCap);
    if (!cap.valid)
        return refuse(LineCapSettingMessage(), -1, CkField::WZMC00);
    // Adds up the quantity per batch across the lines. With 10 in stock, two lines of 6 from one
    // batch pass at the first (6) and are refused at the second (12), though each alone would fit.
    QHash<QString, long double> taken;
    for (int row = 0; row < int(lines.size()); ++row) {
        const OutDocumentLine &line = lines[size_t(row)];
        if (line[CkField::WZMC00].trimmed().isEmpty())
            return refuse(u"WZMC00物资名称不能为空!"_s, row, CkField::WZMC00);
        const QString quantityText = line[CkField::CRKSL0].trimmed();
        long double quantity = 0.0L;
        if (quantityText.isEmpty() || !ParseDecimal(quantityText, &quantity))
            return refuse(u"CRKSL0出入库数量不能为空!"_s, row, CkField::CRKSL0);
        if (quantity <= 0.0L)
            return refuse(u"CRKSL0出入库数量必须大于零!"_s, row, CkField::CRKSL0);
        // The accepted range is above 0 up to and including 999999999.
        if (quantity > 999999999.0L)
            return refuse(u"CRKSL0超过有效范围!"_s, row, CkField::CRKSL0);
        const QString batch = line[CkField::KCID00].trimmed();
        bool ok = false;
        const qlonglong batchId = batch.toLongLong(&ok);
        // A batch id that is not a number skips the query and leaves the stock value null.
        const QVariant stock = ok ? db.scalar(u"SELECT coalesce(KCZSL0, 0)::text FROM WZ_KC0000"
                                              " WHERE KCID00 = ?"_s,
                                              {batchId})
                                  : QVariant();
        // The first use of a batch creates its entry at zero. The reference writes straight into
        // the hash, so the running sum is kept for later lines.
        long double &sum = taken[batch];
        sum += quantity;
        if (sum > DecimalOrZero(stock.toString()))
            return refuse(u"出库数量不能大于本批次库存数!"_s, row, CkField::JCS000);
    }
    const int count = int(lines.size());
    // Two limits apply independently: the setting N allows 12 lines and refuses a 13th, and a
    // parsed maximum, where there is one, is checked next.
    if (settings.lineCap.trimmed() == u"N"_s && count > 12)
        return refuse(u"一张单据最多允许输入十二条物资!"_s, -1, CkField::WZMC00);
    if (cap.most && count > *cap.most)
        return refuse(LineCapExceededMessage(*cap.most), -1, CkField::WZMC00);
    // An empty document is refused without a text, so the caller must go by ok and not by whether
    // there is a message.
    if (count == 0)
        return refuse({}, -1, CkField::WZMC00);
    RetailCheck ok;
    ok.ok = true;
    return ok;
}

// Reports database errors as outcome Failed instead of letting a DbError out. Leaving the try
// block before the commit gives up the changes made so far.
RetailSaveResult SaveRetail(TfrmDB &dm, const OutDocumentSettings &settings,
                            const RetailSaveInput &input)
{
    SqlSession &db = dm.dbHis();
    RetailSaveResult result;
    // Any state other than Modify creates a new document and a new charge order.
    const bool adding = input.state != StockOutEditState::Modify;
    try {
        Transaction tx(db);
        QVariant order;
        qlonglong docId = 0;
        if (adding) {
            // If the name occurs more than once the lowest id is taken; NewestOpenRetail picks its
            // item by the same rule.
            const QVariant item = db.scalar(
                u"select ZLXMID from bm_zlzd00 where ZLXMJC = ? order by ZLXMID limit 1"_s,
                {kRetailItem});
            if (!item.isValid() || item.isNull())
                throw Stop {RetailSaveResult::Outcome::Refused, RetailItemMissingMessage(), {}};
            QSqlQuery dept = db.select(u"select BMBH00, trim(BMMC00) from bm_bmbm00"
                                       " where BMMC00 = ? order by BMBH00 limit 1"_s,
                                       {kRetailDept});
            if (!dept.next())
                throw Stop {RetailSaveResult::Outcome::Refused, RetailDepartmentMissingMessage(), {}};
            const QVariant deptId = dept.value(0);
            const QString deptName = dept.value(1).toString();

            order = db.scalar(u"select nextval('SQ_YJ_YW0000_YJDJH0')"_s);
            // The document id is drawn before either row is inserted, because the charge order
            // stores it in YZCFID.
            docId = NewDocumentId(db);
            // The order number fills both YJDJH0 and YJFZH0, which is why it is bound twice; the
            // values must stay in the order of the column list.
            db.exec(u"insert into YJ_YW0000 (YJDJH0, YJFZH0, YJKSBH, BRID00, BRXM00, XB0000,"
                    " CSRQ00, ZLXMID, KDYS00, KDKSBH, KDRQ00, KDSJ00, LRXM00, FBZXBZ, XMZT00,"
                    " MZZYBZ, SL0000, YJLRBZ, YZCFID)"
                    " values (?::numeric, ?::numeric, ?, ?, ?, ?, ?, ?::numeric, ?, ?,"
                    " to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),"
                    " '测试', 'N', '1', '0', 1, 'Y', ?)"_s,
                    {order, order, settings.deptId, input.patientId, input.name.trimmed(),
                     input.sex.trimmed(), birthDate8(input.birthDate), item, settings.userId,
                     settings.deptId, QString::number(docId)});
            // The storeroom is entered as the sending side and the retail department as the
            // receiving side. ZTBZ00 is not among the columns, so its value comes from the
            // database.
            db.exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC,"
                    " SHBMBH, SHBMMC, KDRQ00, KDSJ00, RKYGBH)"
                    " values (?, '2', ?, '21', ?, ?, ?, ?, to_char(clock_timestamp(), 'YYYYMMDD'),"
                    " to_char(clock_timestamp(), 'HH24:MI:SS'), ?)"_s,
                    {docId, settings.deptId, settings.deptId, settings.deptName.trimmed(), deptId,
                     deptName, settings.userId});
            // The document number is only requested here; it is read back with committedNumber
            // once the commit is done.
            dm.numberAtCommit(docId, TfrmDB::stockDocumentSeries(settings.numbersPerStoreroom,
                                                                 settings.deptId),
                              u"2"_s);
        } else {
            const std::optional<qlonglong> id = numericId(input.docId);
            // The document and its open order are locked: a confirmation or a void
            // elsewhere waits until this save is over.
            QSqlQuery doc = id ? db.exec(u"select h.RCKID0 from WZ_RCK000 h where h.RCKID0 = ? and"_s
                                             + kOpenInStore + u" for update"_s,
                                         {*id, settings.deptId})
                               : QSqlQuery();
            // The id is tested first, so next() is not called on the empty query made for an id
            // that is not a number. A document that is no longer open or belongs to another
            // storeroom ends here too.
            if (!id || !doc.next())
                throw Stop {RetailSaveResult::Outcome::ChangedElsewhere, {}, {}};
            docId = *id;
            order = db.scalar(u"select YJDJH0 from YJ_YW0000 where YZCFID = ? and XMZT00 = '1'"
                              " for update"_s,
                              {QString::number(docId)});
            // No open charge order belongs to the document, so the save stops before anything is
            // deleted.
            if (!order.isValid())
                throw Stop {RetailSaveResult::Outcome::ChangedElsewhere, {}, {}};
            // Changing a sale replaces its lines and charge items completely; the loop and the
            // pricing call below create them again. The header and the charge order keep their
            // rows, ids and patient data.
            db.exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {docId});
            db.exec(u"delete from YJ_YWJJ00 where YJDJH0 = ?::numeric"_s, {order});
            result.number = input.docNumber.trimmed();
        }
        // Each line is taken by value, so the adjustments for storing do not reach the caller's
        // input: an empty retail price becomes 0 and YXQ000 is emptied.
        for (OutDocumentLine line : input.lines) {
            if (line[CkField::LSJ000].trimmed().isEmpty())
                line[CkField::LSJ000] = u"0"_s;
            line[CkField::YXQ000].clear();
            InsertStockOutLine(db, QString::number(docId), line, settings.decimals, false);
        }
        // The procedure receives nothing but the order number, so the lines have to be in the
        // database before it is called.
        QSqlQuery priced
            = db.exec(u"select AS_YHMSG0, AS_SYSMSG from SP_WZ_LSYWJJ(?::numeric)"_s, {order});
        priced.next();
        const QString userMessage = priced.value(0).toString();
        // A non-blank first column means that pricing failed. Throwing here also undoes the
        // document and its lines, so no unpriced sale remains.
        if (!userMessage.trimmed().isEmpty())
            throw Stop {RetailSaveResult::Outcome::PricingFailed, userMessage,
                        priced.value(1).toString()};
        // A new document gets its number from the commit, so committedNumber has to come after it;
        // a changed one keeps the number set above.
        if (adding) {
            tx.commitReleasingLocks();
            result.number = dm.committedNumber(docId);
        } else {
            tx.commit();
        }
        result.docId = QString::number(docId);
        result.outcome = RetailSaveResult::Outcome::Saved;
    } catch (const Stop &stop) {
        // A fresh result is returned, because the one being built may already carry a document
        // number.
        RetailSaveResult stopped;
        stopped.outcome = stop.outcome;
        stopped.message = stop.message;
        stopped.detail = stop.detail;
        return stopped;
    } catch (const DbError &e) {
        RetailSaveResult failed;
        failed.outcome = RetailSaveResult::Outcome::Failed;
        failed.message = RaisedMessage(e.serverTextOrMessage());
        failed.detail = e.serverTextOrMessage();
        return failed;
    }
    return result;
}

// Removes both halves of a sale, or neither. An id that is not a number is answered like a
// document that is no longer open, without asking the database.
RetailDeleteResult DeleteRetail(SqlSession &db, const QString &docId, qint64 storeroom)
{
    RetailDeleteResult result;
    const std::optional<qlonglong> id = numericId(docId);
    if (!id) {
        result.outcome = RetailDeleteResult::Outcome::ChangedElsewhere;
        return result;
    }
    // Which step failed decides the message.
    QString step = u"出库明细删除出错！"_s;
    try {
        Transaction tx(db);
        QSqlQuery doc = db.exec(u"select h.RCKID0 from WZ_RCK000 h where h.RCKID0 = ? and"_s
                                    + kOpenInStore + u" for update"_s,
                                {*id, storeroom});
        // No row means that the sale is gone, no longer in state 1 or held by another storeroom.
        // Nothing has been deleted yet, so the transaction is left without a commit.
        if (!doc.next()) {
            result.outcome = RetailDeleteResult::Outcome::ChangedElsewhere;
            return result;
        }
        db.exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {*id});
        db.exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {*id});
        // The text is changed before the statement it describes, so the catch below reports the
        // step that was running.
        step = ChargeOrderDeleteFailedMessage();
        // The returned order numbers are the only link to the charge items once the order rows are
        // gone. The loop below copes with none, one or several.
        QSqlQuery orders = db.exec(u"delete from YJ_YW0000 where YZCFID = ? returning YJDJH0"_s,
                                   {QString::number(*id)});
        step = ChargeItemsDeleteFailedMessage();
        while (orders.next())
            db.exec(u"delete from YJ_YWJJ00 where YJDJH0 = ?::numeric"_s, {orders.value(0)});
        tx.commit();
        result.outcome = RetailDeleteResult::Outcome::Deleted;
    } catch (const DbError &e) {
        result.outcome = RetailDeleteResult::Outcome::Failed;
        result.message = step;
        result.detail = e.serverTextOrMessage();
    }
    return result;
}

QString NewestOpenRetail(SqlSession &db, qint64 patientId, qint64 storeroom)
{
    // YZCFID is text: nullif turns a blank into null, so the cast does not fail on it and such
    // orders simply do not join. Of the patient's open sales in this storeroom the highest
    // document id wins, and an empty text is returned when there is none.
    const QVariant id = db.scalar(
        u"select a.RCKID0 from YJ_YW0000 b"
        "  join WZ_RCK000 a on a.RCKID0 = nullif(trim(b.YZCFID), '')::bigint"
        " where b.BRID00 = ? and b.XMZT00 = '1' and a.ZTBZ00 = '1' and a.KFBMBH = ?"
        "   and b.ZLXMID = (select min(z.ZLXMID) from bm_zlzd00 z where z.ZLXMJC = ?)"
        " order by a.RCKID0 desc limit 1"_s,
        {patientId, storeroom, kRetailItem});
    return id.isValid() ? id.toString() : QString();
}

// Gives an empty text both for an id that is not a number and for a document that does not exist.
QString RetailNumber(SqlSession &db, const QString &docId)
{
    const std::optional<qlonglong> id = numericId(docId);
    if (!id)
        return {};
    const QVariant n = db.scalar(u"select trim(RCKDH0) from WZ_RCK000 where RCKID0 = ?"_s, {*id});
    return n.isValid() ? n.toString() : QString();
}

QString RetailChargeAmount(SqlSession &db, const QString &docId, qint64 patientId)
{
    // The patient has to match as well as the document, so the id of another patient's sale yields
    // an empty text.
    const QVariant amount
        = db.scalar(u"select ZJE000::text from YJ_YW0000 where YZCFID = ? and BRID00 = ?"_s,
                    {docId.trimmed(), patientId});
    return amount.isValid() ? amount.toString() : QString();
}

DocumentListQuery RetailDocumentList(qint64 storeroom, const QDate &start, const QDate &end,
                                     qint64 patientId)
{
    // Both end days are included. The dates are compared as yyyyMMdd text, which sorts in the same
    // order as the days themselves. The four values must keep the order of the placeholders:
    // patient, storeroom, start, end.
    return {u"SELECT a.RCKDH0, a.BMMC00, a.RCKBMC, a.KDRQ00, a.BZ0000, a.RCKID0, a.KFBMBH,"
            "       a.KSQLDH, a.SHBMBH, a.SHBMMC"
            "  FROM YJ_YW0000 b"
            "  JOIN VW_WZ_RCK000 a ON a.RCKID0 = nullif(trim(b.YZCFID), '')::bigint"
            " WHERE b.BRID00 = ?"
            "   AND a.KFBMBH = ?"
            "   AND a.RCKLB0 = '2'"
            "   AND a.ZTBZ00 = '1'"
            "   AND a.KDRQ00 >= ?"
            "   AND a.KDRQ00 <= ?"
            " ORDER BY a.RCKDH0 DESC"_s,
            {patientId, storeroom, start.toString(u"yyyyMMdd"_s), end.toString(u"yyyyMMdd"_s)}};
}
