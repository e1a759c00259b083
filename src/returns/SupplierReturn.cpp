/*
 * Keeps supplier returns as stock-in documents with negative quantities and provides the queries
 * and rules around them. A picked batch is copied into a line, the lines are checked against the
 * stock of their batches, and each checked line is turned into signed stored values; on loading,
 * the sign is taken off again for editing. The loading and listing queries share one condition on
 * the entered state and the in-type, so the type code has to be looked up first, and an empty one
 * finds nothing. After a save come confirmation, print and audit in that order, and a declined or
 * failed confirmation ends the run.
 */
#include "returns/SupplierReturn.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "documents/PackageLineRules.h"
#include "documents/StockInWorkflow.h"
#include "printing/DocumentPrints.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A value without sign, as prices are stored.
QString absolute(const QString &value)
{
    // Works on the text and not on a number, so the digits survive: " -12.50" gives "12.50". Empty
    // input stays empty, which callers use to tell a missing price from a zero one.
    QString t = value.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t = t.mid(1).trimmed();
    return t;
}

// Puts the minus on whatever sign comes in, so 36 and -36 are stored alike. Zero is returned
// without a sign, which keeps "-0" out of the stored values.
QString negative(long double value)
{
    const long double v = std::fabs(value);
    return v == 0.0L ? u"0"_s : u"-"_s + FormatNumber(v);
}

QString text(const LookupRow &row, const char16_t *name)
{
    return row.value(QString::fromUtf16(name).toLower()).trimmed();
}

// Shared by the load and the list, so both agree on which documents still count as entered. Its
// placeholder is the in-type and comes after the storeroom's, so the type must be bound last. In
// the joined query the alias put in front reaches only RCKLB0; the other two columns stay
// unqualified and must not exist in BM_YGBM00 as well, or the query becomes ambiguous.
const QString kEntered = u"RCKLB0 = '1' and ZTBZ00 = '1' and RCKLX0 = ?"_s;

} // namespace

// Takes a copy, so later changes of the parameters show only after another call. The flags are
// read by position counted from 0, and only an exact "Y" switches one on. The two template flags
// are copied as they stand and compared in SupplierReturnPrintRoute.
SupplierReturnSettings SupplierReturnSettings::current()
{
    SupplierReturnSettings s;
    s.base = ReturnSettings::current();
    // Always in packages, whatever the return mode of the returns to stock says.
    s.base.returnMode = u"0"_s;
    const WzParameters &p = wzParams();
    s.showInvoice = p.StockInColumnFlags[0] == u"Y"_s;
    s.showInvoiceArrival = p.StockInColumnFlags[10] == u"Y"_s;
    s.vendorReturnTemplate = p.CustomFormatFlags[8];
    s.stockInTemplate = p.CustomFormatFlags[1];
    s.autoAudit = p.AutoAuditFlags[1] == u"Y"_s;
    s.extFieldFromMaterial = p.ExtFieldFromMaterial;
    return s;
}

