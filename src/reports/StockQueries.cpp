/*
 * Turns the filter choices of the stock windows into routine inputs or SQL, and describes the
 * grids and prints that show the rows. Stock on hand and past stock take two steps: a Run function
 * executes a routine, then the matching Rows function reads what was stored under that run's id.
 * Shortage and expiry need no run and query their tables or views directly. The Columns functions
 * bind by field name, so a field renamed or dropped in a statement must be changed in its column
 * list too. Typed or chosen values travel as bound parameters, whose order must follow the "?"
 * marks.
 */
#include "reports/StockQueries.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Rows of the department or of none; one "?" for the department.
const QString kDeptCondition = QStringLiteral("(BMBH00 = ? or coalesce(BMBH00, 0) = 0)");

// Size and model apart, or joined under site variant "9".
QList<WzGridColumn> sizeColumns(const WzParameters &params, const QString &sizeField)
{
    // Both columns are always in the list and one is hidden, so the columns after them keep their
    // positions under either variant. The rows must therefore supply GGXH00 as well as the
    // separate size field.
    const bool joined = params.WZ_YYGXH.trimmed() == u"9"_s;
    return {HiddenColumn(ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 140), !joined),
            HiddenColumn(ReadOnlyColumn(sizeField, u"规格"_s, 100), joined)};
}

} // namespace

QString StockAmountFormat(const WzParameters &params)
{
    return AmountDisplayFormat(AmountDecimals(params.WZ_SYDJJEBLSWXS.trimmed()));
}

QList<ComboEntry> StockCategoryEntries(SqlSession &db)
{
    // "<全部>" comes last here, so index 0 is a real category and ComboIdOrAny, which reads index 0
    // as "any", does not suit this list.
    QList<ComboEntry> entries = firstLevelCategories(db);
    entries << allCategoriesEntry();
    return entries;
}

QList<ComboEntry> StockSecondLevelEntries(SqlSession &db, const QString &categoryCode)
{
    QList<ComboEntry> entries {allCategoriesEntry()};
    const QString code = categoryCode.trimmed();
    if (code.isEmpty())
        return entries;
    // Just the first character of YJFLBH is compared, so the category code must be a single
    // character; a longer one would match no row.
    entries << ReadComboEntries(
        db,
        u"select YJFLMC, YJFLID from BM_WZYJFL where substr(YJFLBH, 1, 1) = ?"
        " order by YJFLID"_s,
        {code});
    return entries;
}

QString StockCodePrefix(SqlSession &db, const QString &categoryCode, const QString &secondLevelId)
{
    // The first-level code stands unless the id is a number and its row exists. With "1" and an
    // empty id the pattern is "1%"; if the id's row holds "102", it becomes "102%".
    QString prefix = categoryCode.trimmed();
    bool ok = false;
    const qint64 id = secondLevelId.trimmed().toLongLong(&ok);
    if (ok) {
        QSqlQuery q = db.select(u"select YJFLBH from BM_WZYJFL where YJFLID = ?"_s, {id});
        if (q.next())
            prefix = q.value(0).toString().trimmed();
    }
    // Codes are letters and digits; a code holding a pattern character matches itself.
    return prefix.isEmpty() ? u"%"_s : likePrefixPattern(prefix);
}

ReportRun RunStockOnHand(SqlSession &db, const StockOnHandChoice &c)
{
    // The inputs are positional. Manufacturer and supplier are both texts standing side by side,
    // so swapping them would raise no type error but filter by the wrong column. In this branch
    // splitBatches has no effect.
    if (c.withLoans)
        return RunReportRoutine(db, u"SP_WZ_KCCXJY"_s,
                                {c.deptId, c.prefix, c.manufacturer, c.supplier});
    return RunReportRoutine(db, u"SP_WZ_KCCX00"_s,
                            {c.deptId, c.prefix, c.manufacturer, c.supplier,
                             c.splitBatches ? u"1"_s : u"0"_s});
}

DocumentListQuery StockOnHandRows(qint64 runId, bool codeShown)
{
    return {ReportRowsStatement(u"VW_WZ_WZKCCX"_s, u"*"_s, codeShown ? u"WZDMBM"_s : QString()),
            {runId}};
}

