/*
 * Decides whether a requisition may be saved and supplies the settings, message texts and material
 * lookup around that decision. A settings snapshot is taken once and handed to the other
 * functions. A picked lookup row becomes a requisition line, and the validation later reads the
 * same line fields back to find the matching stock. The validation stops at the first refusal and
 * names the cell to return to. Amounts pass through it as decimal text, and the database does the
 * arithmetic.
 */
#include "stockout/RequisitionRules.h"

#include "common/text/AmountRounding.h"
#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The material id of a department's money cap row in the quota table.
constexpr qint64 kMonthlyCapRow = 999999999;

QString trimmed(const RequisitionLine &line, ReqField field)
{
    return line[field].trimmed();
}

// The quantity of a line when it is a number above zero.
std::optional<long double> positiveQuantity(const QString &text)
{
    long double value = 0.0L;
    // Text that does not parse, zero and negative numbers all give nullopt. The negated comparison
    // would also reject a NaN, which value <= 0 would let through.
    if (!ParseDecimal(text, &value) || !(value > 0.0L))
        return std::nullopt;
    return value;
}

// ok keeps its default of false. A row of -1 means that no single cell is to blame.
RequisitionCheck refuse(const QString &message, int row, ReqField field)
{
    RequisitionCheck check;
    check.message = message;
    check.row = row;
    check.field = field;
    return check;
}

} // namespace

RequisitionSettings RequisitionSettings::current()
{
    const WzParameters &p = wzParams();
    RequisitionSettings s;
    s.deptId = session().DeptId;
    s.userId = session().UserId;
    s.siteVariant = p.WZ_YYGXH;
    s.anyPrice = p.WZ_QLDCL_XJXC;
    s.lineCap = p.WZ_CRKDSR_XZJLS;
    s.extFieldCaptions = p.ExtFieldCaptions;
    s.askApproveAfterSave = userOptions().WZ_SFTSQR;
    return s;
}

bool RequisitionSettings::variant(const char16_t *code) const
{
    return siteVariant.trimmed() == QString::fromUtf16(code);
}

bool RequisitionSettings::priceHidden() const
{
    return anyPrice.trimmed() == u"Y"_s;
}

bool RequisitionSettings::extFieldInUse(int slot) const
{
    // The index is not checked, so slot must be 0 to 3.
    return ExtFieldInUse(extFieldCaptions[size_t(slot)]);
}




QString StoreroomRequiredMessage()
{
    return u"请领仓库不能为空!"_s;
}

QString QuantityRequiredMessage()
{
    return u"请领数量不能为空或为零!"_s;
}

QString MaterialRequiredMessage()
{
    return u"请选择物质!"_s;
}

QString OverStockOrQuotaMessage()
{
    return u"请领数量大于库存数量或配置定额，无法保存!"_s;
}


QString MonthlyCapMessage(const QString &total, const QString &cap)
{
    // The total is cut to ten characters for display only: 12345678.25 shows as 12345678.2. The
    // comparison with the cap was already made in the database on the full value.
    return u"请领总金额"_s + total.left(10) + u"元,大于科室每月配置金额"_s + cap
        + u"元,无法保存!"_s;
}

QString RequisitionSavedMessage()
{
    return u"请领单保存成功！"_s;
}

QString RequisitionChangedMessage()
{
    return u"单据已被其他用户修改，请刷新后重试！"_s;
}

QString ApprovedMessage()
{
    return u"确认成功!"_s;
}





// The order of the fields is a contract: FillLineFromLookup reads a picked row by position, so
// WZMC00 is value 0, WZID00 value 9, PH0000 value 12, and the extra fields follow from 13. A field
// inserted in between shifts those positions.
TQueryOption RequisitionMaterialLookupOption(const RequisitionSettings &settings)
{
    TQueryOption o;
    o.TableName = settings.variant(u"2") ? u"VW_WZ_KCZS01"_s : u"VW_WZ_KCZS00"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 180);
    o.addField(u"GG0000"_s, u"规格"_s, 90);
    o.addField(u"WZSXMC"_s, u"属性"_s, 60, false);
    o.addField(u"XH0000"_s, u"型号"_s, 60);
    o.addField(u"CKPFJ0"_s, u"单价"_s, 60);
    o.addField(u"KCZSL0"_s, u"库存数"_s, 60);
    o.addField(u"JLDW00"_s, u"单位"_s, 40);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 70);
    o.addField(u"WZID00"_s, u"WZID00"_s, 0, false);
    o.addField(u"KCBMBH"_s, u"KCBMBH"_s, 0, false);
    o.addField(u"GGXH00"_s, u"GGXH00"_s, 0, false);
    o.addField(u"PH0000"_s, u"批次"_s, 80);
    AddExtFieldColumns(o);
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.RecordNumber = 30;
    return o;
}

