#include "stockin/StockInSave.h"

#include "common/AmountRounding.h"
#include "common/DbError.h"
#include "common/SqlHelpers.h"
#include "common/SqlSession.h"
#include "common/UnitDB.h"
#include "stockin/StockInDocument.h"
#include "stockin/StockInLineRules.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

QString SupplierRequiredMessage()
{
    return u"供货单位不能为空！"_s;
}

QString ZeroQuantityQuestion()
{
    return u"本单有记录为零，不能保存，修改吗？,是：修改，否：删除数量为零的记录！"_s;
}

QString SaveFailedMessage()
{
    return u"数据出错,可能是数据重复.*"_s;
}

QString StockInSavedMessage(const QString &number)
{
    return u"入库单["_s + number + u"]保存成功！"_s;
}

QString ChangedElsewhereOnSaveMessage()
{
    return u"该入库单已被其他用户确认或删除，不能保存修改！"_s;
}

QString ChangedElsewhereOnDeleteMessage()
{
    return u"该入库单已被其他用户确认或删除，不能删除！"_s;
}

namespace {

// Thrown inside the saving transaction when the document is no longer ours to change.
struct DocumentChangedElsewhere
{
};

// An empty text is NULL; a number keeps its whole part.
QVariant integerOrNull(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    long double v = 0.0L;
    if (ParseDecimal(t, &v))
        return qlonglong(std::truncl(v));
    return t; // the database refuses it with its own message
}

QVariant absoluteOrNull(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        return t.mid(1);
    return t;
}

bool zeroQuantity(const StockInLine &line)
{
    return DecimalOrZero(line[LineField::BZSL00]) == 0.0L;
}

} // namespace

StockInSaver::StockInSaver(TfrmDB &dataModule, const StockInSettings &settings)
    : m_dm(dataModule), m_db(dataModule.dbHis()), m_settings(settings)
{
}

StockInSaveCheck StockInSaver::checkBeforeSave(StockInDocumentInput &input,
                                               const StockInValidationInput &validation) const
{
    StockInSaveCheck check;
    if ((m_settings.strictParties || m_settings.takeLatestSupplier.trimmed() == u"Y"_s)
        && input.supplierText.trimmed().isEmpty()) {
        check.message = SupplierRequiredMessage();
        check.focusSupplier = true;
        return check;
    }
    if (!input.lines.empty() && input.lines.back()[LineField::WZMC00].trimmed().isEmpty())
        input.lines.pop_back();
    const StockInValidation v = ValidateStockInLines(input.lines, validation, m_settings);
    if (!v.ok) {
        check.message = v.message;
        check.row = v.row;
        check.field = v.field;
        return check;
    }
    check.ok = true;
    return check;
}

StockInSaveResult StockInSaver::save(const StockInDocumentInput &input,
                                     const ZeroLineQuestion &correctZeroLines)
{
    StockInSaveResult result;
    // The question comes before the number is drawn: nothing waits on the user while a
    // transaction holds the document number series.
    std::vector<int> rows;
    for (int row = 0; row < int(input.lines.size()); ++row) {
        if (!zeroQuantity(input.lines[size_t(row)])) {
            rows.push_back(row);
            continue;
        }
        if (correctZeroLines && correctZeroLines(row)) {
            result.outcome = StockInSaveResult::Outcome::CorrectZeroLines;
            return result;
        }
        result.droppedRows << row;
    }

    const bool vendorReturn = isVendorReturnType(input.typeName);
    try {
        Transaction transaction(m_db);
        writeHeader(input, result);
        lockItemRows(input, rows);
        for (int row : rows) {
            const StockInLine &line = input.lines[size_t(row)];
            const LineTarget target = itemRow(line);
            insertLine(result.docId, line, target, vendorReturn);
            ++result.linesSaved;
        }
        if (result.linesSaved == 0) {
            m_db.exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {result.docId});
            result.documentRemoved = true;
        }
        transaction.commit();
    } catch (const DocumentChangedElsewhere &) {
        StockInSaveResult changed;
        changed.outcome = StockInSaveResult::Outcome::ChangedElsewhere;
        changed.docId = input.docId;
        changed.number = input.docNumber;
        return changed;
    } catch (const DbError &e) {
        StockInSaveResult failed;
        failed.outcome = StockInSaveResult::Outcome::Failed;
        failed.errorText = e.serverTextOrMessage();
        return failed;
    }
    result.outcome = StockInSaveResult::Outcome::Saved;

    const QString supplier = input.supplierText.trimmed();
    if (!supplier.isEmpty() && !input.supplierPicked)
        addTypedSupplier(supplier, result);
    return result;
}

