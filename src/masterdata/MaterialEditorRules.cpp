/*
 * Describes the material grid as data and answers the small questions its editing raises. Columns,
 * limits and lookups are built from site parameters, while the remaining functions map a field, a
 * character or a state to a result. The lookups and lookupPickValues form a pair: the order in
 * which result fields are added fixes the positions from which a pick is read. Field names are
 * mostly put in upper case before comparison, so callers may pass either case. Only
 * ChargeItemLookup and loadUnitNames query the database.
 */
#include "masterdata/MaterialEditorRules.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/session/WzParams.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

WzGridColumn column(const QString &field, const QString &caption, int width)
{
    WzGridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    return c;
}

WzGridColumn price(const QString &field, const QString &caption, int width, const QString &format)
{
    WzGridColumn c = column(field, caption, width);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.displayFormat = format;
    return c;
}

WzGridColumn number(const QString &field, const QString &caption, int width)
{
    WzGridColumn c = column(field, caption, width);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// A check box shows no text beside it.
WzGridColumn check(const QString &field, const QString &caption, int width,
                   const QString &on = u"Y"_s, const QString &off = u"N"_s)
{
    WzGridColumn c = column(field, caption, width);
    // Both values get an empty display text, so the stored Y/N or 1/0 never appears next to the
    // box.
    c.pickList = {{on, QString()}, {off, QString()}};
    return c;
}

// A hidden column stays in the list, so its place in the order is kept; only its visible flag
// changes.
WzGridColumn hidden(WzGridColumn c, bool hide = true)
{
    c.visible = !hide;
    return c;
}

TQueryOption lookup(const QString &table, const QString &code, const QString &name)
{
    TQueryOption o;
    o.TableName = table;
    o.searchIn(code, name);
    return o;
}

// The order of these fields is a contract with lookupPickValues, which takes the name from
// position 1 and the ID from the last position. The ID is at position 6 without the price and at 7
// with it. A field added or moved here needs the same change there.
TQueryOption chargeLookup(const QString &table, bool withPrice)
{
    TQueryOption o = lookup(table, u"BH0000"_s, u"XMMC00"_s);
    o.addField(u"GJBM00"_s, u"国家编码"_s, 70);
    o.addField(u"XMMC00"_s, u"收费项目"_s, 200);
    o.addField(u"DW0000"_s, u"单位"_s, 40);
    if (withPrice)
        o.addField(u"SFJE00"_s, u"收费金额"_s, 60);
    o.addField(u"BH0000"_s, u"编号"_s, 80);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 70);
    o.addField(u"SFXMID"_s, u"ID"_s, 40, false);
    return o;
}

} // namespace

