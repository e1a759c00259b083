/*
 * Holds the decisions of the plan windows apart from the windows themselves.
 * PlanSettings::current() copies session values, parameters and options, and the rules that depend
 * on them take that copy as an argument. A material lookup is built once, prepared with the
 * settings before it opens, and its pick arrives as a list of texts addressed by position, which
 * ApplyPickedPlanMaterial copies into a line. Typed values enter through TypePlanValue. Both paths
 * bring the amount up to date with DerivePlanAmount, and ValidatePlanLines judges the finished
 * lines before a save.
 */
#include "purchasing/PlanRules.h"

#include "common/text/AmountRounding.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentStatus.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A switch is on only for a capital Y, with blanks around it ignored: "Y " is on, "y" and an empty
// text are off.
bool isY(const QString &value)
{
    return value.trimmed() == u"Y"_s;
}

// The position here is also the index into the extField arrays of PlanSettings and the offset from
// MatXZZD01 in a material pick, so this order cannot change on its own.
const std::array<PlanField, 4> kExtFields = {PlanField::XZZD01, PlanField::XZZD02,
                                             PlanField::XZZD03, PlanField::XZZD04};

// -1 means that the field has no extField settings; callers test for it before they index the
// arrays.
int extFieldIndex(PlanField field)
{
    for (int k = 0; k < 4; ++k) {
        if (kExtFields[size_t(k)] == field)
            return k;
    }
    return -1;
}

// A whole number as the plan window's conversions read it: a decimal text, cut to its whole part.
bool wholeNumber(const QString &text, long long *value)
{
    // truncl cuts towards zero, so "12.9" gives 12 and "-3.7" gives -3. When the text does not
    // convert, *value keeps what it held.
    long double v = 0.0L;
    if (!ParseDecimal(text, &v))
        return false;
    *value = static_cast<long long>(std::truncl(v));
    return true;
}

} // namespace

// The status is trimmed only for the comparison: "2 " gives 已审核, while an unknown value comes back
// exactly as it was passed in.
QString planStatusName(const QString &status)
{
    for (const auto &[value, name] : planStatusNames()) {
        if (value == status.trimmed())
            return name;
    }
    return status;
}

// planStatusName searches this same list, so a status added here gets its caption there too.
QList<QPair<QString, QString>> planStatusNames()
{
    return {{u"0"_s, u"已开单"_s},
            {u"1"_s, u"已确认"_s},
            {u"2"_s, u"已审核"_s},
            {u"3"_s, u"已处理"_s},
            {u"4"_s, u"已转入"_s}};
}

// The arrays would otherwise hold empty texts, and PreparePlanMaterialLookup takes a caption other
// than "N" as a field in use, so they need an explicit "N".
PlanSettings::PlanSettings()
{
    extFieldCaptions.fill(u"N"_s);
    extFieldFromMaterial.fill(u"N"_s);
    extFieldNumeric.fill(u"N"_s);
}

// The result is a snapshot: a parameter changed later is seen only by calling this again.
PlanSettings PlanSettings::current()
{
    PlanSettings s;
    s.deptId = session().DeptId;
    s.userId = session().UserId;
    s.oneSupplier = GetCS(u"WZ_CHJHSFYGHDWJXCG"_s, u"N"_s);
    s.hideSuggestions = GetCS(u"WZ_CHJHSFBXSLB"_s, u"N"_s);
    s.approvalLimit = GetCS(u"WZ_WZSHXZ"_s, u"0"_s);
    s.quantityToUpperLimit = GetCS(u"WZ_CGSLMRQKWH"_s, u"N"_s);
    const WzParameters &p = wzParams();
    s.decimals = AmountDecimals(p.WZ_SYDJJEBLSWXS);
    s.siteVariant = p.WZ_YYGXH;
    s.storeroomMaterials = p.WZ_SFKFGL;
    s.lineLimit = p.WZ_CRKDSR_XZJLS;
    s.extFieldCaptions = p.ExtFieldCaptions;
    s.extFieldFromMaterial = p.ExtFieldFromMaterial;
    s.extFieldNumeric = p.ExtFieldNumeric;
    s.autoAudit = p.AutoAuditFlags[0];
    s.askConfirm = userOptions().WZ_SFTSQR;
    return s;
}

bool PlanSettings::oneSupplierPerPlan() const
{
    return isY(oneSupplier);
}

