/*
 * Supplies the requisition reports, the asset card and the department ledgers with their
 * statements, grid columns and print data. Most reports take two steps: a Run function puts the
 * dates in order and calls a database routine, and the matching Rows function reads that run's
 * lines from WZ_TEMP00 by TJID00 in the order of TJPX00. The run id therefore links the routine,
 * the grid and the print. RequisitionReportStatement works without a run and queries the
 * requisition lines directly. The Fill functions load Query1, some also Query2, and set the QRLab
 * memos; field names in statements, columns and amount lists have to agree.
 */
#include "reports/RequisitionReports.h"

#include "common/db/SqlSession.h"
#include "common/text/AmountRounding.h"
#include "documents/DocumentQueryLists.h"
#include "printing/DocumentPrintText.h"
#include "reports/StockQueries.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString ymdLabel(const QDate &d)
{
    return d.toString(u"yyyy.MM.dd"_s);
}

// Month and day are not padded: 5 March 2024 gives 2024年3月5日, where ymdLabel gives 2024.03.05.
QString chineseDay(const QDate &d)
{
    return QString::number(d.year()) + u"年"_s + QString::number(d.month()) + u"月"_s
        + QString::number(d.day()) + u"日"_s;
}

// The rows of a statement, with the named fields written as the page-filled prints
// write prices and amounts.
ReportDataset formattedRows(SqlSession &db, const QString &sql, const QVariantList &params,
                            const QStringList &amountFields, const QString &WZ_SYDJJEBLSWXS)
{
    QSqlQuery q = db.select(sql, params);
    ReportDataset rows = ReportDataset::fromQuery(q);
    for (const QString &field : amountFields) {
        const int i = rows.fieldIndex(field);
        // A field the statement does not return is passed over, so the other named fields are
        // still formatted.
        if (i < 0)
            continue;
        // The value is replaced by its text in place. A database null goes in as an empty string
        // and comes out empty.
        for (QVariantList &row : rows.rows)
            row[i] = PageFilledAmountText(row[i].isNull() ? QString() : row[i].toString(),
                                          WZ_SYDJJEBLSWXS);
    }
    return rows;
}

// The labels every page-filled print sets alike.
void setCommonLabels(BandedReport &report, const RequisitionPrintLabels &labels)
{
    report.setMemoText(u"QRLabYY"_s, labels.hospitalName);
    report.setMemoText(u"QRLabRQ"_s, ymdLabel(labels.start) + u"至"_s + ymdLabel(labels.end));
    report.setMemoText(u"QRLabKS"_s, labels.department);
    report.setMemoText(u"QRLabUser"_s, labels.userName);
    report.setMemoText(u"QRLabDate"_s, chineseDay(labels.printDate));
}

// Takes one value, the material id; two of the prints load the result as Query2 to describe the
// item above its rows.
QString itemStatement()
{
    return u"select WZMC00, WZGG00, WZXH00, JLDW00 from VW_WZ_WZXX00 where WZID00 = ?"_s;
}

// The department tables are searched through the same fields and differ in their captions, so the
// captions are parameters and the field list is kept once.
TQueryOption departmentOption(const QString &table, const QString &nameCaption,
                              const QString &codeCaption, const QString &pyCaption,
                              const QString &wbCaption)
{
    TQueryOption o;
    o.TableName = table;
    o.addField(u"BMMC00"_s, nameCaption, 140);
    o.addField(u"BH0000"_s, codeCaption, 80);
    o.addField(u"PYSM00"_s, pyCaption, 70);
    o.addField(u"WBSM00"_s, wbCaption, 70);
    // The department id has width 0 and no real caption, only its field name, unlike the four
    // descriptive fields above.
    o.addField(u"BMBH00"_s, u"BMBH00"_s, 0, false);
    o.searchIn(u"BH0000"_s, u"BMMC00"_s);
    return o;
}

} // namespace

QString RequisitionPrintFailedMessage()
{
    return u"打印出现故障!请稍后重试!"_s;
}

QString PageFilledAmountText(const QString &value, const QString &WZ_SYDJJEBLSWXS)
{
    // A blank value stays blank, so a missing price is not printed as a zero amount.
    if (value.trimmed().isEmpty())
        return {};
    // The number of decimals comes from the text of the parameter, trimmed like the value itself.
    return LineAmountText(value.trimmed(), AmountDecimals(WZ_SYDJJEBLSWXS.trimmed()));
}