QList<WzGridColumn> MaterialEditorColumns(const WzParameters &params, const QString &priceFormat)
{
    // The code is generated and not typed, hence the read-only column. Its footer carries the
    // label of the totals row.
    WzGridColumn code = WithFooter(ReadOnlyColumn(u"WZDMBM"_s, u"编码"_s, 104), FooterKind::Text,
                                   u"合   计"_s);
    QList<WzGridColumn> columns {
        check(u"ZTBZ00"_s, u"暂停|标志"_s, 36),
        code,
        column(u"WZMC00"_s, u"物资名称"_s, 200),
        WithFooter(column(u"WZGG00"_s, u"规格"_s, 130), FooterKind::Count),
        column(u"WZXH00"_s, u"型号"_s, 70),
        column(u"BZDW00"_s, u"包装|单位"_s, 42),
        column(u"JLDW00"_s, u"计量|单位"_s, 42),
        number(u"BZBHSL"_s, u"包装|/计量"_s, 50),
        column(u"GJMC00"_s, u"国别"_s, 50),
        number(u"KCSX00"_s, u"库存|上限"_s, 50),
        number(u"KCXX00"_s, u"库存|下限"_s, 50),
        price(u"RKDJ00"_s, u"入库单价|(包装)"_s, 72, priceFormat),
        hidden(number(u"WZJCL0"_s, u"加成率"_s, 50), params.WZ_SFXSJCL != u"Y"_s),
        price(u"CKDJ00"_s, u"出库单价|(计量)"_s, 72, priceFormat),
        hidden(price(u"LSJ000"_s, u"零售价"_s, 64, priceFormat)),
        column(u"HGH000"_s, u"货柜号"_s, 50),
        column(u"SCCJZW"_s, u"生产产家"_s, 160),
        column(u"GHDWMC"_s, u"供货单位"_s, 160),
        column(u"ZBXH00"_s, u"中标序号"_s, 70),
        hidden(column(u"SFLBMC"_s, u"收费项目类别"_s, 110)),
        hidden(check(u"AUTOSF"_s, u"是否自动生成收费项目"_s, 60)),
        hidden(column(u"XMMC00"_s, u"收费项目名称"_s, 160)),
        column(u"ZBDW00"_s, u"中标单位"_s, 130),
        price(u"ZBDJ00"_s, u"中标单价"_s, 64, priceFormat),
        check(u"GZHC00"_s, u"高质"_s, 36),
        check(u"TSFWN0"_s, u"特殊"_s, 36, u"1"_s, u"0"_s),
        hidden(column(u"BH0000"_s, u"编号"_s, 90), params.WZ_YYGXH.trimmed() != u"6"_s),
        column(u"PYSM00"_s, u"拼音首码"_s, 76),
        column(u"WBSM00"_s, u"五笔首码"_s, 76),
    };
    for (int i = 0; i < 4; ++i) {
        const QString caption = params.ExtFieldCaptions[size_t(i)].trimmed();
        const bool unused = caption == u"N"_s || caption.isEmpty();
        columns << hidden(column(u"XZZD0%1"_s.arg(i + 1), unused ? u"自定义字段%1"_s.arg(i + 1) : caption,
                                 80),
                          unused);
    }
    return columns;
}

QList<CheckField> MaterialCheckFields()
{
    // These pairs must agree with the check columns in MaterialEditorColumns; TSFWN0 is the one
    // that stores 1 and 0 instead of Y and N.
    return {{u"ZTBZ00"_s, u"Y"_s, u"N"_s},
            {u"AUTOSF"_s, u"Y"_s, u"N"_s},
            {u"GZHC00"_s, u"Y"_s, u"N"_s},
            {u"TSFWN0"_s, u"1"_s, u"0"_s}};
}

int MaterialFieldWidth(const QString &field)
{
    // The table is built on the first call and kept. A field not listed gives 0, which the grid
    // delegate reads as no limit to set.
    static const QHash<QString, int> widths {
        {u"WZMC00"_s, 50}, {u"WZGG00"_s, 50}, {u"WZXH00"_s, 20}, {u"BZDW00"_s, 10},
        {u"JLDW00"_s, 10}, {u"GJMC00"_s, 30}, {u"HGH000"_s, 5},  {u"ZBXH00"_s, 20},
        {u"ZBDW00"_s, 100}, {u"BH0000"_s, 12}, {u"PYSM00"_s, 10}, {u"WBSM00"_s, 10},
        {u"XZZD01"_s, 20}, {u"XZZD02"_s, 20}, {u"XZZD03"_s, 20}, {u"XZZD04"_s, 20},
    };
    return widths.value(field.toUpper(), 0);
}

bool isDigitsOnlyField(const QString &field, const WzParameters &params)
{
    const QString f = field.toUpper();
    if (!f.startsWith(u"XZZD0"_s) || f.size() != 6)
        return false;
    const int n = f.right(1).toInt();
    // The range test must come before the array access, as n - 1 is the index. "XZZD05" gives 5
    // and a non-digit ending gives 0, and both are refused here.
    return n >= 1 && n <= 4 && params.ExtFieldNumeric[size_t(n - 1)].trimmed() == u"Y"_s;
}

