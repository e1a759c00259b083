#include "stockin/StockInSave.h"

#include "common/text/AmountRounding.h"
#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "documents/DocumentFlow.h"
#include "documents/DocumentStatus.h"
#include "documents/ZeroQuantityLines.h"
#include "stockin/StockInDocument.h"
#include "stockin/StockInLineRules.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>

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
    const std::optional<std::vector<int>> rows = RowsWithQuantity(
        int(input.lines.size()),
        [&input](int row) { return zeroQuantity(input.lines[size_t(row)]); }, correctZeroLines,
        result.droppedRows);
    if (!rows) {
        result.outcome = StockInSaveResult::Outcome::CorrectZeroLines;
        return result;
    }

    const bool vendorReturn = isVendorReturnType(input.typeName);
    try {
        Transaction transaction(m_db);
        writeHeader(input, result);
        std::vector<const StockInLine *> lines;
        for (int row : *rows)
            lines.push_back(&input.lines[size_t(row)]);
        const std::vector<LineTarget> targets = itemRows(lines);
        insertLines(result.docId, lines, targets, vendorReturn);
        result.linesSaved = int(lines.size());
        if (result.linesSaved == 0) {
            m_db.exec(u"delete from WZ_RCK000 where RCKID0 = ?"_s, {result.docId});
            result.documentRemoved = true;
        }
        // A new document is numbered by its commit (WZ_DJHDQ0), which lets the series
        // go before its write to disk: saves of other workstations queue neither
        // behind this one's statements nor behind its disk. A save that kept no line
        // draws its number all the same.
        const bool numbered = input.state != StockInEditState::Modify;
        if (numbered && result.documentRemoved)
            result.number = m_dm.getDocumentNumber(numberSeries(), u"1"_s).trimmed();
        else if (numbered)
            m_dm.numberAtCommit(result.docId.toLongLong(), numberSeries(), u"1"_s);
        if (m_beforeCommit)
            m_beforeCommit();
        transaction.commitReleasingLocks();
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
        failed.failedMessage = e.isLockTimeout() ? DocumentBusyMessage() : SaveFailedMessage();
        return failed;
    }
    result.outcome = StockInSaveResult::Outcome::Saved;
    if (input.state != StockInEditState::Modify && !result.documentRemoved)
        result.number = m_dm.committedNumber(result.docId.toLongLong());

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

    QString columns = u"RCKID0,RCKLB0,KFBMBH,RCKLX0,SHBMBH,SHBMMC"_s;
    QString values = u"nextval('SQ_WZ_RCK000_RCKID0'),'1',?,?,?,?"_s;
    QVariantList params {m_settings.deptId, input.typeCode.trimmed(), m_settings.deptId,
                         m_settings.deptName.trimmed()};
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
    // The number comes with the commit.
    columns += u",KDRQ00,KDSJ00,RKYGBH,QRRQBC"_s;
    values += u",to_char(clock_timestamp(),'YYYYMMDD'),to_char(clock_timestamp(),'HH24:MI:SS'),?,?"_s;
    params << m_settings.userId << stockInDate;
    QSqlQuery inserted = m_db.exec(u"INSERT INTO WZ_RCK000("_s + columns + u") VALUES("_s + values
                                       + u") RETURNING RCKID0"_s,
                                   params);
    if (!inserted.next())
        throw DbError(u"入库单保存失败"_s);
    result.docId = inserted.value(0).toString();
}

QString StockInSaver::numberSeries() const
{
    return TfrmDB::stockDocumentSeries(m_settings.numbersPerStoreroom, m_settings.deptId);
}