// Start and end may come in either order: 2024-03-31 and 2024-03-01 return 20240301 and 20240331.
// The fixed-width form sorts as text in the same order as the dates.
QPair<QString, QString> AscendingDates(const QDate &start, const QDate &end)
{
    const QDate a = end < start ? end : start;
    const QDate b = end < start ? start : end;
    return {a.toString(u"yyyyMMdd"_s), b.toString(u"yyyyMMdd"_s)};
}

TQueryOption RequisitionDepartmentLookupOption()
{
    return departmentOption(u"vw_wz_bmbm00"_s, u"部门名称"_s, u"部门编码"_s, u"拼音码"_s,
                            u"五笔码"_s);
}

TQueryOption LedgerDepartmentLookupOption(const QString &tableName)
{
    // The comparison is exact in case, so BM_BMBM00 would take the general branch below, with
    // other captions and without InputFieldBM.
    if (tableName.compare(u"bm_bmbm00"_s, Qt::CaseSensitive) == 0) {
        TQueryOption o = departmentOption(tableName, u"名称"_s, u"编码"_s, u"拼音编码"_s,
                                          u"五笔编码"_s);
        // For this table alone the option also names BMBH00, the department id, as its
        // InputFieldBM; the other table keeps the default.
        o.InputFieldBM = u"BMBH00"_s;
        return o;
    }
    return departmentOption(tableName, u"部门名称"_s, u"部门编码"_s, u"拼音码"_s, u"五笔码"_s);
}

// --- 科室领用明细表 ---------------------------------------------------------------------

ReportRun RunRequisitionDetail(SqlSession &db, const QString &department, qint64 storeId,
                               const QDate &start, const QDate &end)
{
    const auto [a, b] = AscendingDates(start, end);
    // The values are passed by position, so their order has to follow the routine's parameters:
    // department, store, first day, last day. The department goes as text here, while
    // RunDepartmentItemLedger passes a number.
    return RunReportRoutine(db, u"SP_WZ_KSLYMX"_s, {department, storeId, a, b});
}

DocumentListQuery RequisitionDetailRows(qint64 runId, bool subtotalsOnly)
{
    // The grid and the print both read through this statement, so a change to its fields, filter
    // or order reaches both.
    QString sql = u"select RCKDH0, QRRQ00, KSMC00, WZMC00, WZGG00, WZXH00, WZDW00, JSSL00,"
                  " JSJE00, ZJSL00, TEMP00, SHBMMC, LSKCJE, ZJJE00, DJ0000, PZDE00, JCS000,"
                  " TJPX00 from WZ_TEMP00 where TJID00 = ?"_s;
    // Subtotal rows are recognised by the text in RCKDH0 alone, so the literal has to equal what
    // the rows hold, including the narrow colon; the labels in RequisitionReportStatement use the
    // wide one.
    if (subtotalsOnly)
        sql += u" and RCKDH0 = '小计:'"_s;
    // The order is added last because the subtotal condition must still fall inside the where
    // clause.
    return {sql + u"\n order by TJPX00"_s, {runId}};
}

// The captions tell what a field holds in this report, the field names do not: JSJE00 is the unit
// price and ZJSL00 the amount. DepartmentDistributionColumns shows ZJSL00 as the increase instead,
// so a field's meaning cannot be carried from one report to another.
QList<WzGridColumn> RequisitionDetailColumns(const QString &amountFormat)
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"单据号"_s, 95),
            YmdColumn(u"QRRQ00"_s, u"日期"_s, 80),
            ReadOnlyColumn(u"KSMC00"_s, u"发送科室"_s, 90),
            ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 150),
            ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 104),
            ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 92),
            ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45),
            QuantityColumn(u"JSSL00"_s, u"领用数量"_s, 70),
            NumberColumn(u"JSJE00"_s, u"单价"_s, 70),
            NumberColumn(u"ZJSL00"_s, u"金额"_s, 90, amountFormat),
            ReadOnlyColumn(u"TEMP00"_s, u"领用人"_s, 60),
            ReadOnlyColumn(u"SHBMMC"_s, u"领用科室"_s, 89),
            HiddenColumn(NumberColumn(u"LSKCJE"_s, u"零售金额"_s, 80, amountFormat)),
            HiddenColumn(NumberColumn(u"ZJJE00"_s, u"进销差价"_s, 80, amountFormat)),
            HiddenColumn(NumberColumn(u"DJ0000"_s, u"零售价"_s, 70))};
}