bool PlanSettings::combinedSizeColumn() const
{
    return siteVariant.trimmed() == u"9"_s;
}

bool PlanSettings::autoAuditOn() const
{
    return autoAudit.trimmed() == u"Y"_s;
}

// ValidatePlanLines reads 0 as no limit, so a parameter that is not a number switches the approval
// warning off instead of flagging each line.
long double PlanSettings::approvalLimitValue() const
{
    long double v = 0.0L;
    return ParseDecimal(approvalLimit, &v) ? v : 0.0L;
}

// ---- lookups -------------------------------------------------------------------

namespace {

// The dictionaries search their code and name columns and the initials PYSM00 / WBSM00.
void searchBy(TQueryOption &o, const QString &code, const QString &name)
{
    o.searchIn(code, name);
}

} // namespace

// Picks are read by position, so a new field belongs after BMBH00; put earlier, it would move the
// id.
TQueryOption PlanStoreroomLookupOption()
{
    TQueryOption o;
    o.TableName = u"VW_WZ_KCKS00"_s;
    o.RecordNumber = 30;
    o.addField(u"BMMC00"_s, u"部门名称"_s, 120);
    o.addField(u"BH0000"_s, u"部门编码"_s, 70);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 70);
    o.addField(u"BMBH00"_s, u"ID"_s, 40, false);
    searchBy(o, u"BH0000"_s, u"BMMC00"_s);
    return o;
}

namespace {

// The lookups built on this differ only in captions and filter. The field order is fixed:
// ApplyPickedPlanMaterial takes the name from item 0 and the id from item 4 of the header's pick,
// so a column inserted between them would put a wrong value into the line.
TQueryOption supplierOption(const QString &nameCaption, const QString &codeCaption,
                            const QString &pyCaption, const QString &wbCaption)
{
    TQueryOption o;
    o.TableName = u"VW_BM_WZGHDW"_s;
    o.addField(u"GHDWMC"_s, nameCaption, 220);
    o.addField(u"GHDWBH"_s, codeCaption, 70);
    o.addField(u"PYSM00"_s, pyCaption, 80);
    o.addField(u"WBSM00"_s, wbCaption, 80);
    o.addField(u"GHDWID"_s, u"ID"_s, 40, false);
    searchBy(o, u"GHDWBH"_s, u"GHDWMC"_s);
    return o;
}

} // namespace

TQueryOption PlanHeaderSupplierLookupOption()
{
    return supplierOption(u"供货单位"_s, u"单位编码"_s, u"拼音首码"_s, u"五笔首码"_s);
}

TQueryOption PlanLineSupplierLookupOption()
{
    return supplierOption(u"供货单位"_s, u"编号"_s, u"拼音码"_s, u"五笔码"_s);
}

TQueryOption PlanAuditSupplierLookupOption()
{
    TQueryOption o = supplierOption(u"单位名称"_s, u"单位编码"_s, u"拼音编码"_s, u"五笔编码"_s);
    o.FilterStr = u"ZFBZ00='0'"_s;
    return o;
}

// Not built on supplierOption because the order differs: a pick has the code at 0 and the name at
// 1, with the id still at 4.
TQueryOption PlanTransferSupplierLookupOption()
{
    TQueryOption o;
    o.TableName = u"VW_BM_WZGHDW"_s;
    o.FilterStr = u"ZFBZ00='0'"_s;
    o.addField(u"GHDWBH"_s, u"供货单位编号"_s, 90);
    o.addField(u"GHDWMC"_s, u"供货单位名称"_s, 220);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 80);
    o.addField(u"GHDWID"_s, u"ID"_s, 40, false);
    searchBy(o, u"GHDWBH"_s, u"GHDWMC"_s);
    return o;
}

TQueryOption PurchaseMethodLookupOption()
{
    TQueryOption o;
    o.TableName = u"BM_CGFS00"_s;
    o.addField(u"CGFSMC"_s, u"方式名称"_s, 140);
    o.addField(u"CGFSBH"_s, u"方式编码"_s, 70);
    o.addField(u"PYSM00"_s, u"拼音首码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔首码"_s, 80);
    o.addField(u"CGFS00"_s, u"ID"_s, 40, false);
    searchBy(o, u"CGFSBH"_s, u"CGFSMC"_s);
    return o;
}