// Should several valid types carry the name, the sort makes the first code win, so repeated calls
// agree on one type.
QString SupplierReturnTypeCode(SqlSession &db)
{
    QSqlQuery q = db.select(u"select RCKBBH, RCKBMC from BM_RCKLB0"
                            " where SFYX00 = 'Y' and RCKBZ0 = '1' and RCKBMC = '退货入库'"
                            " order by RCKBBH"_s);
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

namespace {

// Takes the first column as the code and the second as the name, so the statements passed in must
// select them in that order.
QList<ReturnChoice> staff(SqlSession &db, const QString &sql, const QVariantList &params)
{
    QList<ReturnChoice> rows;
    QSqlQuery q = db.select(sql, params);
    while (q.next())
        rows.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return rows;
}

} // namespace

// The pattern finds the digit at any place in YGXZ00: "6", "26" and "63" all qualify.
QList<ReturnChoice> SupplierReturnBuyers(SqlSession &db)
{
    return staff(db, u"select YGBH00, ZWXM00 from BM_YGBM00 where YGXZ00 like '%6%' order by YGBH00"_s,
                 {});
}

// A number that ReturnIdOf cannot read gives an empty list without a query.
QList<ReturnChoice> StaffOf(SqlSession &db, const QString &staffId)
{
    const auto id = ReturnIdOf(staffId);
    if (!id)
        return {};
    return staff(db, u"select YGBH00, ZWXM00 from BM_YGBM00 where YGBH00 = ?"_s, {*id});
}

// Gives nothing for an unreadable number, an empty type, another storeroom's document or one that
// has left the entered state. The window therefore also uses it to test whether a document may
// still be changed. The left join keeps a return whose returner has no staff row; CGYGXM is then
// null.
std::optional<ReturnHeader> LoadSupplierReturnHeader(SqlSession &db, const QString &docId,
                                                     qint64 store, const QString &type)
{
    const auto id = ReturnIdOf(docId);
    if (!id || type.isEmpty())
        return std::nullopt;
    QSqlQuery q = db.select(u"select h.*, y.ZWXM00 as CGYGXM from WZ_RCK000 h"
                            "  left join BM_YGBM00 y on y.YGBH00 = h.CGYGBH"
                            " where h.RCKID0 = ? and h.KFBMBH = ? and h."_s
                                + kEntered,
                            {*id, store, type});
    if (!q.next())
        return std::nullopt;
    return ReturnHeaderFromRecord(q.record());
}

// The ascending order is relied on: the window takes the last id as the newest document.
QList<qint64> OpenSupplierReturns(SqlSession &db, qint64 store, const QString &type)
{
    QList<qint64> ids;
    if (type.isEmpty())
        return ids;
    QSqlQuery q = db.select(u"select RCKID0 from WZ_RCK000 where KFBMBH = ? and "_s + kEntered
                                + u" order by RCKID0"_s,
                            {store, type});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// The type is tested first, so DeleteEnteredReturn is not called with an empty code in its list of
// types.
bool DeleteSupplierReturn(SqlSession &db, qint64 docId, qint64 store, const QString &type)
{
    return !type.isEmpty() && DeleteEnteredReturn(db, docId, store, {type});
}

// The order of the fields matters, because the window reads the pick by position: 0 is the name
// and 4 the hidden GHDWID. A field inserted before GHDWID would put another value in place of the
// supplier's id.
TQueryOption SupplierLookupOption()
{
    TQueryOption o;
    o.TableName = u"VW_BM_WZGHDW"_s;
    o.addField(u"GHDWMC"_s, u"名称"_s, 160);
    o.addField(u"GHDWBH"_s, u"编码"_s, 70);
    o.addField(u"KHYY00"_s, u"开户银行"_s, 100);
    o.addField(u"YHZH00"_s, u"银行账号"_s, 100);
    o.addField(u"GHDWID"_s, u"GHDWID"_s, 0, false);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 70);
    o.searchIn(u"GHDWBH"_s, u"GHDWMC"_s);
    o.RecordNumber = 30;
    return o;
}

TQueryOption SupplierReturnBatchLookupOption(const ReturnSettings &s)
{
    TQueryOption o;
    o.TableName = u"VW_WZ_CKKCCX"_s;
    // The shown columns fit the pop-up's 500 pixels.
    const QHash<QString, std::pair<QString, int>> shown {
        {u"WZMC00"_s, {u"名称"_s, 140}}, {u"GG0000"_s, {u"规格"_s, 75}},
        {u"WZXH00"_s, {u"型号"_s, 45}},  {u"PH0000"_s, {u"批号"_s, 70}},
        {u"CGJBZ0"_s, {u"包装价格"_s, 60}}, {u"BZDW00"_s, {u"单位"_s, 35}},
        {u"KCSL00"_s, {u"库存"_s, 45}}};
    // Columns outside the shown set are still fetched, at width 0 and invisible, because
    // FillSupplierReturnLine reads them by name from the picked row. Taking one out here cuts the
    // line off from that value.
    for (const char16_t *f :
         {u"WZMC00", u"GG0000", u"WZXH00", u"JLDW00", u"CKPFJ0", u"KCZSL0", u"PYSM00", u"WBSM00",
          u"WZID00", u"GJMC00", u"PH0000", u"SXRQ00", u"CKLSJ0", u"CJID00", u"CJMC00", u"WZSXMC",
          u"YXQ000", u"KCID00", u"WZLBMC", u"CGJ000", u"WZJCL0", u"GGXH00", u"CGJBZ0", u"BZBHSL",
          u"BZDW00"}) {
        const QString field = QString::fromUtf16(f);
        if (shown.contains(field))
            o.addField(field, shown[field].first, shown[field].second);
        else
            o.addField(field, field, 0, false);
    }
    // Runs over XZZD01 to XZZD04. A field not in use is added hidden under its own name, so its
    // value still comes along with the pick.
    for (int k = 0; k < 4; ++k) {
        const QString field = u"XZZD0%1"_s.arg(k + 1);
        const bool inUse = s.extFieldInUse(k);
        o.addField(field, inUse ? s.extFieldCaptions[size_t(k)].trimmed() : field, inUse ? 40 : 0,
                   inUse);
    }
    // KCSL00 is left out of the list above and added here, so the stock stands to the right of the
    // free fields.
    o.addField(u"KCSL00"_s, shown[u"KCSL00"_s].first, shown[u"KCSL00"_s].second);
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.RecordNumber = 30;
    // Only what the storeroom itself holds can go back to a supplier.
    o.FilterStr = u"KCBMBH=?"_s;
    o.FilterParams = {s.deptId};
    return o;
}

// Overwrites only the fields named here; a typed quantity, remark or invoice number stays. The
// fields are read under their own names in lower case, except the unit, which the view calls
// JLDW00 and the line WZDW00.
void FillSupplierReturnLine(ReturnLine &line, const LookupRow &row, const SupplierReturnSettings &s)
{
    for (RtField f : {RtField::WZMC00, RtField::WZSXMC, RtField::WZID00, RtField::GJMC00,
                      RtField::GG0000, RtField::WZXH00, RtField::BZDW00, RtField::PH0000,
                      RtField::SXRQ00, RtField::CJID00, RtField::CJMC00, RtField::CGJBZ0,
                      RtField::BZBHSL, RtField::CKPFJ0, RtField::KCID00, RtField::WZLBMC,
                      RtField::CGJ000, RtField::WZJCL0, RtField::GGXH00})
        line[f] = row.value(rtFieldName(f).toLower()).trimmed();
    line[RtField::WZDW00] = text(row, u"JLDW00");
    for (int slot = 0; slot < 4; ++slot) {
        // A slot is taken from the batch only when its own flag is "Y"; otherwise the line keeps
        // what it had.
        if (s.extFieldFromMaterial[size_t(slot)].trimmed() == u"Y"_s)
            line[rtExtField(slot)] = row.value(rtFieldName(rtExtField(slot)).toLower());
    }
    // The batch's own retail price only decides whether the line may have one; an empty one clears
    // LSJ000. With a markup the figure is computed from the issue price, the markup being a
    // fraction: 10 with 0.15 gives 10 * 1.15 = 11.5.
    const QString retail = text(row, u"CKLSJ0");
    const QString markup = text(row, u"WZJCL0");
    if (retail.isEmpty())
        line[RtField::LSJ000].clear();
    else if (!markup.isEmpty())
        line[RtField::LSJ000] = FormatNumber(DecimalOrZero(line[RtField::CKPFJ0])
                                             * (1.0L + DecimalOrZero(markup)));
    const int d = s.base.decimals;
    // The test for empty keeps a cleared retail price empty, since DecimalOrZero would turn it
    // into a zero.
    if (!line[RtField::LSJ000].trimmed().isEmpty())
        line[RtField::LSJ000]
            = FormatFixed(RoundAmount(DecimalOrZero(line[RtField::LSJ000]), d), d);
    // A quantity already typed gets its amount at the batch's package price.
    if (!line[RtField::BZSL00].trimmed().isEmpty())
        line[RtField::ZJE000] = FormatFixed(
            RoundAmount(DecimalOrZero(line[RtField::BZSL00]) * DecimalOrZero(line[RtField::CGJBZ0]), d),
            d);
}

std::optional<ReturnLineProblem>
ValidateSupplierReturnLines(const std::vector<ReturnLine> &lines, const ReturnSettings &s,
                            const std::function<QString(const ReturnLine &)> &batchStock)
{
    // A default problem still counts as a refusal; only nullopt lets the save go on. Returning
    // here also keeps front() below from being called on an empty vector.
    if (lines.empty())
        return ReturnLineProblem {};
    const QString firstCategory = lines.front()[RtField::WZSXMC].trimmed();
    // What the lines so far take of each batch, by the batch's key.
    QHash<QString, long double> taken;
    // Captures the running sums by reference, so it must see each line once and in one pass; a
    // second pass would count the quantities twice.
    const auto check = [&](const ReturnLine &l,
                           const ReturnLineRefusal &refuse) -> std::optional<ReturnLineProblem> {
        if (l[RtField::BZSL00].trimmed().isEmpty())
            return refuse(u"BZSL00不能为空!"_s, RtField::BZSL00);
        if (l[RtField::CGJBZ0].trimmed().isEmpty() || DecimalOrZero(l[RtField::CGJBZ0]) == 0.0L)
            return refuse(u"CGJBZ0不能为空!"_s, RtField::CGJBZ0);
        // The stored quantity is packages times units per package, so a factor of zero would make
        // it vanish. The refusal points to the quantity cell.
        if (!isPositiveNumber(l[RtField::BZBHSL]))
            return refuse(zeroUnitsPerPackageMessage(), RtField::BZSL00);
        if (ReturnDiscountOutOfRange(l))
            return refuse(u"扣率必须在0到1之间!"_s, RtField::CGJBZ0);
        // The first line sets the category, so in a mixed document the later, differing line is
        // the one refused.
        if (s.mixedCategories.trimmed() == u"N"_s && l[RtField::WZSXMC].trimmed() != firstCategory)
            return refuse(u"同一张入库单只能保存相同类别的物资!"_s, RtField::WZMC00);
        if (DecimalOrZero(l[RtField::BZSL00]) > 999999999.0L)
            return refuse(u"BZSL00超过有效范围!"_s, RtField::BZSL00);
        if (s.strict() && l[RtField::CJMC00].trimmed().isEmpty())
            return refuse(u"厂家名称不能为空!"_s, RtField::CJMC00);
        if (batchStock) {
            // Uses the fields by which SupplierReturnBatchStock finds a batch, without the package
            // price, which there only ranks. The separator keeps neighbouring values apart: "1"
            // and "23" would otherwise give the same key as "12" and "3".
            const QString key = QStringList {l[RtField::WZID00], l[RtField::PH0000],
                                             l[RtField::CGJ000], l[RtField::XZZD01],
                                             l[RtField::XZZD02], l[RtField::XZZD03],
                                             l[RtField::XZZD04]}
                                    .join(u'\x1f');
            // A new key starts at zero. With a stock of 100, two lines of 6 packages of 10 units
            // bring the sum to 60 and then 120, so the second line is refused though each alone
            // would fit.
            long double &sum = taken[key];
            sum += DecimalOrZero(l[RtField::BZSL00]) * DecimalOrZero(l[RtField::BZBHSL]);
            if (sum > DecimalOrZero(batchStock(l)))
                return refuse(u"物资【%1】退货数量超过本批次库存数，不能保存！"_s.arg(
                                  l[RtField::WZMC00].trimmed()),
                              RtField::BZSL00);
        }
        return std::nullopt;
    };
    if (std::optional<ReturnLineProblem> problem = FirstReturnLineProblem(lines, check))
        return problem;
    return ReturnLineCapProblem(s.lineCap, int(lines.size()));
}

// Item, batch number, purchase price and free fields must match, while the package price only
// sorts: an equal BZDJ00 comes first, then the lowest KCID00. An empty price is bound as null,
// which "is not distinct from" matches to a null column where "=" would match nothing.
QString SupplierReturnBatchStock(SqlSession &db, qint64 store, const ReturnLine &line)
{
    const auto wzid = ReturnIdOf(line[RtField::WZID00]);
    // A stock of zero makes the check refuse a positive quantity on a line without a readable item
    // id.
    if (!wzid)
        return u"0"_s;
    // The batch the posting takes the line from: the item row, batch number, purchase
    // price and free fields, the one with the line's package price first.
    return db
        .scalar(u"select coalesce((select k.KCZSL0 from WZ_KC0000 k"
                "  where k.KCBMBH = ? and k.WZID00 = ? and wz_key(k.PH0000) = wz_key(?)"
                "    and k.CGJ000 is not distinct from ?::numeric"
                "    and wz_key(k.XZZD01) = wz_key(?) and wz_key(k.XZZD02) = wz_key(?)"
                "    and wz_key(k.XZZD03) = wz_key(?) and wz_key(k.XZZD04) = wz_key(?)"
                "  order by (k.BZDJ00 is not distinct from ?::numeric) desc, k.KCID00"
                "  limit 1), 0)::text"_s,
                {store, *wzid, line[RtField::PH0000].trimmed(),
                 absolute(line[RtField::CGJ000]).isEmpty() ? QVariant()
                                                           : QVariant(absolute(line[RtField::CGJ000])),
                 line[RtField::XZZD01].trimmed(), line[RtField::XZZD02].trimmed(),
                 line[RtField::XZZD03].trimmed(), line[RtField::XZZD04].trimmed(),
                 absolute(line[RtField::CGJBZ0]).isEmpty() ? QVariant()
                                                           : QVariant(absolute(line[RtField::CGJBZ0]))})
        .toString();
}

// Three packages of 12 units with an amount of "46.50" are stored as quantity -36 and amount
// "-46.50". Prices stay positive, so the direction lies in quantity and amount alone. The entered
// line itself is not changed.
StoredReturnLine StoreSupplierReturnLine(const ReturnLine &line, const QString &unitsPerPackage)
{
    StoredReturnLine v;
    v.CRKSL0 = negative(DecimalOrZero(line[RtField::BZSL00]) * DecimalOrZero(unitsPerPackage));
    // The amount keeps its digits as they stand.
    const QString amount = absolute(line[RtField::ZJE000]);
    // The minus is put before the text, so the amount is not reformatted; empty and zero both
    // become a plain "0".
    v.ZJE000 = amount.isEmpty() || DecimalOrZero(amount) == 0.0L ? u"0"_s : u"-"_s + amount;
    v.BZDJ00 = absolute(line[RtField::CGJBZ0]);
    // The unit prices are the picked batch's: a retyped package price does not move them.
    v.CGJ000 = absolute(line[RtField::CGJ000]);
    v.CKPFJ0 = absolute(line[RtField::CKPFJ0]);
    // A batch without a purchase price is stored with its issue price in that place.
    if (v.CGJ000.isEmpty())
        v.CGJ000 = v.CKPFJ0;
    v.CKLSJ0 = absolute(line[RtField::LSJ000]);
    v.KL0000 = absolute(line[RtField::KL0000]);
    if (v.KL0000.isEmpty())
        v.KL0000 = u"0"_s;
    return v;
}

// Undoes the sign put on by StoreSupplierReturnLine. Loaded lines must pass through here before
// they are checked, or their negative quantities would lower the sums taken from a batch. Saving
// adds the minus anew, so a document can be loaded and saved repeatedly.
void SupplierReturnLineAsEntered(ReturnLine &line)
{
    for (RtField f : {RtField::BZSL00, RtField::CRKSL0, RtField::ZJE000})
        line[f] = absolute(line[f]);
}

// The vendor flag is asked first and wins over the stock-in flag. Anything but "N" counts as
// switched on, an empty value too; "N" and "Y" lead to StockInTemplate, "N" twice to StockInNote.
SupplierReturnPrint SupplierReturnPrintRoute(const SupplierReturnSettings &s)
{
    if (s.vendorReturnTemplate.trimmed() != u"N"_s)
        return SupplierReturnPrint::VendorReturnNote;
    if (s.stockInTemplate.trimmed() != u"N"_s)
        return SupplierReturnPrint::StockInTemplate;
    return SupplierReturnPrint::StockInNote;
}

// There is no default branch: a route added to the enum prints nothing until it gets a case here.
void RunSupplierReturnPrint(qint64 docId, SupplierReturnPrint route)
{
    const QString id = QString::number(docId);
    switch (route) {
    case SupplierReturnPrint::VendorReturnNote:
        PrintVendorReturnNote(id, u"0"_s, 1);
        break;
    case SupplierReturnPrint::StockInTemplate:
        PrintStockInByTemplate(id, u"0"_s);
        break;
    case SupplierReturnPrint::StockInNote:
        PrintStockInNote(id, 0);
        break;
    }
}

void RunSupplierReturnAfterSave(TfrmDB &dm, qint64 docId, const SupplierReturnSettings &s,
                                const QString &chosenDate)
{
    const ReturnSettings &b = s.base;
    // Without the confirmation neither print nor audit follows, and the document stays saved as
    // entered.
    if (!b.askConfirmAfterSave || !AskYesNo(ConfirmReturnQuestion(), ReturnAskCaption()))
        return;
    StockInWorkflow workflow(dm);
    // The chosen date is passed only in variant "3"; otherwise an empty text goes along. An error
    // is shown and ends the run, so an unconfirmed document is neither printed nor audited.
    try {
        // The stock-in confirmation's own step: '2' and the posting in one transaction.
        workflow.confirmStockIn(docId, b.deptId, b.userId, b.variant(u"3") ? chosenDate : QString());
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, e.serverTextOrMessage());
        return;
    }
    // Variant "3" skips the print altogether. With printWithoutAsking set, the question is not
    // put.
    if (!b.variant(u"3")
        && (b.printWithoutAsking || AskYesNo(ReturnPrintAfterConfirmQuestion(), ReturnAskCaption())))
        RunSupplierReturnPrint(docId, SupplierReturnPrintRoute(s));
    // Has its own handler because confirmation and print are already done: a failing audit is
    // reported and undoes neither. With autoAudit set, the question is left out.
    try {
        if (s.autoAudit || (b.askAudit && AskYesNo(AuditReturnQuestion(), ReturnAskCaption())))
            workflow.auditStockIn(docId, b.deptId, b.userId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, e.serverTextOrMessage());
    }
}

QString NoSupplierReturnTypeMessage()
{
    return u"不存在‘退货入库’的入库类型，请联系管理员添加后操作！"_s;
}