void StockInSaver::writeHeader(const StockInDocumentInput &input, StockInSaveResult &result)
{
    const bool chosenDate = m_settings.siteVariant.trimmed() == u"3"_s;
    const QString stockInDate = chosenDate ? input.stockInDate.toString(u"yyyyMMdd"_s) : QString();
    const bool withSupplier = !input.supplierText.trimmed().isEmpty();
    const bool variant4 = m_settings.siteVariant.trimmed() == u"4"_s;

    if (input.state == StockInEditState::Modify) {
        const auto id = numericId(input.docId);
        if (!id)
            throw DocumentChangedElsewhere {};
        // Only while the document is still an unconfirmed stock-in of this storeroom;
        // the update locks it, so a confirmation waits until this save is over.
        QString sql = u"UPDATE WZ_RCK000 SET RCKLX0=?"_s;
        QVariantList params {input.typeCode.trimmed()};
        if (!variant4) {
            sql += u",CGYGBH=?"_s;
            params << input.buyerId;
        }
        if (withSupplier) {
            sql += u",FHBMBH=?,FHBMMC=?"_s;
            params << input.supplierId << input.supplierText;
        }
        sql += u",QRRQBC=? WHERE RCKID0=? AND ZTBZ00='1' AND RCKLB0='1' AND KFBMBH=?"_s;
        params << stockInDate << *id << m_settings.deptId;
        const QSqlQuery updated = m_db.exec(sql, params);
        if (updated.numRowsAffected() != 1)
            throw DocumentChangedElsewhere {};
        m_db.exec(u"DELETE FROM WZ_RCKMX0 WHERE RCKID0=?"_s, {*id});
        result.docId = QString::number(*id);
        result.number = input.docNumber;
        return;
    }

    const QString series = m_settings.numbersPerStoreroom.trimmed() == u"Y"_s
        ? u"WZ_RCK000_"_s + QString::number(m_settings.deptId)
        : u"WZ_RCK000"_s;
    result.number = m_dm.getDocumentNumber(series, u"1"_s).trimmed();
    const QVariant id = m_db.scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s);
    result.docId = id.toString();

    QString columns = u"RCKID0,RCKLB0,KFBMBH,RCKLX0,SHBMBH,SHBMMC"_s;
    QString values = u"?,'1',?,?,?,?"_s;
    QVariantList params {id.toLongLong(), m_settings.deptId, input.typeCode.trimmed(),
                         m_settings.deptId, m_settings.deptName.trimmed()};
    if (withSupplier) {
        columns += u",FHBMBH,FHBMMC"_s;
        values += u",?,?"_s;
        params << input.supplierId << input.supplierText;
    }
    if (input.buyersExist && !variant4) {
        columns += u",CGYGBH"_s;
        values += u",?"_s;
        params << input.buyerId;
    }
    columns += u",RCKDH0,KDRQ00,KDSJ00,RKYGBH,QRRQBC"_s;
    values
        += u",?,to_char(clock_timestamp(),'YYYYMMDD'),to_char(clock_timestamp(),'HH24:MI:SS'),?,?"_s;
    params << result.number << m_settings.userId << stockInDate;
    m_db.exec(u"INSERT INTO WZ_RCK000("_s + columns + u") VALUES("_s + values + u")"_s, params);
}

QString StockInSaver::itemRowKey(qlonglong product, const StockInLine &line) const
{
    if (m_settings.siteVariant.trimmed() == u"9"_s)
        return QString::number(product) + u'|' + line[LineField::GGXH00].trimmed();
    return QString::number(product) + u'|' + line[LineField::GG0000].trimmed() + u'|'
        + line[LineField::WZXH00].trimmed();
}

// Two workstations saving the same new size of a product at once would each find no
// row for it and each add one. The identities (product, size, model) of the lines'
// item rows are locked for the rest of the transaction before any is looked up, all in
// one statement and in one order, so that two saves never wait for each other in a
// circle. The dictionary may hold several rows of one size, so no unique constraint
// can do this.
void StockInSaver::lockItemRows(const StockInDocumentInput &input, const std::vector<int> &rows)
{
    QStringList picked;
    for (int row : rows) {
        if (const auto id = numericId(input.lines[size_t(row)][LineField::WZID00]))
            picked << QString::number(*id);
    }
    if (picked.isEmpty())
        return;
    QHash<qlonglong, qlonglong> products;
    QSqlQuery q = m_db.select(u"select WZID00, WZDMID from WZ_WZXX00 where WZID00 = any(?::bigint[])"_s,
                              {QString(u'{' + picked.join(u',') + u'}')});
    while (q.next())
        products.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    QStringList keys;
    for (int row : rows) {
        const StockInLine &line = input.lines[size_t(row)];
        const auto id = numericId(line[LineField::WZID00]);
        if (id && products.contains(*id))
            keys << itemRowKey(products.value(*id), line);
    }
    keys.removeDuplicates();
    if (keys.isEmpty())
        return;
    m_db.exec(u"select count(pg_advisory_xact_lock(hashtext('WZ_WZXX00'), hashtext(k)))"
              "  from (select k from unnest(?::text[]) k order by k offset 0) s"_s,
              {textArrayLiteral(keys)});
}

