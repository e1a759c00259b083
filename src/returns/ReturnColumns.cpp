/*
 * Builds the grid column lists and lookup definitions for returns and applications as plain
 * values; nothing here runs a query. The column lists hold more columns than one site shows, and
 * HiddenReturnFields names those to switch off for the mode and settings. Each lookup function
 * fills a TQueryOption with table, fields, search fields, row limit and, where needed, a filter
 * whose values travel apart from its text. RowFromPick turns a pick made with such an option back
 * into a row keyed by column name, so field order matters between the two.
 */
#include "returns/ReturnColumns.h"

using namespace Qt::StringLiterals;

namespace {

// Works on its own copy of the column and returns it, so it can wrap any of the column builders,
// WithFooter included, and make the cell editable whatever the builder had set.
WzGridColumn typed(WzGridColumn column)
{
    column.readOnly = false;
    return column;
}

// Adds each name as a field of width 0 with its own name as caption. The picked row still carries
// these values, so a field that filling a line relies on must stay listed even though the user
// doesn't see it. The names must be null-terminated, since fromUtf16 gets no length.
void hiddenFields(TQueryOption &o, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *hidden : names) {
        const QString name = QString::fromUtf16(hidden);
        o.addField(name, name, 0, false);
    }
}

// The first columns of the issued and the department's stock lookups: code, name,
// category, size, model and unit.
void issuedItemFields(TQueryOption &o)
{
    o.addField(u"wzdmbm"_s, u"物资代码"_s, 70);
    o.addField(u"wzmc00"_s, u"物资名称"_s, 160);
    o.addField(u"wzlbmc"_s, u"物资类别"_s, 80);
    o.addField(u"WZGG00"_s, u"规格"_s, 90);
    o.addField(u"wzxh00"_s, u"型号"_s, 60);
    o.addField(u"wzdw00"_s, u"单位"_s, 40);
}

// The material choice (VW_WZ_WZXZ00) and its first columns: name, size, model, codes,
// package price, stock and batch.
void materialChoiceFields(TQueryOption &o)
{
    o.TableName = u"VW_WZ_WZXZ00"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 160);
    o.addField(u"WZGG00"_s, u"规格"_s, 90);
    o.addField(u"WZXH00"_s, u"型号"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 60);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 60);
    o.addField(u"RKDJBZ"_s, u"单价"_s, 60);
    o.addField(u"KCSLBZ"_s, u"库存"_s, 50);
    o.addField(u"PH0000"_s, u"批号"_s, 80);
}

// Adds all four extension fields, XZZD01 to XZZD04 (k = 0 gives XZZD01), whether in use or not. A
// slot not in use gets width 0 and its field name as caption, so the number of fields stays the
// same at every site.
void extFields(TQueryOption &o, const ReturnSettings &s)
{
    for (int k = 0; k < 4; ++k) {
        const QString field = u"XZZD0%1"_s.arg(k + 1);
        const bool inUse = s.extFieldInUse(k);
        o.addField(field, inUse ? s.extFieldCaptions[size_t(k)].trimmed() : field, inUse ? 40 : 0,
                   inUse);
    }
}

} // namespace

// Holds both sets of unit, quantity and price: BZDW00, BZSL00, CGJBZ0 for packages and WZDW00,
// CRKSL0, CKPFJ0 for units. The sets share their captions, so without HiddenReturnFields the user
// would see each of them twice.
QList<WzGridColumn> ReturnInputColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物资名称"_s, 180), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 150),
        WithFooter(ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 110), FooterKind::Count),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 45),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45),
        typed(NumberColumn(u"BZSL00"_s, u"数量"_s, 60)),
        typed(NumberColumn(u"CRKSL0"_s, u"数量"_s, 60)),
        typed(NumberColumn(u"CGJBZ0"_s, u"单价(元)"_s, 75)),
        typed(NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 75)),
        NumberColumn(u"LSJ000"_s, u"零售单价"_s, 70),
        typed(ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 90)),
        WithFooter(NumberColumn(u"ZJE000"_s, u"总金额"_s, 85, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"CJMC00"_s, u"厂家名称"_s, 160),
        typed(NumberColumn(u"YXQ000"_s, u"有效期(月)"_s, 70)),
        typed(ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 120)),
    };
    columns << ExtFieldColumns();
    return columns;
}