void FillRequisitionDetailPrint(BandedReport &report, SqlSession &db, qint64 runId,
                                bool subtotalsOnly, const RequisitionPrintLabels &labels,
                                const QString &WZ_SYDJJEBLSWXS)
{
    // Reading the run again with the same choice of subtotals gives the print the rows and order
    // of the grid's statement.
    const DocumentListQuery rows = RequisitionDetailRows(runId, subtotalsOnly);
    // With subtotals only, the amount ZJSL00 is formatted and the unit price JSJE00 keeps the
    // value from the database.
    report.setDataset(u"Query1"_s,
                      formattedRows(db, rows.sql, rows.params,
                                    subtotalsOnly ? QStringList {u"ZJSL00"_s}
                                                  : QStringList {u"JSJE00"_s, u"ZJSL00"_s},
                                    WZ_SYDJJEBLSWXS));
    setCommonLabels(report, labels);
}

GridPrintTexts RequisitionGridPrintTexts(const QString &department, const QDate &start,
                                         const QDate &end, const QString &userName,
                                         const QDate &today)
{
    GridPrintTexts t;
    t.title = u"库存物资科室领用明细表"_s;
    t.subtitle = u"领用科室:"_s + department + u"    日期:"_s + ymdLabel(start) + u"至"_s
        + ymdLabel(end);
    t.footer = u"审核人:_________    制表人: "_s + userName + u"   制表时间:"_s
        + today.toString(u"yyyy-MM-dd"_s);
    return t;
}

// --- The card ----------------------------------------------------------------------

void FillAssetCard(BandedReport &report, SqlSession &db, qint64 wzid, qint64 rckid,
                   const QString &hospitalName, const AssetCardChoice &choice)
{
    // The same material can match several lines of one document; the order and limit then pick the
    // one with the lowest RCKMXH. Without a match Query1 has no rows, but the memos below are
    // still set.
    QSqlQuery q = db.select(u"select WZSXMC, WZDMBM, WZMC00, GZRQ00, GG0000, WZXH00, WZDW00,"
                            " CJMC00, SCJ000, SHBMMC, CGYGXM, SYRQ00 from VW_WZ_WZKP00"
                            " where WZID00 = ? and RCKID0 = ? order by RCKMXH limit 1"_s,
                            {wzid, rckid});
    report.setDataset(u"Query1"_s, ReportDataset::fromQuery(q));
    report.setMemoText(u"QRLabYY"_s, hospitalName);
    report.setMemoText(u"QRLabBGY"_s, choice.keeper);
    report.setMemoText(u"QRLabSYFX"_s, choice.usage);
    report.setMemoText(u"QRLabCFDD"_s, choice.place);
}