TQueryOption PlanMaterialLookupOption()
{
    TQueryOption o;
    o.TableName = u"VW_WZ_WZXXCG"_s;
    o.FilterStr = u"SFYX00='Y'"_s;
    o.RecordNumber = 30;
    // In the order of PlanMaterialValue: the values a pick returns.
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        int width;
        bool shown;
    } fields[] = {
        {u"WZMC00", u"名称", 170, true},  {u"GJMC00", u"国别", 40, false},
        {u"BZDW00", u"单位", 36, true},   {u"BZBHSL", u"包装数", 40, false},
        {u"WZSXMC", u"类别", 60, false},  {u"WZGG00", u"规格", 70, true},
        {u"WZXH00", u"型号", 50, true},   {u"PYSM00", u"拼音码", 50, true},
        {u"WBSM00", u"五笔码", 50, true}, {u"WZID00", u"ID", 40, false},
        {u"WZDMBM", u"编码", 80, false},  {u"SXDM00", u"属性", 30, false},
        {u"WZLBMC", u"类别", 60, false},  {u"RKDJ00", u"入库单价", 60, false},
        {u"RKDJBZ", u"单价", 55, true},   {u"KCZSL0", u"库存", 50, false},
        {u"SCCJZW", u"厂家", 100, false}, {u"ZBXH00", u"中标序号", 60, true},
        {u"ZBQNM0", u"中标期", 50, false}, {u"GGXH00", u"规格+型号", 100, false},
        {u"GHDWMC", u"供货单位", 100, false}, {u"BZKCSL", u"库存数量(包装)", 90, true},
        {u"XZZD01", u"XZZD01", 40, false}, {u"XZZD02", u"XZZD02", 40, false},
        {u"XZZD03", u"XZZD03", 40, false}, {u"XZZD04", u"XZZD04", 40, false},
        {u"kcsx00", u"库存上限", 50, false}, {u"kcxx00", u"库存下限", 50, false},
    };
    // Catches a field added to only one of the two lists, but not two fields that were swapped.
    // The order still has to be compared with the enum by hand, or ApplyPickedPlanMaterial copies
    // the wrong columns.
    static_assert(std::size(fields) == MatValueCount);
    for (const auto &f : fields)
        o.addField(QString::fromUtf16(f.name), QString::fromUtf16(f.caption), f.width, f.shown);
    searchBy(o, u"WZDMBM"_s, u"YPMC00"_s);
    return o;
}

void PreparePlanMaterialLookup(TQueryOption &option, const PlanSettings &s, qint64 storeroomId)
{
    // WZ_SFKFGL is compared as stored: "Y " does not switch it on.
    if (s.storeroomMaterials == u"Y"_s) {
        option.FilterStr = u"KFBMBH=?"_s;
        option.FilterParams = {storeroomId};
    }
    for (int k = 0; k < 4; ++k) {
        const QString caption = s.extFieldCaptions[size_t(k)].trimmed();
        if (caption == u"N"_s)
            continue;
        // FieldList keeps four texts per field: name, caption, width and whether it is shown.
        // MatXZZD01 is 22, so XZZD02 (k = 1) starts at 23 * 4 = 92 and its caption is entry 93. A
        // caption of "N" skips this and leaves the field hidden, as PlanMaterialLookupOption built
        // it.
        const qsizetype at = qsizetype(MatXZZD01 + k) * 4;
        option.FieldList[at + 1] = caption;
        option.FieldList[at + 2] = u"40"_s;
        option.FieldList[at + 3] = u"是"_s;
    }
}

// ---- lines ---------------------------------------------------------------------