// Each choice hides one side of a pair, so exactly one set stays visible. For example, package
// mode at variant "9" without retail price hides WZDW00, CRKSL0, CKPFJ0, GG0000, WZXH00 and
// LSJ000.
QStringList HiddenReturnFields(const ReturnMode &mode, const ReturnSettings &s)
{
    QStringList hidden;
    if (mode.packages())
        hidden << u"WZDW00"_s << u"CRKSL0"_s << u"CKPFJ0"_s;
    else
        hidden << u"BZDW00"_s << u"BZSL00"_s << u"CGJBZ0"_s;
    if (s.variant(u"9"))
        hidden << u"GG0000"_s << u"WZXH00"_s;
    else
        hidden << u"GGXH00"_s;
    if (s.showRetail.trimmed() != u"Y"_s)
        hidden << u"LSJ000"_s;
    return hidden;
}

// Shows BMBH00 as the code but searches in BH0000 and BMMC00; the searched column need not be one
// of the listed fields.
TQueryOption ReturnDepartmentLookupOption()
{
    TQueryOption o;
    o.TableName = u"BM_BMBM00"_s;
    o.addField(u"BMMC00"_s, u"部门名称"_s, 150);
    o.addField(u"BMBH00"_s, u"部门编码"_s, 70);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 70);
    o.addField(u"YYID00"_s, u"医院ID"_s, 0, false);
    o.searchIn(u"BH0000"_s, u"BMMC00"_s);
    o.RecordNumber = 30;
    return o;
}

// The lookup kind decides table, fields and filter; search fields, row limit and extension fields
// are common to all. An empty or non-numeric id becomes 0 through toLongLong, so the filter then
// asks for id 0 instead of failing.
TQueryOption ReturnLineLookupOption(ReturnLookup lookup, const ReturnSettings &s,
                                    const QString &returnerId, const QString &deptId)
{
    TQueryOption o;
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.RecordNumber = 30;
    switch (lookup) {
    case ReturnLookup::Issued:
        o.TableName = u"vw_wz_ckkssl"_s;
        issuedItemFields(o);
        o.addField(u"crksl0"_s, u"出库数量"_s, 60);
        o.addField(u"ckpfj0"_s, u"出库价"_s, 60);
        o.addField(u"wbsm00"_s, u"五笔码"_s, 60);
        o.addField(u"pysm00"_s, u"拼音码"_s, 60);
        hiddenFields(o, {u"wzsxmc", u"wzid00", u"gjmc00", u"cgj000", u"CGJBZ0", u"BZDW00",
                         u"cjid00", u"cjmc00", u"ph0000", u"GGXH00", u"wzjcl0", u"BZBHSL"});
        // The values are bound by position: the storeroom first, then the returner. Reordering the
        // conditions means reordering the list below as well.
        o.FilterStr = u"kfbmbh=? and CGYGBH=?"_s;
        o.FilterParams = {s.deptId, returnerId.trimmed().toLongLong()};
        break;
    case ReturnLookup::DeptStock:
        o.TableName = u"vw_wz_kstk00"_s;
        issuedItemFields(o);
        o.addField(u"KCZSL0"_s, u"科室库存"_s, 60);
        o.addField(u"ckpfj0"_s, u"出库价"_s, 60);
        o.addField(u"wbsm00"_s, u"五笔码"_s, 60);
        o.addField(u"pysm00"_s, u"拼音码"_s, 60);
        hiddenFields(o, {u"wzsxmc", u"wzid00", u"gjmc00", u"cgjBZ0", u"BZDW00", u"cjid00",
                         u"cjmc00", u"ph0000", u"GGXH00", u"wzjcl0", u"BZBHSL"});
        o.FilterStr = u"KSBMBH=?"_s;
        o.FilterParams = {deptId.trimmed().toLongLong()};
        break;
    default:
        materialChoiceFields(o);
        o.addField(u"WZJCL0"_s, u"加成率"_s, 50);
        hiddenFields(o, {u"WZSXMC", u"WZID00", u"GJMC00", u"CKPFJ0", u"BZDW00", u"JLDW00",
                         u"CJID00", u"CJMC00", u"GGXH00", u"WZLBMC", u"BZBHSL"});
        // Anything but "Y" after trimming drops the storeroom condition together with its
        // parameter; the number of question marks and of values must stay equal.
        if (s.materialsPerStoreroom.trimmed() == u"Y"_s) {
            o.FilterStr = u"SFYX00='Y' and KFBMBH=?"_s;
            o.FilterParams = {s.deptId};
        } else {
            o.FilterStr = u"SFYX00='Y'"_s;
        }
        break;
    }
    extFields(o, s);
    return o;
}