QList<ComboEntry> AssetCardKeepers(SqlSession &db)
{
    QList<ComboEntry> entries;
    // The 6 may stand anywhere in YGXZ00, so a value of 126 qualifies. A null counts as empty and
    // leaves the employee out.
    QSqlQuery q = db.select(u"select ZWXM00, YGBH00 from BM_YGBM00"
                            " where strpos(coalesce(YGXZ00, ''), '6') > 0 order by YGBH00"_s);
    while (q.next())
        entries << ComboEntry {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return entries;
}

// --- 科室领用明细报表 -----------------------------------------------------------------------

DocumentListQuery RequisitionReportStatement(const RequisitionReportFilter &f, bool withTotals)
{
    // F: the filter every part takes, with its values in order.
    QString where = u" from vw_wz_kslymx_BB a, bm_wzdm00 b"
                    " where a.wzdmid = b.wzdmid and a.qrrq00 between ? and ?"
                    " and b.wzdmbm like ? and a.KFBMBH = ? and a.SHBMBH <> 11111"_s;
    // These follow the question marks in the filter one by one, so a new condition needs its value
    // at the same place. With totals the filter occurs three times in the statement and the list
    // is repeated to match: 4 values become 12, or 15 with a department.
    QVariantList values {f.start, f.end, f.prefix, f.storeId};
    const QString department = f.department.trimmed();
    // A department of "%" means all of them and adds no condition. Any other text is compared as a
    // number, and text that is not a number converts to 0.
    if (department != u"%"_s) {
        where += u" and a.shbmbh = ?"_s;
        values << department.toLongLong();
    }
    // QRRQ00 is cut by position, so 20240315 gives 2024, 03 and 15. The union matches columns by
    // position, not name: a column added here needs a counterpart at the same place in the
    // subtotal and total rows.
    const QString detail = u"select substr(a.QRRQ00, 1, 4)::text as QRN000,"
                           " substr(a.QRRQ00, 5, 2)::text as QRY000,"
                           " substr(a.QRRQ00, 7, 2)::text as QRR000, a.SHBMBH,"
                           " a.SHBMMC::text as SHBMMC, a.WZMC00::text as WZMC00,"
                           " a.GG0000::text as GG0000, a.WZXH00::text as WZXH00,"
                           " a.WZDW00::text as WZDW00, a.CRKSL0, a.CKPFJ0, a.ZJE000"_s
        + where;
    // Planned for its values every run: the prefix may be "%" and the dates a day or
    // years, and the plan for a selective prefix reads every line of the history when
    // the prefix is "%".
    if (!withTotals)
        return {SqlSession::customPlans(detail + u"\n order by QRRQ00"_s), values};
    // One row for each department, with the label in the year column. The null month is what the
    // outer order uses to tell this row from a detail line, so it has to stay null.
    const QString subtotals = u"select '合计：', null, null, a.SHBMBH, a.SHBMMC::text, null, null,"
                              " null, null, sum(a.CRKSL0), 0, sum(a.ZJE000)"_s
        + where + u" group by a.SHBMBH, a.SHBMMC"_s;
    // Without a group by, the sums give one row even when no line matches, so the total row still
    // appears then, with null sums. The 99999 only fills the department column; ZJBZ00 is what
    // puts the row last.
    const QString total = u"select '总计：', null, null, 99999, null, null, null, null, null,"
                          " sum(a.CRKSL0), 0, sum(a.ZJE000)"_s
        + where;
    // Each department's lines by date, then its "合计：" row; the "总计：" row last
    // whatever the department ids. The order belongs to the outer statement, so that a
    // grid's own order replaces it and keeps every row.
    return {
        SqlSession::customPlans(
            u"select * from (select u.*, case when u.QRN000 = '总计：' then 1 else 0 end as ZJBZ00"
            " from ("_s
            + detail + u" union all "_s + subtotals + u" union all "_s + total
            + u") u) r\n order by ZJBZ00, SHBMBH,"
              " case when QRY000 is null then 1 else 0 end,"
              " QRN000 || QRY000 || QRR000"_s),
        values + values + values};
}

QList<WzGridColumn> RequisitionReportColumns(const QString &amountFormat)
{
    // The department id is part of the column set but hidden; the statement with totals also needs
    // it to group and order its rows.
    return {ReadOnlyColumn(u"QRN000"_s, u"年"_s, 50),
            ReadOnlyColumn(u"QRY000"_s, u"月"_s, 42),
            ReadOnlyColumn(u"QRR000"_s, u"日"_s, 38),
            HiddenColumn(ReadOnlyColumn(u"SHBMBH"_s, u"科室编号"_s, 60)),
            WithFooter(ReadOnlyColumn(u"SHBMMC"_s, u"科室"_s, 129), FooterKind::Text, u"合计："_s),
            ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 150),
            ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 92),
            ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70),
            HiddenColumn(ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45)),
            QuantityColumn(u"CRKSL0"_s, u"领用数量"_s, 70),
            NumberColumn(u"CKPFJ0"_s, u"单价"_s, 70),
            WithFooter(NumberColumn(u"ZJE000"_s, u"总金额"_s, 100, amountFormat), FooterKind::Sum)};
}

void FillRequisitionReportPrint(BandedReport &report, SqlSession &db,
                                const DocumentListQuery &statement,
                                const RequisitionPrintLabels &labels,
                                const QString &WZ_SYDJJEBLSWXS)
{
    // The caller passes the statement, so the print follows whatever filter and totals were chosen
    // for it. Subtotal and total rows carry a price of 0, which is not blank and is therefore
    // formatted like any other price.
    report.setDataset(u"Query1"_s, formattedRows(db, statement.sql, statement.params,
                                                 {u"CKPFJ0"_s, u"ZJE000"_s}, WZ_SYDJJEBLSWXS));
    setCommonLabels(report, labels);
}

QString RequisitionCategoryPrefix(SqlSession &db, const QString &firstLevel,
                                  const QString &secondLevelId)
{
    return StockCodePrefix(db, firstLevel, secondLevelId);
}