QString ComboIdOrAny(int index, const QString &value)
{
    // The index decides, not the value: the supplier and manufacturer combos carry "-1" on their
    // first entry, and that must not reach the routine as an id. Index 0 with "-1" gives "%", as
    // does index -1 or a blank value; index 3 with " 57 " gives "57".
    return index > 0 && !value.trimmed().isEmpty() ? value.trimmed() : u"%"_s;
}

QList<WzGridColumn> StockOnHandColumns(const WzParameters &params, bool withLoans, bool withFooter)
{
    const QString amount = StockAmountFormat(params);
    // One flag governs the sums and the "合计" label together, so the label never stands in a footer
    // without sums.
    const FooterKind sum = withFooter ? FooterKind::Sum : FooterKind::None;
    WzGridColumn name = ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 140);
    if (withFooter)
        name = WithFooter(name, FooterKind::Text, u"合计"_s);
    QList<WzGridColumn> columns {ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 70),
                                 ReadOnlyColumn(u"WZDMBM"_s, u"编码"_s, 80), name};
    columns << sizeColumns(params, u"WZGG00"_s);
    // The model has its own column only while size and model are apart; under "9" the joined
    // column already shows it.
    columns << HiddenColumn(ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
                            params.WZ_YYGXH.trimmed() == u"9"_s)
            << ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 40)
            << NumberColumn(u"JSJE00"_s, u"购进价(元)"_s, 75)
            << HiddenColumn(NumberColumn(u"JCS000"_s, u"零售价(元)"_s, 75),
                            params.WZ_SFXSLSJ.trimmed() != u"Y"_s)
            << HiddenColumn(QuantityColumn(u"ZKC000"_s, u"总库存数"_s, 70), !withLoans)
            << QuantityColumn(u"JSSL00"_s, u"库存数量"_s, 70)
            << WithFooter(NumberColumn(u"ZJJE00"_s, u"库存金额"_s, 85, amount), sum)
            << ReadOnlyColumn(u"KSMC00"_s, u"拼音码"_s, 60)
            << ReadOnlyColumn(u"SHBMMC"_s, u"五笔码"_s, 60)
            << ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 80)
            << NumberColumn(u"PZDE00"_s, u"有效期"_s, 50)
            << ReadOnlyColumn(u"HGH000"_s, u"货柜号"_s, 50)
            << ReadOnlyColumn(u"TEMP00"_s, u"一二级类别"_s, 120);
    // A free field appears only if its caption is neither blank nor "N". A hidden one keeps its
    // field name as title, so it still has a heading. ExtFieldCaptions is indexed from 0 to 3 and
    // must hold four entries in the order of these fields.
    const QString extra[] = {u"XZZD01"_s, u"XZZD02"_s, u"XZZD03"_s, u"XZZD04"_s};
    for (int i = 0; i < 4; ++i) {
        const QString caption = params.ExtFieldCaptions[size_t(i)].trimmed();
        const bool shown = !caption.isEmpty() && caption != u"N"_s;
        columns << HiddenColumn(ReadOnlyColumn(extra[i], shown ? caption : extra[i], 80), !shown);
    }
    // The retail amount has two decimals whatever the parameter says, unlike the stock amount
    // above, which follows StockAmountFormat.
    columns << WithFooter(NumberColumn(u"LSKCJE"_s, u"零售金额"_s, 85, u"0.00"_s), sum)
            << YmdColumn(u"SHRQ00"_s, u"失效日期"_s, 80);
    return columns;
}

QList<ComboEntry> StockSupplierEntries(SqlSession &db, bool deptOnly, qint64 deptId)
{
    // This entry must stay first, because ComboIdOrAny recognises it by its index.
    QList<ComboEntry> entries {{u"<全部>"_s, u"-1"_s}};
    // The condition and its parameter depend on the same flag: with deptOnly there is one "?" and
    // one value, without it neither. Changing one side alone would leave the statement and its
    // values out of step.
    entries << ReadComboEntries(db,
                                u"select GHDWMC, GHDWID from VW_WZ_KCGHDW"_s
                                    + (deptOnly ? u" where "_s + kDeptCondition : QString())
                                    + u" order by GHDWID"_s,
                                deptOnly ? QVariantList {deptId} : QVariantList {});
    return entries;
}