StockInSaver::LineTarget StockInSaver::itemRow(const StockInLine &line)
{
    const auto picked = numericId(line[LineField::WZID00]);
    QSqlQuery row = m_db.select(u"SELECT JLDW00,BZBHSL,WZDMID FROM WZ_WZXX00 WHERE WZID00=?"_s,
                                {picked ? QVariant(*picked) : QVariant(line[LineField::WZID00])});
    if (!row.next())
        throw DbError(u"物资["_s + line[LineField::WZMC00].trimmed() + u"]的规格记录不存在!"_s);
    const QString pickedUnits = row.value(1).toString();
    const qlonglong product = row.value(2).toLongLong();

    LineTarget target;
    target.wzdmid = QString::number(product);
    target.gg = line[LineField::GG0000].trimmed();

    // The row of the same product with the line's size and model; the picked
    // row itself when it matches, else a valid one before a void one.
    const bool variant9 = m_settings.siteVariant.trimmed() == u"9"_s;
    QString match;
    QVariantList params {product};
    if (variant9) {
        const QString ggxh = line[LineField::GGXH00].trimmed();
        if (!ggxh.isEmpty()) {
            match = u" and concat(trim(WZGG00), trim(WZXH00)) = ?"_s;
            params << ggxh;
        }
    } else {
        const QString gg = line[LineField::GG0000].trimmed();
        const QString xh = line[LineField::WZXH00].trimmed();
        if (!gg.isEmpty() || !xh.isEmpty()) {
            match = u" and wz_key(WZGG00) = wz_key(?) and wz_key(WZXH00) = wz_key(?)"_s;
            params << gg << xh;
        }
    }
    params << (picked ? *picked : 0);
    QSqlQuery found = m_db.select(u"select SFYX00, WZID00 from WZ_WZXX00 where WZDMID = ?"_s + match
                                      + u" order by (WZID00 = ?) desc, (SFYX00 = 'Y') desc, WZID00"
                                        " limit 1"_s,
                                  params);
    if (found.next()) {
        target.wzid = found.value(1).toString();
        if (found.value(0).toString().trimmed() == u"N"_s)
            m_db.exec(u"UPDATE WZ_WZXX00 SET SFYX00 ='Y' WHERE WZID00 =?"_s,
                      {found.value(1).toLongLong()});
        return target;
    }

    // A new size of the product: a copy of the picked row with the line's
    // size, model and prices.
    long double units = 0.0L;
    if (!isPositiveNumber(pickedUnits, &units))
        throw DbError(zeroUnitsPerPackageMessage());
    const QString price = line[LineField::CGJBZ0].trimmed();
    const QString issuePrice = FormatNumber(std::fabs(DecimalOrZero(price) / units));
    const QVariant newId = m_db.scalar(u"select nextval('SQ_WZ_WZXX00_WZID00')"_s);
    QString gg = line[LineField::GG0000].trimmed();
    QString xh = line[LineField::WZXH00].trimmed();
    if (variant9) {
        gg = line[LineField::GGXH00].trimmed();
        xh.clear();
        target.gg = gg;
    }
    m_db.exec(u"insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, BZDW00, JLDW00, GJMC00, BZBHSL,"
              " WZJCL0, WZGG00, WZXH00, SFXS00, RKDJ00, CKDJ00)"
              " select ?, WZDMID, SXDM00, BZDW00, JLDW00, GJMC00, BZBHSL, WZJCL0, ?, ?, 'Y', ?, ?"
              " from WZ_WZXX00 where WZID00 = ?"_s,
              {newId.toLongLong(), gg, xh, price, issuePrice, *picked});
    target.wzid = newId.toString();
    return target;
}