void PrepareRequisitionLookupOnOpen(TQueryOption &option, const RequisitionSettings &settings,
                                    qint64 storeroom)
{
    option.FilterStr = u"KCBMBH=?"_s;
    option.FilterParams = {storeroom};
    ShowExtFieldColumns(option, 13, settings.extFieldCaptions);
}

// QStringList::value() gives an empty string past the end, so a row of seven to twelve values
// still fills the line but leaves WZID00 empty, and ValidateRequisition then refuses that line.
// The quantity is left as it was.
bool FillLineFromLookup(RequisitionLine &line, const QStringList &values,
                        const RequisitionSettings &settings)
{
    if (values.size() <= 6)
        return false;
    line[ReqField::WZMC00] = values.value(0);
    line[ReqField::WZGG00] = values.value(1);
    line[ReqField::WZSXMC] = values.value(2);
    line[ReqField::WZXH00] = values.value(3);
    line[ReqField::CKPFJ0] = values.value(4);
    // The stock price goes into two fields: CKPFJ0 is matched against stock by
    // ValidateRequisition, while WZDJ00 is the price insertLine stores.
    line[ReqField::WZDJ00] = values.value(4);
    line[ReqField::WZDW00] = values.value(6);
    line[ReqField::WZID00] = values.value(9);
    line[ReqField::GGXH00] = values.value(11);
    line[ReqField::PH0000] = values.value(12).trimmed();
    for (int k = 0; k < 4; ++k) {
        if (settings.extFieldInUse(k))
            line[reqExtField(k)] = values.value(13 + k).trimmed();
    }
    return true;
}