QList<ComboEntry> StockManufacturerEntries(SqlSession &db, bool deptOnly, qint64 deptId)
{
    // Built like the supplier list, with the same need for "<全部>" at index 0 and for the condition
    // and its parameter to go together.
    QList<ComboEntry> entries {{u"<全部>"_s, u"-1"_s}};
    entries << ReadComboEntries(db,
                                u"select SCCJZW, CJID00 from VW_BM_WZSCCJ"_s
                                    + (deptOnly ? u" where "_s + kDeptCondition : QString())
                                    + u" order by CJID00"_s,
                                deptOnly ? QVariantList {deptId} : QVariantList {});
    return entries;
}

TQueryOption StockSupplierLookupOption(qint64 deptId)
{
    TQueryOption o;
    o.TableName = u"VW_WZ_KCGHDW"_s;
    o.addField(u"GHDWBH"_s, u"编号"_s, 60);
    o.addField(u"GHDWMC"_s, u"供货单位"_s, 180);
    o.addField(u"PYSM00"_s, u"拼音首码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔首码"_s, 70);
    o.addField(u"GHDWID"_s, u"ID"_s, 0, false);
    o.searchIn(u"GHDWBH"_s, u"GHDWMC"_s);
    // The department limit applies here unconditionally, whereas the combo applies it only with
    // deptOnly. The combo can thus list suppliers that this lookup does not offer.
    o.FilterStr = kDeptCondition;
    o.FilterParams = {deptId};
    // A quote, "%" or "_" typed is looked for as it is.
    o.LiteralText = true;
    return o;
}

TQueryOption StockManufacturerLookupOption(qint64 deptId)
{
    TQueryOption o;
    o.TableName = u"VW_BM_WZSCCJ"_s;
    o.addField(u"SCCJBH"_s, u"厂家编号"_s, 60);
    o.addField(u"SCCJZW"_s, u"厂家名称"_s, 180);
    o.addField(u"PYSM00"_s, u"拼音首码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔首码"_s, 70);
    o.addField(u"CJID00"_s, u"ID"_s, 0, false);
    o.searchIn(u"SCCJBH"_s, u"SCCJZW"_s);
    // The condition holds one "?", filled by the single value in FilterParams; a row whose BMBH00
    // is null or 0 passes for any department.
    o.FilterStr = kDeptCondition;
    o.FilterParams = {deptId};
    // A quote, "%" or "_" typed is looked for as it is.
    o.LiteralText = true;
    return o;
}

QString StockPrintTitle(const QString &siteVariant, const QString &categoryText)
{
    // With variant "2" and the category text "耗材" the title is "耗材库存表"; other variants ignore the
    // category.
    if (siteVariant.trimmed() == u"2"_s)
        return categoryText.trimmed() + u"库存表"_s;
    return u"库存物资库存信息"_s;
}

GridPrintTexts StockGridPrintTexts(const QString &hospital, const QString &siteVariant,
                                   const QString &categoryText, const QString &userName,
                                   const QDate &today)
{
    GridPrintTexts t;
    // The hospital name is joined to the title without a space. Both dates below come from the
    // same day, written 2024.03.05 in the subtitle and 2024-03-05 in the footer.
    t.title = hospital + StockPrintTitle(siteVariant, categoryText);
    t.subtitle = u"库存日期:"_s + today.toString(u"yyyy.MM.dd"_s);
    t.footer = u"审核人:_________      制表人: "_s + userName + u"     制表时间:"_s
        + today.toString(u"yyyy-MM-dd"_s);
    return t;
}