void StockInSaver::insertLine(const QString &docId, const StockInLine &line,
                              const LineTarget &target, bool vendorReturn)
{
    const StoredPackageValues v = ConvertPackageLine(line, vendorReturn);
    auto trimmed = [&](LineField f) {
        return line[f].trimmed();
    };
    auto entered = [&](LineField f) {
        return line[f];
    };
    const QVariantList params {
        docId.toLongLong(),
        trimmed(LineField::FPH000),
        trimmed(LineField::FPRQ00),
        target.wzid.toLongLong(),
        trimmed(LineField::WZMC00),
        trimmed(LineField::WZSXMC),
        integerOrNull(line[LineField::CJID00]),
        entered(LineField::CJMC00),
        trimmed(LineField::GJMC00),
        target.gg,
        trimmed(LineField::PH0000),
        trimmed(LineField::SCRQ00),
        integerOrNull(line[LineField::YXQ000]),
        trimmed(LineField::SXRQ00),
        trimmed(LineField::WZDW00),
        v.CRKSL0,
        v.CGJ000,
        absoluteOrNull(line[LineField::KL0000]),
        v.ZJE000,
        v.CKPFJ0,
        target.wzdmid.toLongLong(),
        trimmed(LineField::ZBQNM0),
        trimmed(LineField::ZBXH00),
        trimmed(LineField::PZWH00),
        InvoiceArrivalToStore(line[LineField::FPDWQK], m_settings.invoiceArrivalDefault),
        trimmed(LineField::BZ0000),
        v.CKLSJ0,
        v.ZHL000,
        v.BZDJ00,
        trimmed(LineField::BZDW00),
        entered(LineField::QGKSBH).trimmed(),
        entered(LineField::XZZD01),
        entered(LineField::XZZD02),
        entered(LineField::XZZD03),
        entered(LineField::XZZD04),
        entered(LineField::MJPH00),
        entered(LineField::TXM000),
    };
    m_db.exec(u"INSERT INTO WZ_RCKMX0 (RCKMXH,RCKID0,FPH000,FPRQ00,WZID00,WZMC00,WZSXMC,CJID00,"
              "CJMC00,GJMC00,GG0000,PH0000,SCRQ00,YXQ000,SXRQ00,WZDW00,CRKSL0,CGJ000,KL0000,"
              "ZJE000,CKPFJ0,WZDMID,ZBQNM0,ZBXH00,PZWH00,FPDWQK,BZ0000,CKLSJ0,ZHL000,BZDJ00,"
              "BZDW00,QGKSBH,XZZD01,XZZD02,XZZD03,XZZD04,MJPH00,TXM000)"
              " VALUES (nextval('SQ_WZ_RCKMX0_RCKMXH'),?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
              "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
              params);
}

void StockInSaver::addTypedSupplier(const QString &name, StockInSaveResult &result)
{
    try {
        Transaction transaction(m_db);
        // Two workstations adding the same typed name at once add it once: the second
        // waits here and then finds the first one's row. Names are not unique across
        // departments, so no constraint can do this.
        m_db.exec(u"select pg_advisory_xact_lock(hashtext('BM_WZGHDW'), hashtext(?))"_s, {name});
        QString py;
        QString wb;
        // Cut to the width of the supplier's initials columns.
        QSqlQuery initials = m_db.select(u"select py, wb from SP_YK_GETPYWB(?, ?)"_s, {name, 20});
        if (initials.next()) {
            py = initials.value(0).toString();
            wb = initials.value(1).toString();
        }
        if (m_db.scalar(u"select 1 from VW_BM_WZGHDW where GHDWMC = ?"_s, {name}).isValid())
            return;
        const qlonglong id = m_db.scalar(u"select nextval('SQ_BM_WZGHDW_GHDWID')"_s).toLongLong();
        m_db.exec(u"Insert into BM_WZGHDW(GHDWID,GHDWBH,GHDWMC,PYSM00,WBSM00,ZDTJBZ)"
                  " Values(?,?,?,?,?,?)"_s,
                  {id, QString::number(id).rightJustified(5, u'0'), name, py, wb, u"1"_s});
        transaction.commit();
        result.supplierAdded = true;
    } catch (const DbError &e) {
        result.supplierError = e.serverTextOrMessage();
    }
}

StockInDeleteResult DeleteStockIn(SqlSession &db, const QString &docId, qint64 storeroom)
{
    StockInDeleteResult result;
    const auto id = numericId(docId);
    if (!id) {
        result.outcome = StockInDeleteResult::Outcome::ChangedElsewhere;
        return result;
    }
    try {
        Transaction transaction(db);
        // The lock keeps a confirmation out until the document is gone; a document
        // confirmed meanwhile no longer qualifies once the lock is granted.
        QSqlQuery locked = db.exec(u"select RCKID0 from WZ_RCK000 where RCKID0 = ? and ZTBZ00 = '1'"
                                   " and RCKLB0 = '1' and KFBMBH = ? for update"_s,
                                   {*id, storeroom});
        if (!locked.next()) {
            result.outcome = StockInDeleteResult::Outcome::ChangedElsewhere;
            return result;
        }
        db.exec(u"delete from WZ_RCKMX0 where RCKID0 = ?"_s, {*id});
        const QSqlQuery deleted = db.exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {*id});
        if (deleted.numRowsAffected() != 1) {
            result.outcome = StockInDeleteResult::Outcome::ChangedElsewhere;
            return result;
        }
        transaction.commit();
        result.outcome = StockInDeleteResult::Outcome::Deleted;
    } catch (const DbError &e) {
        result.outcome = StockInDeleteResult::Outcome::Failed;
        result.errorText = e.serverTextOrMessage();
    }
    return result;
}