namespace {

QJsonValue jsonText(const QVariant &v)
{
    const QVariant b = SqlSession::bindable(v);
    if (!b.isValid() || b.isNull())
        return QJsonValue::Null;
    return b.toString();
}

QString jsonOf(const QJsonArray &rows)
{
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// One line's wish for an item row: its product, its size and model (or the two joined,
// site variant "9"), and the row it was picked from.
struct ItemGroupKey
{
    qlonglong product = 0;
    QString key; // "size|model", or the joined text
    bool operator==(const ItemGroupKey &o) const { return product == o.product && key == o.key; }
};

} // namespace

// The item rows of all lines, with the meaning of finding them line by line: for each
// line the rows of its product whose size and model match (any row when the line has
// neither), the picked row itself first, then a valid row before a void one, then the
// oldest; a void row found is made valid again; none found, a copy of the picked row with
// the line's size, model and prices is made. A later line sees what an earlier one made
// or made valid again. Four statements whatever the number of lines: the identities are
// locked (two workstations saving the same new size make one row), the matching rows
// read, then the rows made valid and the new rows added together.
std::vector<StockInSaver::LineTarget>
StockInSaver::itemRows(const std::vector<const StockInLine *> &lines)
{
    std::vector<LineTarget> targets(lines.size());
    if (lines.empty())
        return targets;
    const bool variant9 = m_settings.siteVariant.trimmed() == u"9"_s;
    auto sizeKey = [&](const StockInLine &line) -> QString {
        if (variant9)
            return line[LineField::GGXH00].trimmed();
        return line[LineField::GG0000].trimmed() + u'|' + line[LineField::WZXH00].trimmed();
    };

    // 1. The picked rows' products and units, the identities locked in one order for the
    //    rest of the transaction before any row is looked for.
    QJsonArray wanted;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto picked = numericId((*lines[i])[LineField::WZID00]);
        wanted.append(QJsonObject {{u"ord"_s, int(i)},
                                   {u"picked"_s, picked ? QJsonValue(QString::number(*picked))
                                                        : QJsonValue::Null},
                                   {u"k"_s, sizeKey(*lines[i])}});
    }
    QSqlQuery picked = m_db.exec(
        u"with l as (select * from json_to_recordset(?::json) as l(ord int, picked bigint, k text)),"
        " p as (select l.ord, l.k, x.WZDMID, x.BZBHSL from l join WZ_WZXX00 x on x.WZID00 = l.picked),"
        " locked as materialized ("
        "   select count(pg_advisory_xact_lock(hashtext('WZ_WZXX00'), hashtext(s.k))) as n"
        "     from (select distinct concat(p.WZDMID, '|', p.k) as k from p order by 1 offset 0) s)"
        " select p.ord, p.WZDMID, p.BZBHSL from p, locked"_s,
        {jsonOf(wanted)});
    std::vector<qlonglong> product(lines.size(), 0);
    std::vector<QString> units(lines.size());
    std::vector<bool> found(lines.size(), false);
    while (picked.next()) {
        const int i = picked.value(0).toInt();
        product[size_t(i)] = picked.value(1).toLongLong();
        units[size_t(i)] = picked.value(2).toString();
        found[size_t(i)] = true;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        if (!found[i])
            throw DbError(u"物资["_s + (*lines[i])[LineField::WZMC00].trimmed() + u"]的规格记录不存在!"_s);

    // 2. The rows that match each (product, size and model).
    std::vector<ItemGroupKey> groups;
    std::vector<int> groupOf(lines.size());
    QJsonArray groupRows;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ItemGroupKey key {product[i], sizeKey(*lines[i])};
        const auto at = std::find(groups.begin(), groups.end(), key);
        if (at != groups.end()) {
            groupOf[i] = int(at - groups.begin());
            continue;
        }
        groupOf[i] = int(groups.size());
        groups.push_back(key);
        const StockInLine &line = *lines[i];
        groupRows.append(QJsonObject {{u"g"_s, groupOf[i]},
                                      {u"product"_s, QString::number(key.product)},
                                      {u"gg"_s, line[LineField::GG0000].trimmed()},
                                      {u"xh"_s, line[LineField::WZXH00].trimmed()},
                                      {u"ggxh"_s, line[LineField::GGXH00].trimmed()}});
    }
    const QString match = variant9
        ? u"(l.ggxh = '' or concat(trim(x.WZGG00), trim(x.WZXH00)) = l.ggxh)"_s
        : u"((l.gg = '' and l.xh = '')"
          " or (wz_key(x.WZGG00) = wz_key(l.gg) and wz_key(x.WZXH00) = wz_key(l.xh)))"_s;
    QSqlQuery rows = m_db.select(
        u"select l.g, x.WZID00, x.SFYX00"
        "  from json_to_recordset(?::json) as l(g int, product bigint, gg text, xh text, ggxh text)"
        "  join WZ_WZXX00 x on x.WZDMID = l.product"
        " where "_s + match,
        {jsonOf(groupRows)});
    struct Candidate
    {
        qlonglong id;
        bool valid;
    };
    std::vector<std::vector<Candidate>> candidates(groups.size());
    while (rows.next())
        candidates[size_t(rows.value(0).toInt())].push_back(
            {rows.value(1).toLongLong(), rows.value(2).toString().trimmed() != u"N"_s});