ReportRun RunPastStock(SqlSession &db, qint64 deptId, const QString &prefix, const QDate &date,
                       const QTime &time)
{
    // Date and time go as two texts: 5 March 2024 at 14:05 becomes "20240305" and "14:05:00".
    return RunReportRoutine(db, u"SP_WZ_GWKCCX1"_s,
                            {deptId, prefix, date.toString(u"yyyyMMdd"_s),
                             time.toString(u"HH:mm:ss"_s)});
}

DocumentListQuery PastStockRows(qint64 runId)
{
    // GGXH00 is worked out here because sizeColumns needs it. concat skips a null part, so size
    // "10ml" with no model gives "10ml"; if both are blank, nullif makes the result null. The text
    // is cut at 100 characters.
    return {ReportRowsStatement(u"WZ_TEMP00"_s,
                                u"WZSXMC, WZMC00,"
                                " left(nullif(concat(trim(WZGG00), trim(WZXH00)), ''), 100) as GGXH00,"
                                " WZGG00, WZDW00, JSJE00, JSSL00, ZJJE00, KSMC00, SHBMMC"_s),
            {runId}};
}

QList<WzGridColumn> PastStockColumns(const WzParameters &params)
{
    // The footer shows its label under the first column, the number of rows under the name, and
    // sums under quantity and amount. The model has no column of its own here and is seen only in
    // the joined one.
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZSXMC"_s, u" 编码"_s, 70), FooterKind::Text, u"合计："_s),
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 140), FooterKind::Count)};
    columns << sizeColumns(params, u"WZGG00"_s);
    columns << ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 40)
            << NumberColumn(u"JSJE00"_s, u"购进价(元)"_s, 75)
            << WithFooter(QuantityColumn(u"JSSL00"_s, u"库存数量"_s, 70), FooterKind::Sum)
            << WithFooter(NumberColumn(u"ZJJE00"_s, u"库存金额"_s, 85, StockAmountFormat(params)),
                          FooterKind::Sum)
            << ReadOnlyColumn(u"KSMC00"_s, u"拼音码"_s, 60)
            << ReadOnlyColumn(u"SHBMMC"_s, u"五笔码"_s, 60);
    return columns;
}

QList<ComboEntry> ShortageClassEntries(SqlSession &db, const QString &categoryCode, bool deptOnly,
                                       qint64 deptId)
{
    QList<ComboEntry> entries {allCategoriesEntry()};
    const QString code = categoryCode.trimmed();
    if (code.isEmpty())
        return entries;
    // The values are codes, ready to be passed to ShortageRows as classCode;
    // StockSecondLevelEntries gives ids instead, which StockCodePrefix has to look up.
    QString sql = u"select YJFLMC, YJFLBH from BM_WZYJFL where YJFLBH like ?"_s;
    QVariantList params {likePrefixPattern(code)};
    if (deptOnly) {
        // A class belongs to no department here only when BMBH00 is null; kDeptCondition also
        // accepts 0. The department is appended after the prefix, in the order of the "?" marks.
        sql += u" and (BMBH00 = ? or BMBH00 is null)"_s;
        params << deptId;
    }
    entries << ReadComboEntries(db, sql + u" order by YJFLID"_s, params);
    return entries;
}

DocumentListQuery ShortageRows(qint64 deptId, const QString &categoryName, const QString &classCode)
{
    const QString name = categoryName.trimmed();
    const QString code = classCode.trimmed();
    // With a lower limit of 10, a stock of 8 is listed and a stock of 10 is not. The second test
    // adds materials with zero stock whose limit is 0 or null, which the first would miss. The
    // values follow the "?" marks: name, storeroom, code.
    return {SqlSession::customPlans(u"select * from VW_WZ_KQYJ00 where WZSXMC like ? and KCBMBH = ?"
                                    " and WZEJBM like ? and (KCXX00 > KCSL00 or KCSL00 = 0)"
                                    " order by WZEJBM, WZID00"_s),
            {name.isEmpty() ? u"%"_s : likePrefixPattern(name), deptId,
             code.isEmpty() ? u"%"_s : likePrefixPattern(code)}};
}