RequisitionCheck ValidateRequisition(SqlSession &db, const RequisitionCheckInput &input,
                                     const RequisitionSettings &settings)
{
    if (input.storeroom == 0) {
        RequisitionCheck check;
        check.message = StoreroomRequiredMessage();
        check.focusStoreroom = true;
        return check;
    }
    // An unreadable cap setting is refused before any line is looked at, but the count itself is
    // compared only after the lines, so a bad line is reported before an excess of lines.
    const RequisitionLineCap cap = ParseRequisitionLineCap(settings.lineCap);
    if (!cap.valid)
        return refuse(LineCapSettingMessage(), -1, ReqField::WZMC00);

    const QVariant monthlyCap = db.scalar(u"select trim_scale(PZDE00)::text from WZ_PZDE00"
                                          " where WZID00 = ? and KSDM00 = ?"_s,
                                          {kMonthlyCapRow, settings.deptId});
    // Without a cap row the text becomes "0", which further down means that no money cap applies.
    const QString capText = monthlyCap.isValid() ? monthlyCap.toString() : u"0"_s;

    // The requisition's amount, added up by the database so that no price passes
    // through a binary number.
    QString total = u"0"_s;
    QStringList running; // the amount after each line
    for (int row = 0; row < int(input.lines.size()); ++row) {
        const RequisitionLine &line = input.lines[size_t(row)];
        if (!positiveQuantity(trimmed(line, ReqField::WZSL00)))
            return refuse(QuantityRequiredMessage(), row, ReqField::WZSL00);
        bool idOk = false;
        const qint64 wzid = trimmed(line, ReqField::WZID00).toLongLong(&idOk);
        if (!idOk || trimmed(line, ReqField::WZMC00).isEmpty())
            return refuse(MaterialRequiredMessage(), row, ReqField::WZMC00);

        const QString price = trimmed(line, ReqField::CKPFJ0);
        const QString quantity = trimmed(line, ReqField::WZSL00);
        // The values are bound by position and must follow the statement text: the four for the
        // comparisons and the sum, the price, then the stock conditions in the order they are
        // appended, and last the two for the quota.
        QVariantList params {quantity, quantity, total, quantity, price, wzid,
                             trimmed(line, ReqField::WZGG00), trimmed(line, ReqField::WZXH00)};
        // PostgreSQL's concat() skips nulls, so the added suffix makes a null and an empty size
        // compare as equal; a plain = would never match a null.
        QString stockWhere = u" where a.WZID00 = ?"
                             "   and concat(trim(a.GG0000), 'GG') = concat(?::text, 'GG')"
                             "   and concat(trim(b.WZXH00), 'XH') = concat(?::text, 'XH')"_s;
        // With the price hidden, or with a zero price, the stock is summed over batches of every
        // price.
        if (!settings.priceHidden() && DecimalOrZero(price) != 0.0L) {
            stockWhere += u" and a.CKPFJ0 = ?::numeric"_s;
            params << price;
        }
        stockWhere += u" and concat(trim(a.PH0000), 'PH') = concat(?::text, 'PH')"_s;
        params << trimmed(line, ReqField::PH0000);
        for (int k = 0; k < 4; ++k) {
            if (!settings.extFieldInUse(k))
                continue;
            stockWhere += u" and concat(trim(a.XZZD0%1), 'XZ') = concat(?::text, 'XZ')"_s.arg(k + 1);
            params << trimmed(line, reqExtField(k));
        }
        stockWhere += u" and a.KCBMBH = ?"_s;
        params << input.storeroom << wzid << settings.deptId;

        // A quota of 0, or none at all, sets no limit. With stock 10 and quota 4, a quantity of 5
        // is refused by the quota and 11 by both.
        QSqlQuery q = db.select(
            u"select ?::numeric > s.stock or (q.quota > 0 and ?::numeric > q.quota),"
            "       (?::numeric + ?::numeric * coalesce(?::numeric, 0))::text"
            "  from (select coalesce(sum(a.KCZSL0), 0) as stock"
            "          from WZ_KC0000 a join WZ_WZXX00 b on b.WZID00 = a.WZID00"_s
                + stockWhere
                + u") s,"
                  "       (select coalesce(max(p.PZDE00), 0) as quota from WZ_PZDE00 p"
                  "         where p.WZID00 = ? and p.KSDM00 = ?) q"_s,
            params);
        // Both subqueries are aggregates without grouping, so there is exactly one row even when
        // no stock or quota matches.
        q.next();
        if (q.value(0).toBool())
            return refuse(OverStockOrQuotaMessage(), row, ReqField::WZSL00);
        // The sum goes back in as text for the next line: 3 at 2.50 gives 7.50, then 2 at 1.20
        // gives 9.90, and running holds both.
        total = q.value(1).toString();
        running << total;
    }

    // The refusals of the caps put the cursor on the line that broke them: the first one
    // beyond the line cap, the one whose amount took the month past the money cap.
    const int count = int(input.lines.size());
    // Rows count from 0, so the cap itself is the index of the first line too many: with a cap of
    // 20 and 22 lines, row 20 is the 21st line.
    if (cap.most && count > *cap.most)
        return refuse(LineCapExceededMessage(*cap.most), *cap.most, ReqField::WZMC00);
    if (count == 0)
        return refuse({}, -1, ReqField::WZMC00);

    if (DecimalOrZero(capText) != 0.0L) {
        QSqlQuery q = db.select(
            u"select trim_scale(t.stored + ?::numeric)::text, t.stored + ?::numeric > ?::numeric,"
            "       (select min(c.i) from unnest(?::numeric[]) with ordinality c(v, i)"
            "         where t.stored + c.v > ?::numeric)"
            "  from (select coalesce(sum(m.WZDJ00 * m.WZSL00), 0) as stored"
            "          from WZ_QLDMX0 m join WZ_QLD000 h on h.KSQLDH = m.KSQLDH"
            "         where h.QLBMBH = ?"
            "           and substr(h.QLRQ00, 1, 6) = to_char(clock_timestamp(), 'YYYYMM')"
            "           and h.KSQLDH <> ?) t"_s,
            {total, total, capText, QString(u"{"_s + running.join(u',') + u"}"_s), capText,
             settings.deptId, input.modifiedNumber});
        q.next();
        if (q.value(1).toBool()) {
            // Ordinality counts from 1, hence the minus 1. With 900 stored, a cap of 1000 and
            // running amounts 60, 120 and 150, the second is the first to pass the cap, so i is 2
            // and the row is 1.
            const int row = q.value(2).isNull() ? count - 1 : q.value(2).toInt() - 1;
            return refuse(MonthlyCapMessage(q.value(0).toString(), capText), row,
                          ReqField::WZSL00);
        }
    }
    RequisitionCheck ok;
    ok.ok = true;
    return ok;
}