bool ApplyPickedPlanMaterial(PlanLine &line, const QStringList &values, const PlanSettings &s,
                             const PlanPickContext &context)
{
    if (values.size() <= 6)
        return false;
    // QStringList::value() gives an empty text beyond the end, so a short pick that passed the
    // size test blanks the missing fields instead of reading out of range.
    auto v = [&values](int i) {
        return values.value(i);
    };
    line[PlanField::WZMC00] = v(MatWZMC00);
    line[PlanField::WZSXMC] = v(MatWZSXMC);
    line[PlanField::WZID00] = v(MatWZID00);
    line[PlanField::WZGG00] = v(MatWZGG00);
    line[PlanField::WZXH00] = v(MatWZXH00);
    line[PlanField::WZLBMC] = v(MatWZLBMC);
    line[PlanField::ZBXH00] = v(MatZBXH00);
    line[PlanField::ZBQNM0] = v(MatZBQNM0);
    line[PlanField::WZDW00] = v(MatBZDW00);
    long double price = 0.0L;
    // By now the names and the unit are copied, while price, supplier, stock and amount still have
    // their former values. The result is true because the line did change.
    if (!ParseDecimal(v(MatRKDJBZ), &price))
        return true;
    line[PlanField::CGDJ00] = FormatNumber(price);

    // While nothing is remembered, the picked material's manufacturer becomes the remembered one,
    // and later lines of a one-supplier plan reuse it. An empty manufacturer does not count, so
    // the next pick tries again. This runs in both modes, although only the one-supplier branch
    // reads the result.
    QString remembered = context.rememberedManufacturer ? *context.rememberedManufacturer : QString();
    if (remembered.isEmpty() && context.rememberedManufacturer) {
        remembered = v(MatSCCJZW);
        *context.rememberedManufacturer = remembered;
    }
    if (!s.oneSupplierPerPlan()) {
        line[PlanField::GYSMC0] = v(MatGHDWMC);
        line[PlanField::SCCJZW] = v(MatSCCJZW);
    } else {
        // More than one value means that a supplier was really picked in the header; otherwise the
        // name comes from the material.
        if (context.headerSupplierPick.size() > 1) {
            line[PlanField::GHDWID] = context.headerSupplierPick.value(4);
            line[PlanField::GYSMC0] = context.headerSupplierPick.value(0);
        } else {
            line[PlanField::GYSMC0] = v(MatGHDWMC);
        }
        // The manufacturer lookup's pick goes first and brings its id; the remembered manufacturer
        // is only a name.
        if (context.manufacturerPick.size() > 1) {
            line[PlanField::SCCJID] = context.manufacturerPick.value(4);
            line[PlanField::SCCJZW] = context.manufacturerPick.value(0);
        } else {
            line[PlanField::SCCJZW] = remembered;
        }
    }

    // The line's stock is taken from BZKCSL; the pick's own KCZSL0 serves only the upper-limit
    // step below.
    line[PlanField::KCZSL0] = v(MatBZKCSL);
    line[PlanField::GGXH00] = v(MatGGXH00);
    for (int k = 0; k < 4; ++k) {
        if (isY(s.extFieldFromMaterial[size_t(k)]))
            line[kExtFields[size_t(k)]] = v(MatXZZD01 + k);
    }
    // The amount has to fit the new price before the next step, because that step can return early
    // when the limit or the stock does not convert. Once it has set a quantity, the amount is
    // derived a second time.
    DerivePlanAmount(line);

    if (isY(s.quantityToUpperLimit)) {
        long long upper = 0;
        long long stock = 0;
        if (!wholeNumber(v(MatKCSX00), &upper) || !wholeNumber(v(MatKCZSL0), &stock))
            return true;
        // Both numbers were cut to whole ones: a limit of 100.5 and a stock of 37.9 give 100 - 37
        // = 63. A quantity already on the line is overwritten.
        line[PlanField::JHSL00] = QString::number(upper - stock);
        DerivePlanAmount(line);
    }
    return true;
}

// A quantity of 3 at a price of 2.5 gives 7.5. The amount is stored in the line, not computed on
// reading, so code that changes JHSL00 or CGDJ00 has to call this afterwards.
void DerivePlanAmount(PlanLine &line)
{
    const QString quantity = line[PlanField::JHSL00].trimmed();
    if (quantity.isEmpty()) {
        line[PlanField::JHCGJE].clear();
        return;
    }
    line[PlanField::JHCGJE]
        = FormatNumber(DecimalOrZero(quantity) * DecimalOrZero(line[PlanField::CGDJ00]));
}