// --- 领用分布表（单品种） ----------------------------------------------------------------

ReportRun RunItemDistribution(SqlSession &db, qint64 wzid, const QDate &start, const QDate &end)
{
    const auto [a, b] = AscendingDates(start, end);
    // The material id is turned into text for this routine, whereas SP_WZ_KSFBZ0 receives it as a
    // number; the order is material, first day, last day.
    return RunReportRoutine(db, u"SP_WZ_LYFBB"_s, {QString::number(wzid), a, b});
}

DocumentListQuery ItemDistributionRows(qint64 runId)
{
    return {u"select RCKDH0, QRRQ00, KSMC00, WZDW00, JSSL00, JSJE00, ZJSL00, TJPX00"
            " from WZ_TEMP00 where TJID00 = ?\n order by TJPX00"_s,
            {runId}};
}

// As in the detail report, JSJE00 is shown as the unit price and ZJSL00 as the amount, which also
// carries the footer sum.
QList<WzGridColumn> ItemDistributionColumns(const QString &amountFormat)
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"单据号"_s, 100),
            YmdColumn(u"QRRQ00"_s, u"日期"_s, 80),
            ReadOnlyColumn(u"KSMC00"_s, u"科室"_s, 140),
            ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 50),
            QuantityColumn(u"JSSL00"_s, u"领用数量"_s, 80),
            NumberColumn(u"JSJE00"_s, u"单价"_s, 80),
            WithFooter(NumberColumn(u"ZJSL00"_s, u"领用金额"_s, 100, amountFormat), FooterKind::Sum)};
}

void FillItemDistributionPrint(BandedReport &report, SqlSession &db, qint64 runId, qint64 wzid,
                               const RequisitionPrintLabels &labels,
                               const QString &WZ_SYDJJEBLSWXS)
{
    const DocumentListQuery rows = ItemDistributionRows(runId);
    report.setDataset(u"Query1"_s, formattedRows(db, rows.sql, rows.params,
                                                 {u"JSJE00"_s, u"ZJSL00"_s}, WZ_SYDJJEBLSWXS));
    // The item's name, specification and unit are looked up by wzid, apart from the run. The
    // caller has to pass the material the run was made for, since nothing here compares the two.
    QSqlQuery item = db.select(itemStatement(), {wzid});
    report.setDataset(u"Query2"_s, ReportDataset::fromQuery(item));
    setCommonLabels(report, labels);
}

GridPrintTexts ItemGridPrintTexts(const QString &title, const QString &department,
                                  const PickedMaterial &item, const QString &userName,
                                  const QDate &today)
{
    GridPrintTexts t;
    t.title = title;
    // A null department drops the 科室 part altogether, while an empty but non-null one still prints
    // the label with nothing after it. A report without a department should therefore pass
    // QString().
    t.subtitle = (department.isNull() ? QString() : u"科室:"_s + department + u"  "_s)
        + u"品名:"_s + item.WZMC00 + u"  规格:"_s + item.WZGG00 + u"  型号:"_s + item.WZXH00
        + u"  计量单位:"_s + item.JLDW00;
    t.footer = u"操作员:"_s + userName + u"        制表时间:"_s + today.toString(u"yyyy-MM-dd"_s);
    return t;
}

// --- Low-value ledgers by department -------------------------------------------------

ReportRun RunDepartmentItemLedger(SqlSession &db, qint64 department, qint64 wzid,
                                  const QDate &start, const QDate &end)
{
    const auto [a, b] = AscendingDates(start, end);
    // Both ids are bound as numbers, the department before the material. They have the same type,
    // so swapping them would compile unnoticed.
    return RunReportRoutine(db, u"SP_WZ_KSFBZ0"_s, {department, wzid, a, b});
}

DocumentListQuery DepartmentItemLedgerRows(qint64 runId)
{
    // The select names every field that DepartmentItemLedgerColumns shows; TJPX00 has no column
    // there and serves the order.
    return {u"select QRRQ00, RCKDH0, KSMC00, SDJ000, SZJSL0, SZJJE0, SJSSL0, SJSJE0, SJCS00,"
            " SJCJE0, TJPX00 from WZ_TEMP00 where TJID00 = ?\n order by TJPX00"_s,
            {runId}};
}