    // 3. Line by line, as the rows stand after the lines before.
    QJsonArray revalidated;
    QJsonArray created;
    std::vector<int> newRowOfGroup(groups.size(), -1);
    for (size_t i = 0; i < lines.size(); ++i) {
        const StockInLine &line = *lines[i];
        const int g = groupOf[i];
        LineTarget &target = targets[i];
        target.wzdmid = QString::number(product[i]);
        target.gg = line[LineField::GG0000].trimmed();
        if (newRowOfGroup[size_t(g)] >= 0) {
            target.wzid = u"new:%1"_s.arg(g);
            if (variant9)
                target.gg = line[LineField::GGXH00].trimmed();
            continue;
        }
        std::vector<Candidate> &list = candidates[size_t(g)];
        const qlonglong pickedId = numericId(line[LineField::WZID00]).value_or(0);
        const auto best = std::min_element(list.begin(), list.end(), [&](const Candidate &a, const Candidate &b) {
            return std::tuple(a.id != pickedId, !a.valid, a.id) < std::tuple(b.id != pickedId, !b.valid, b.id);
        });
        if (best != list.end()) {
            if (!best->valid) {
                best->valid = true;
                revalidated.append(QString::number(best->id));
            }
            target.wzid = QString::number(best->id);
            continue;
        }
        // A new size of the product: a copy of the picked row with the line's size,
        // model and prices.
        long double perPackage = 0.0L;
        if (!isPositiveNumber(units[i], &perPackage))
            throw DbError(zeroUnitsPerPackageMessage());
        const QString price = line[LineField::CGJBZ0].trimmed();
        QString gg = line[LineField::GG0000].trimmed();
        QString xh = line[LineField::WZXH00].trimmed();
        if (variant9) {
            gg = line[LineField::GGXH00].trimmed();
            xh.clear();
            target.gg = gg;
        }
        newRowOfGroup[size_t(g)] = int(created.size());
        created.append(QJsonObject {
            {u"g"_s, g},
            {u"picked"_s, QString::number(pickedId)},
            {u"gg"_s, jsonText(gg)},
            {u"xh"_s, jsonText(xh)},
            {u"price"_s, jsonText(price)},
            {u"issue"_s, FormatNumber(std::fabs(DecimalOrZero(price) / perPackage))},
        });
        target.wzid = u"new:%1"_s.arg(g);
    }
    if (revalidated.isEmpty() && created.isEmpty())
        return targets;

    // 4. The void rows made valid again and the new rows, in one statement.
    QSqlQuery added = m_db.exec(
        u"with r as (update WZ_WZXX00 set SFYX00 = 'Y'"
        "             where WZID00 in (select value::bigint from json_array_elements_text(?::json)))"
        " insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, BZDW00, JLDW00, GJMC00, BZBHSL, WZJCL0,"
        "                        WZGG00, WZXH00, SFXS00, RKDJ00, CKDJ00)"
        " select nextval('SQ_WZ_WZXX00_WZID00'), x.WZDMID, x.SXDM00, x.BZDW00, x.JLDW00, x.GJMC00,"
        "        x.BZBHSL, x.WZJCL0, n.gg, n.xh, 'Y', n.price, n.issue"
        "   from json_to_recordset(?::json) as n(g int, picked bigint, gg text, xh text,"
        "                                         price numeric, issue numeric)"
        "   join WZ_WZXX00 x on x.WZID00 = n.picked"
        "  order by n.g"
        " returning WZID00, WZDMID, coalesce(trim(WZGG00), ''), coalesce(trim(WZXH00), '')"_s,
        {QString::fromUtf8(QJsonDocument(revalidated).toJson(QJsonDocument::Compact)),
         jsonOf(created)});
    QHash<QString, QString> newIds; // "new:g" -> id
    while (added.next()) {
        const qlonglong productId = added.value(1).toLongLong();
        const QString key = variant9 ? added.value(2).toString()
                                     : added.value(2).toString() + u'|' + added.value(3).toString();
        for (size_t g = 0; g < groups.size(); ++g)
            if (newRowOfGroup[g] >= 0 && groups[g].product == productId && groups[g].key == key)
                newIds.insert(u"new:%1"_s.arg(g), added.value(0).toString());
    }
    for (LineTarget &t : targets) {
        if (!t.wzid.startsWith(u"new:"_s))
            continue;
        if (!newIds.contains(t.wzid))
            throw DbError(u"物资规格记录保存失败"_s);
        t.wzid = newIds.value(t.wzid);
    }
    return targets;
}