bool digitsOnlyRefuses(QChar c)
{
    return c == u' ' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isLookupField(const QString &field)
{
    const QString f = field.toUpper();
    return f == MaterialField::SCCJZW || f == MaterialField::GHDWMC || f == MaterialField::SFLBMC
        || f == MaterialField::XMMC00;
}

bool opensCellLookup(QChar c)
{
    // Letters and the blank come from the same test that digits-only fields use, so a change to
    // digitsOnlyRefuses also changes which keys open a lookup.
    return (c >= u'0' && c <= u'9') || digitsOnlyRefuses(c);
}

// The two pairs are chained: manufacturer leads to supplier, and charge category to charge item.
// Each second column then leads out of its pair. Other fields give an empty name, for which the
// caller needs its own way on.
QString afterLookupField(const QString &field)
{
    const QString f = field.toUpper();
    if (f == MaterialField::SCCJZW)
        return MaterialField::GHDWMC;
    if (f == MaterialField::GHDWMC)
        return MaterialField::ZBXH00;
    if (f == MaterialField::SFLBMC)
        return MaterialField::XMMC00;
    if (f == MaterialField::XMMC00)
        return MaterialField::GZHC00;
    return {};
}

TQueryOption ManufacturerLookup(std::optional<qint64> deptId)
{
    // The ID is added last, at position 4, where lookupPickValues reads it. The trailing false is
    // passed for the ID alone.
    TQueryOption o = lookup(u"VW_BM_WZSCCJ"_s, u"SCCJBH"_s, u"SCCJZW"_s);
    o.addField(u"SCCJZW"_s, u"厂家名称"_s, 200);
    o.addField(u"SCCJBH"_s, u"编号"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 80);
    o.addField(u"CJID00"_s, u"ID"_s, 40, false);
    // Manufacturers without a department (null or 0) are offered to every department. Without a
    // department ID no filter is set and all rows of the view are offered.
    if (deptId) {
        o.FilterStr = u"(BMBH00 = ? or BMBH00 is null or BMBH00 = 0)"_s;
        o.FilterParams = {*deptId};
    }
    return o;
}

TQueryOption SupplierLookup()
{
    // This keeps the same layout as the manufacturer lookup, with the ID at position 4, because
    // both picks are read in the same way.
    TQueryOption o = lookup(u"VW_BM_WZGHDW"_s, u"GHDWBH"_s, u"GHDWMC"_s);
    o.addField(u"GHDWMC"_s, u"供货单位名称"_s, 200);
    o.addField(u"GHDWBH"_s, u"供货单位编码"_s, 80);
    o.addField(u"PYSM00"_s, u"拼音首码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔首码"_s, 70);
    o.addField(u"GHDWID"_s, u"ID"_s, 40, false);
    return o;
}

TQueryOption ChargeCategoryLookup()
{
    TQueryOption o = chargeLookup(u"VW_BM_YYSFXM_WZ"_s, false);
    o.FilterStr = u"jsxm00='2' and tzrq00 is null"_s;
    return o;
}

TQueryOption ChargeItemLookup(SqlSession &db, const QString &chargeCategoryId)
{
    // The price column is included here, which moves the ID to position 7.
    TQueryOption o = chargeLookup(u"BM_YYSFXM"_s, true);
    const QString id = chargeCategoryId.trimmed();
    if (id.isEmpty())
        return o;
    // The category is stored by ID, but its items are found by number: a category numbered "0102"
    // offers all rows whose BH0000 begins with "0102", its own row included. The number is escaped
    // for LIKE and bound as a parameter.
    const QVariant number = db.scalar(u"select BH0000 from BM_YYSFXM where SFXMID = ?"_s, {id});
    if (number.isValid()) {
        o.FilterStr = u"BH0000 like ?"_s;
        o.FilterParams = {likePrefixPattern(number.toString().trimmed())};
    }
    return o;
}

QList<QPair<QString, QString>> lookupPickValues(const QString &field, const QStringList &values,
                                                const QString &text)
{
    const QString f = field.toUpper();
    // The partner lookups take the edit's text as the name; the charge lookups show the
    // national code first, which may be empty, and take the name from the row.
    if (values.isEmpty()
        || (text.trimmed().isEmpty() && (f == MaterialField::SCCJZW || f == MaterialField::GHDWMC)))
        return {};
    // The size checks guard the fixed positions: a result row too short for its field falls
    // through to the empty result and leaves the grid row unchanged. Each pick yields the shown
    // name first and the ID second, an order that lookupLeft relies on when it asks for
    // acceptance.
    if (f == MaterialField::SCCJZW && values.size() >= 5)
        return {{MaterialField::SCCJZW, text.trimmed()}, {u"CJID00"_s, values[4].trimmed()}};
    if (f == MaterialField::GHDWMC && values.size() >= 5)
        return {{MaterialField::GHDWMC, text.trimmed()}, {u"GHDWID"_s, values[4].trimmed()}};
    if (f == MaterialField::SFLBMC && values.size() >= 7)
        return {{MaterialField::SFLBMC, values[1].trimmed()}, {u"SFXMLB"_s, values[6].trimmed()}};
    if (f == MaterialField::XMMC00 && values.size() >= 8)
        return {{MaterialField::XMMC00, values[1].trimmed()}, {u"SFXMID"_s, values[7].trimmed()}};
    return {};
}

QStringList loadUnitNames(SqlSession &db)
{
    QStringList units;
    QSqlQuery q = db.select(u"select MC0000 from BM_TYZD00 where ZDMC00 = '库存单位维护'"
                            " and MC0000 is not null order by MC0000"_s);
    while (q.next())
        units << q.value(0).toString().trimmed();
    return units;
}

MaterialValues newMaterialRow(const QString &level1Name, const QString &code)
{
    // Only fields with a starting value are set. The flags get their unchecked values explicitly,
    // so the new row does not begin with empty check fields.
    return {{u"ZTBZ00"_s, u"N"_s},     {u"WZSXMC"_s, level1Name},
            {u"GJMC00"_s, u"中国"_s}, {u"TSFWN0"_s, u"0"_s},
            {u"GZHC00"_s, u"N"_s},     {u"WZDMBM"_s, code}};
}

QString materialModeText(MaterialMode mode)
{
    switch (mode) {
    case MaterialMode::Browse:
        return u"浏览"_s;
    case MaterialMode::Add:
        return u"增加"_s;
    case MaterialMode::Edit:
        return u"修改"_s;
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

VoidRestore voidRestoreForFilter(const QString &validity)
{
    // The buttons follow the filter because it already decides the state of each listed row: under
    // "Y" only voiding makes sense, under "N" only restoring. Any other value, such as the empty
    // one for all rows, enables neither until a row is clicked.
    if (validity == u"Y"_s)
        return {true, false};
    if (validity == u"N"_s)
        return {false, true};
    return {false, false};
}

VoidRestore voidRestoreForRow(bool hasRows, const QString &rowValidity)
{
    if (!hasRows)
        return {false, false};
    // Any value other than "N", a blank one included, counts as valid and allows voiding.
    return rowValidity.trimmed() == u"N"_s ? VoidRestore {false, true} : VoidRestore {true, false};
}

QStringList validityCaptions()
{
    return {u"正常"_s, u"作废"_s, u"全部"_s};
}

QString validityValue(int index)
{
    // The indexes follow the order of validityCaptions, so both must change together. Index 2 and
    // the -1 of an empty selection both give the empty value, meaning no restriction.
    switch (index) {
    case 0:
        return u"Y"_s;
    case 1:
        return u"N"_s;
    default:
        return {};
    }
}