// Pairs the i-th value with the option's i-th field and stops at the shorter of the two, so a
// short value list leaves its last columns out of the row. Lower case makes the keys uniform,
// because the options spell the same column differently, such as CGJBZ0 and cgjBZ0.
LookupRow RowFromPick(const TQueryOption &option, const QStringList &values)
{
    LookupRow row;
    for (int i = 0; i < option.usedFieldCount() && i < values.size(); ++i)
        row.insert(option.fieldBareName(i).toLower(), values[i]);
    return row;
}

// Applications are entered in packages only, so there is one set of unit, quantity and price and
// no hiding by mode.
QList<WzGridColumn> ApplicationColumns(const QString &amountFormat,
                                       const QList<QPair<QString, QString>> &tenderPeriods)
{
    // The pairs are stored number and shown name. ReturnGridDelegate offers a drop-down for a
    // column whose pick list has entries; with an empty list the cell gets the ordinary editor.
    WzGridColumn period = typed(ReadOnlyColumn(u"ZBQNM0"_s, u"中标期"_s, 90));
    period.pickList = tenderPeriods;
    return {
        typed(WithFooter(ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 90), FooterKind::Text, u"合计："_s)),
        typed(ReadOnlyColumn(u"PZWH00"_s, u"批准文号"_s, 110)),
        ReadOnlyColumn(u"WZMC00"_s, u"物质名称"_s, 170),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 100),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 45),
        typed(NumberColumn(u"BZSL00"_s, u"数量"_s, 60)),
        typed(NumberColumn(u"CGJBZ0"_s, u"单价(元)"_s, 75)),
        WithFooter(NumberColumn(u"ZJE000"_s, u"总金额"_s, 85, amountFormat), FooterKind::Sum),
        typed(ReadOnlyColumn(u"CJMC00"_s, u"厂家名称"_s, 150)),
        typed(YmdColumn(u"FPRQ00"_s, u"发票日期"_s, 85)),
        typed(ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 90)),
        typed(NumberColumn(u"YXQ000"_s, u"有效期(年)"_s, 70)),
        typed(YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 85)),
        ReadOnlyColumn(u"GJMC00"_s, u"国别"_s, 60),
        typed(ReadOnlyColumn(u"ZBXH00"_s, u"中标序号"_s, 80)),
        period,
    };
}

// BMBH00 is fetched but not shown: it is the storeroom's id, while BH0000 is the code the user
// sees and searches by.
TQueryOption ApplicationStoreroomLookupOption()
{
    TQueryOption o;
    o.TableName = u"VW_WZ_KCKS00"_s;
    o.addField(u"BMMC00"_s, u"部门名称"_s, 150);
    o.addField(u"BH0000"_s, u"部门编码"_s, 70);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 70);
    o.addField(u"BMBH00"_s, u"BMBH00"_s, 0, false);
    o.searchIn(u"BH0000"_s, u"BMMC00"_s);
    o.RecordNumber = 30;
    return o;
}

// Always limited to one storeroom, unlike the return's material lookup, so the option has to be
// built again when the storeroom changes. An empty storeId filters by 0.
TQueryOption ApplicationMaterialLookupOption(const QString &storeId)
{
    TQueryOption o;
    materialChoiceFields(o);
    hiddenFields(o, {u"GJMC00", u"BZDW00", u"BZBHSL", u"WZSXMC", u"WZID00", u"WZDMBM", u"SXDM00",
                     u"RKDJ00", u"WZLBMC", u"ZBXH00", u"ZBQNM0"});
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.RecordNumber = 30;
    o.FilterStr = u"SFYX00='Y' and KFBMBH=?"_s;
    o.FilterParams = {storeId.trimmed().toLongLong()};
    return o;
}

// Has no filter, so one option serves every line. CJID00 comes along unseen to identify the picked
// manufacturer.
TQueryOption ApplicationManufacturerLookupOption()
{
    TQueryOption o;
    o.TableName = u"vw_SB_CJ0000"_s;
    o.addField(u"CJMC00"_s, u"厂家名称"_s, 180);
    o.addField(u"GJMC00"_s, u"国别名称"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 70);
    o.addField(u"CJID00"_s, u"CJID00"_s, 0, false);
    o.searchIn(u"CJBH00"_s, u"CJMC00"_s);
    o.RecordNumber = 30;
    return o;
}