// Every line in one statement, in input order (their ids follow that order).
void StockInSaver::insertLines(const QString &docId, const std::vector<const StockInLine *> &lines,
                               const std::vector<LineTarget> &targets, bool vendorReturn)
{
    if (lines.empty())
        return;
    QJsonArray rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        const StockInLine &line = *lines[i];
        const LineTarget &target = targets[i];
        const StoredPackageValues v = ConvertPackageLine(line, vendorReturn);
        auto trimmed = [&](LineField f) {
            return jsonText(line[f].trimmed());
        };
        auto entered = [&](LineField f) {
            return jsonText(line[f]);
        };
        rows.append(QJsonObject {
            {u"rckid0"_s, docId},
            {u"fph000"_s, trimmed(LineField::FPH000)},
            {u"fprq00"_s, trimmed(LineField::FPRQ00)},
            {u"wzid00"_s, target.wzid},
            {u"wzmc00"_s, trimmed(LineField::WZMC00)},
            {u"wzsxmc"_s, trimmed(LineField::WZSXMC)},
            {u"cjid00"_s, jsonText(integerOrNull(line[LineField::CJID00]))},
            {u"cjmc00"_s, entered(LineField::CJMC00)},
            {u"gjmc00"_s, trimmed(LineField::GJMC00)},
            {u"gg0000"_s, jsonText(target.gg)},
            {u"ph0000"_s, trimmed(LineField::PH0000)},
            {u"scrq00"_s, trimmed(LineField::SCRQ00)},
            {u"yxq000"_s, jsonText(integerOrNull(line[LineField::YXQ000]))},
            {u"sxrq00"_s, trimmed(LineField::SXRQ00)},
            {u"wzdw00"_s, trimmed(LineField::WZDW00)},
            {u"crksl0"_s, jsonText(v.CRKSL0)},
            {u"cgj000"_s, jsonText(v.CGJ000)},
            {u"kl0000"_s, jsonText(absoluteOrNull(line[LineField::KL0000]))},
            {u"zje000"_s, jsonText(v.ZJE000)},
            {u"ckpfj0"_s, jsonText(v.CKPFJ0)},
            {u"wzdmid"_s, target.wzdmid},
            {u"zbqnm0"_s, trimmed(LineField::ZBQNM0)},
            {u"zbxh00"_s, trimmed(LineField::ZBXH00)},
            {u"pzwh00"_s, trimmed(LineField::PZWH00)},
            {u"fpdwqk"_s, jsonText(InvoiceArrivalToStore(line[LineField::FPDWQK],
                                                          m_settings.invoiceArrivalDefault))},
            {u"bz0000"_s, trimmed(LineField::BZ0000)},
            {u"cklsj0"_s, jsonText(v.CKLSJ0)},
            {u"zhl000"_s, jsonText(v.ZHL000)},
            {u"bzdj00"_s, jsonText(v.BZDJ00)},
            {u"bzdw00"_s, trimmed(LineField::BZDW00)},
            {u"qgksbh"_s, jsonText(line[LineField::QGKSBH].trimmed())},
            {u"xzzd01"_s, entered(LineField::XZZD01)},
            {u"xzzd02"_s, entered(LineField::XZZD02)},
            {u"xzzd03"_s, entered(LineField::XZZD03)},
            {u"xzzd04"_s, entered(LineField::XZZD04)},
            {u"mjph00"_s, entered(LineField::MJPH00)},
            {u"txm000"_s, entered(LineField::TXM000)},
        });
    }
    static const QString columns
        = u"RCKID0,FPH000,FPRQ00,WZID00,WZMC00,WZSXMC,CJID00,CJMC00,GJMC00,GG0000,PH0000,SCRQ00,"
          "YXQ000,SXRQ00,WZDW00,CRKSL0,CGJ000,KL0000,ZJE000,CKPFJ0,WZDMID,ZBQNM0,ZBXH00,PZWH00,"
          "FPDWQK,BZ0000,CKLSJ0,ZHL000,BZDJ00,BZDW00,QGKSBH,XZZD01,XZZD02,XZZD03,XZZD04,MJPH00,"
          "TXM000"_s;
    // The text of each value is read as its column's type, as a bound parameter is.
    m_db.exec(u"INSERT INTO WZ_RCKMX0 (RCKMXH,"_s + columns + u") SELECT nextval('SQ_WZ_RCKMX0_RCKMXH'),"_s
                  + columns + u" FROM json_populate_recordset(null::WZ_RCKMX0, ?::json)"_s,
              {jsonOf(rows)});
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