QString TypePlanValue(PlanLine &line, PlanField field, const QString &text, const PlanSettings &s)
{
    const int ext = extFieldIndex(field);
    const bool numeric = field == PlanField::JHSL00 || field == PlanField::CGDJ00
        || field == PlanField::SGSL00 || field == PlanField::KCZSL0 || field == PlanField::ZBQNM0
        || (ext >= 0 && isY(s.extFieldNumeric[size_t(ext)]));
    QString value = text;
    // A blank is accepted in a number column so that a value can be cleared. A refused text
    // returns before the line is touched, which keeps the old value and amount. Text columns store
    // what was typed, untrimmed.
    if (numeric) {
        value = text.trimmed();
        long double v = 0.0L;
        if (!value.isEmpty() && !ParseDecimal(value, &v))
            return u"只能输入数字"_s;
    }
    line[field] = value;
    if (field == PlanField::JHSL00 || field == PlanField::CGDJ00) {
        // A price typed without a quantity leaves the amount at 0.
        if (field == PlanField::CGDJ00 && line[PlanField::JHSL00].trimmed().isEmpty())
            line[PlanField::JHCGJE] = u"0"_s;
        else
            DerivePlanAmount(line);
    }
    return {};
}

bool PlanKeyRefused(PlanField field, QChar key, const PlanSettings &s, bool *notify)
{
    // Cleared first, so that a true left over from an earlier key does not reach the user.
    if (notify)
        *notify = false;
    // Stops entries such as 1e5 or -3 at the keyboard, without telling the user. Other stray
    // characters in a quantity are left to TypePlanValue.
    if (field == PlanField::JHSL00)
        return key == u'e' || key == u'E' || key == u'-';
    const int ext = extFieldIndex(field);
    // isLetter() reaches beyond ASCII, for example to Chinese characters. Digits, points and signs
    // pass here, and TypePlanValue judges the whole text.
    if (ext >= 0 && isY(s.extFieldNumeric[size_t(ext)])
        && (key == u' ' || isAsciiLetter(key) || key.isLetter())) {
        if (notify)
            *notify = true;
        return true;
    }
    return false;
}

// Returns at the first failed check, so one problem is reported at a time, from the top line down.
PlanValidation ValidatePlanLines(const std::vector<PlanLine> &lines, const PlanValidationInput &in,
                                 const PlanSettings &s)
{
    PlanValidation v;
    if (!in.storeroomGiven) {
        v.message = u"计划科室不能为空!"_s;
        v.focusStoreroom = true;
        return v;
    }
    const long double limit = s.approvalLimitValue();
    QStringList overLimit;
    for (int row = 0; row < int(lines.size()); ++row) {
        const PlanLine &line = lines[size_t(row)];
        // Set before the checks so that a return from inside the loop names this line; it goes
        // back to -1 once the lines have passed.
        v.row = row;
        if (line[PlanField::WZMC00].trimmed().isEmpty()) {
            v.message = u"名称不能为空!"_s;
            v.field = PlanField::WZMC00;
            return v;
        }
        if (line[PlanField::JHSL00].trimmed().isEmpty()) {
            v.message = u"计划数量不能为空!"_s;
            v.field = PlanField::JHSL00;
            return v;
        }
        // Being inside the loop, this does not ask an empty plan for a supplier, and a blank name
        // or quantity in the first line is reported before it. The row is reset because the cursor
        // belongs in the header, not in a cell.
        if (s.oneSupplierPerPlan() && !in.headerSupplierGiven) {
            v.message = u"供货单位不能为空!"_s;
            v.row = -1;
            v.focusHeaderSupplier = true;
            return v;
        }
        // With a limit of 500, prices of 500 and 620 are listed and 499.99 is not.
        if (limit > 0 && DecimalOrZero(line[PlanField::CGDJ00]) >= limit)
            overLimit << line[PlanField::WZMC00].trimmed();
    }
    v.row = -1;

    const int count = int(lines.size());
    const QString limitText = s.lineLimit.trimmed();
    // "N" stands for the built-in limit of ten lines. With "20", a plan of 21 lines is refused. A
    // text that is not a whole number, including an empty one, sets no limit.
    if (limitText == u"N"_s) {
        if (count > 10) {
            v.message = u"一张单据最多允许输入十条物资!"_s;
            return v;
        }
    } else {
        bool numeric = false;
        const int most = limitText.toInt(&numeric);
        if (numeric && count > most) {
            v.message = u"一张单据最多允许输入"_s + limitText + u"条物资!"_s;
            return v;
        }
    }
    // ok is still false here and no message is set, so a plan without lines is turned down
    // silently.
    if (count == 0)
        return v;

    if (!overLimit.isEmpty())
        v.approvalWarning = u"["_s + overLimit.join(u',') + u"]单价超过"_s + FormatNumber(limit)
            + u"，需审批！"_s;
    v.ok = true;
    return v;
}