QList<WzGridColumn> DepartmentItemLedgerColumns()
{
    // The part of a caption before the bar groups columns: 增加, 减少 and 结存 each span a quantity and
    // an amount, so the two columns of a pair have to stay side by side.
    return {YmdColumn(u"QRRQ00"_s, u"日期"_s, 96),
            ReadOnlyColumn(u"RCKDH0"_s, u"单据号"_s, 100),
            ReadOnlyColumn(u"KSMC00"_s, u"摘要"_s, 102),
            NumberColumn(u"SDJ000"_s, u"单价"_s, 72),
            QuantityColumn(u"SZJSL0"_s, u"增加|数量"_s, 61),
            NumberColumn(u"SZJJE0"_s, u"增加|金额"_s, 77),
            QuantityColumn(u"SJSSL0"_s, u"减少|数量"_s, 69),
            NumberColumn(u"SJSJE0"_s, u"减少|金额"_s, 87),
            QuantityColumn(u"SJCS00"_s, u"结存|数量"_s, 66),
            NumberColumn(u"SJCJE0"_s, u"结存|金额"_s, 76)};
}

void FillDepartmentItemLedgerPrint(BandedReport &report, SqlSession &db, qint64 runId,
                                   qint64 wzid, const RequisitionPrintLabels &labels)
{
    // The figures print as the routine wrote them.
    QSqlQuery rows = db.select(u"select QRRQ00, RCKDH0, KSMC00, trim_scale(SDJ000)::text as SDJ000,"
                               " trim_scale(SZJSL0)::text as SZJSL0, SZJJE0::text as SZJJE0,"
                               " trim_scale(SJSSL0)::text as SJSSL0, SJSJE0::text as SJSJE0,"
                               " trim_scale(SJCS00)::text as SJCS00, SJCJE0::text as SJCJE0"
                               " from WZ_TEMP00 where TJID00 = ? order by TJPX00"_s,
                               {runId});
    report.setDataset(u"Query1"_s, ReportDataset::fromQuery(rows));
    QSqlQuery item = db.select(itemStatement(), {wzid});
    report.setDataset(u"Query2"_s, ReportDataset::fromQuery(item));
    setCommonLabels(report, labels);
}

ReportRun RunDepartmentDistribution(SqlSession &db, const QString &department,
                                    const QDate &start, const QDate &end, const QString &kind)
{
    const auto [a, b] = AscendingDates(start, end);
    // The kind is handed on unchanged as the last value, after the ordered dates.
    return RunReportRoutine(db, u"SP_WZ_DHKSFB"_s, {department, a, b, kind});
}

DocumentListQuery DepartmentDistributionRows(qint64 runId)
{
    // A zero becomes null so that its cell stays empty, and 5.0 becomes 5. A stored null fails the
    // comparison with 0, reaches trim_scale and stays null. The results are text, so arithmetic on
    // these fields would first need a conversion.
    return {u"select KSMC00, QRRQ00,"
            " case when ZJSL00 = 0 then null else trim_scale(ZJSL00)::text end as ZJSL00,"
            " case when JSSL00 = 0 then null else trim_scale(JSSL00)::text end as JSSL00,"
            " case when JCS000 = 0 then null else trim_scale(JCS000)::text end as JCS000"
            " from WZ_TEMP00 where TJID00 = ?\n order by TJPX00"_s,
            {runId}};
}

QList<WzGridColumn> DepartmentDistributionColumns()
{
    return {ReadOnlyColumn(u"KSMC00"_s, u"名称"_s, 183), ReadOnlyColumn(u"QRRQ00"_s, u"日期"_s, 144),
            QuantityColumn(u"ZJSL00"_s, u"增加"_s, 137), QuantityColumn(u"JSSL00"_s, u"减少"_s, 135),
            QuantityColumn(u"JCS000"_s, u"结存"_s, 145)};
}

void FillDepartmentDistributionPrint(BandedReport &report, SqlSession &db, qint64 runId,
                                     const QString &hospitalName, const QString &department)
{
    // The statement has already blanked zeros and trimmed decimals, so its rows go to the report
    // without formattedRows. Only the hospital and department memos are set; this print takes no
    // period, user or print date.
    const DocumentListQuery rows = DepartmentDistributionRows(runId);
    QSqlQuery q = db.select(rows.sql, rows.params);
    report.setDataset(u"Query1"_s, ReportDataset::fromQuery(q));
    report.setMemoText(u"QRLabYY"_s, hospitalName);
    report.setMemoText(u"QRLabKS"_s, department);
}