QList<WzGridColumn> ShortageColumns(const WzParameters &params)
{
    // Only the amount is summed, since quantities of different materials in different units do not
    // add up.
    return {ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 70),
            WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 150), FooterKind::Text, u"合计："_s),
            ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 100),
            ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 40),
            QuantityColumn(u"KCSL00"_s, u"库存数"_s, 70),
            WithFooter(NumberColumn(u"KCZJE0"_s, u"库存金额"_s, 85, StockAmountFormat(params)),
                       FooterKind::Sum),
            QuantityColumn(u"KCSX00"_s, u"库存上限"_s, 70),
            QuantityColumn(u"KCXX00"_s, u"库存下限"_s, 70),
            ReadOnlyColumn(u"HGH000"_s, u"货柜号"_s, 50)};
}

// The stock is divided by the batch's ZHL000, else the item's BZBHSL, else 1; zeros are skipped
// like nulls, so no division by zero occurs. A stock of 120 with ZHL000 0 and BZBHSL 12 shows as
// 10. The left joins keep batches that have no item row or maker, and trim_scale drops trailing
// zeros, turning 2.5000 into 2.5.
DocumentListQuery ExpiryRows(qint64 deptId, const QString &categoryName, ExpiryBound bound,
                             const QDate &start, const QDate &end)
{
    const QString name = categoryName.trimmed();
    // The grid's columns as the batch view VW_WZ_KC0000 works them out, from the batch,
    // its item row and its maker alone: the view's category names, looked up per
    // material code, cost more than the whole list of a large storeroom.
    // A batch whose category name was never written counts under every category.
    QString sql = u"select k.KCID00, k.KCBMBH, k.WZSXMC, k.WZMC00, k.GG0000, x.BZDW00, k.CKPFJ0,"
                  "       trim_scale(k.KCZSL0 / coalesce(nullif(k.ZHL000, 0), nullif(x.BZBHSL, 0), 1))"
                  "           as KCSL00,"
                  "       k.KCZJE0, j.SCCJZW as CJMC00, k.PH0000, k.SXRQ00, k.HGH000"
                  "  from WZ_KC0000 k"
                  "  left join WZ_WZXX00 x on x.WZID00 = k.WZID00"
                  "  left join BM_WZSCCJ j on j.CJID00 = k.CJID00"
                  " where coalesce(k.WZSXMC, '') like ? and k.KCBMBH = ? and k.KCZSL0 > 0"_s;
    // With no category the pattern is "%", which also matches the empty text that coalesce puts
    // for a null name; a named category leaves such batches out.
    QVariantList params {name.isEmpty() ? u"%"_s : likePrefixPattern(name), deptId};
    // Both bounds are inclusive and compare YYYYMMDD texts, whose alphabetical order is their date
    // order. Each kind adds at least one bound, so a batch with a null SXRQ00 is never listed. The
    // dates are not swapped: with Both, a start after the end finds nothing.
    if (bound != ExpiryBound::End) {
        sql += u" and k.SXRQ00 >= ?"_s;
        params << start.toString(u"yyyyMMdd"_s);
    }
    if (bound != ExpiryBound::Start) {
        sql += u" and k.SXRQ00 <= ?"_s;
        params << end.toString(u"yyyyMMdd"_s);
    }
    // The batch id settles ties, so batches of one category and expiry date keep the same order on
    // each refresh.
    return {SqlSession::customPlans(sql + u" order by k.WZSXMC, k.SXRQ00, k.KCID00"_s), params};
}

QList<WzGridColumn> ExpiryColumns(const WzParameters &params)
{
    // KCSL00 and CJMC00 are names given in the ExpiryRows statement, not stored fields of the
    // batch, so they must be kept alike in both places. No column has a footer.
    return {ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 70),
            ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 150),
            ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 100),
            ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 40),
            NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 70),
            QuantityColumn(u"KCSL00"_s, u"库存数量"_s, 70),
            NumberColumn(u"KCZJE0"_s, u"金额"_s, 85, StockAmountFormat(params)),
            ReadOnlyColumn(u"CJMC00"_s, u"厂家"_s, 140),
            ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 80),
            YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 80),
            ReadOnlyColumn(u"HGH000"_s, u"货柜号"_s, 50)};
}