bool PlanEnterStartsLine(PlanField field)
{
    return field == PlanField::WZMC00 || field == PlanField::CGDJ00 || field == PlanField::JHSL00
        || field == PlanField::KCZSL0 || field == PlanField::BZ0000;
}

// ---- the grids -----------------------------------------------------------------

QList<WzGridColumn> PlanInputColumns(int decimals)
{
    // Alignment follows from the field itself, so the list below need not say which columns are
    // numeric.
    auto column = [](PlanField f, const QString &caption, int width, bool readOnly = false) {
        WzGridColumn c;
        c.fieldName = planFieldName(f);
        c.caption = caption;
        c.width = width;
        c.readOnly = readOnly;
        if (isNumericPlanField(f))
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    QList<WzGridColumn> columns {
        WithFooter(column(PlanField::WZMC00, u"名称"_s, 150, true), FooterKind::Text, u"合  计"_s),
        column(PlanField::GGXH00, u"规格+型号"_s, 140, true),
        WithFooter(column(PlanField::WZGG00, u"规格"_s, 90, true), FooterKind::Count),
        column(PlanField::WZXH00, u"型号"_s, 70, true),
        column(PlanField::WZLBMC, u"类别"_s, 110, true),
        column(PlanField::WZDW00, u"单位"_s, 40, true),
        column(PlanField::CGDJ00, u"单价"_s, 70),
        column(PlanField::JHSL00, u"数量"_s, 60),
        column(PlanField::KCZSL0, u"库存数量"_s, 70),
        WithFooter(column(PlanField::JHCGJE, u"采购金额"_s, 90, true), FooterKind::Sum),
        column(PlanField::GYSMC0, u"供货单位"_s, 180),
        column(PlanField::SCCJZW, u"生产厂家"_s, 180),
        column(PlanField::ZBXH00, u"中标序号"_s, 80),
        column(PlanField::ZBQNM0, u"中标期"_s, 60),
        column(PlanField::BZ0000, u"备注"_s, 150),
    };
    for (PlanField f : kExtFields)
        columns << HiddenColumn(column(f, planFieldName(f), 80));
    // Index 9 is JHCGJE, counted from 0. The free fields are appended behind the designed columns
    // and do not move it, but a column inserted before the amount would, and the format would then
    // land on its neighbour.
    columns[9].displayFormat = AmountDisplayFormat(decimals);
    return columns;
}

// These are the columns PlanInputColumns leaves writable, including the four hidden ones, so both
// lists change together. JHCGJE is absent because it is derived.
QList<PlanField> PlanInputEditableFields()
{
    return {PlanField::CGDJ00, PlanField::JHSL00, PlanField::KCZSL0, PlanField::GYSMC0,
            PlanField::SCCJZW, PlanField::ZBXH00, PlanField::ZBQNM0, PlanField::BZ0000,
            PlanField::XZZD01, PlanField::XZZD02, PlanField::XZZD03, PlanField::XZZD04};
}

// ---- texts ---------------------------------------------------------------------

QString PlanInputCaption()
{
    return u"采购计划管理"_s;
}

QString PlanInputTitle()
{
    return u"采 购 计 划 单"_s;
}

QString PlanSavedMessage()
{
    return u"采购计划单保存成功！"_s;
}

QString PlanSavedPrintQuestion()
{
    return u"采购计划单保存成功！是否打印?"_s;
}

QString PlanConfirmQuestionAfterSave()
{
    return u"是否确认？"_s;
}

QString PlanConfirmedMessage()
{
    return u"确认成功!"_s;
}

QString PlanCloseUnsavedQuestion()
{
    return u"还未保存,您真的要退出吗？"_s;
}

QString PlanDeleteLineQuestion()
{
    return u"确定删除该条记录吗?"_s;
}

QString PlanDeleteLineFailedMessage()
{
    return u"删除失败！"_s;
}

QString ManufacturerSaveFailedMessage()
{
    return u"保存厂家字典时失败！"_s;
}

// Uses the shared document text, so a conflict on a plan is worded the same as
// DocumentChangedMessage words it.
QString PlanChangedElsewhereMessage()
{
    return DocumentChangedMessage();
}
