/*
 * Supplies the data behind the ledger windows and their pages: statements with parameters, column
 * lists, routine runs and the filling of reports. The detail, material and general ledgers run a
 * routine first and then select its rows by run id; the quantity and batch ledgers and the journal
 * query the stored movements directly. The quantity ledger's grid and page and those of a batch
 * share one statement, from which ledgerPart takes the columns and kinds of line wanted.
 * Placeholders are positional, so a parameter list has to follow the question marks exactly.
 */
#include "reports/Ledgers.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "common/text/IniFile.h"
#include "printing/BandedReport.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Eight digits with the year first sort as text in calendar order, which the date comparisons in
// the statements depend on. An invalid date gives an empty string.
QString ymd(const QDate &d)
{
    return d.toString(u"yyyyMMdd"_s);
}

// The date of a row in three columns, as the ledgers' grids and pages show it.
const QString kDateParts = u"nullif(substr(QRRQ00, 1, 4), '') as QRN000,"
                           " nullif(substr(QRRQ00, 5, 2), '') as QRY000,"
                           " nullif(substr(QRRQ00, 7, 2), '') as QRR000"_s;

// The names are the aliases made by kDateParts, so a statement shown with these columns has to
// select those three fields.
QList<WzGridColumn> dateColumns()
{
    return {ReadOnlyColumn(u"QRN000"_s, u"日期|年"_s, 40), ReadOnlyColumn(u"QRY000"_s, u"日期|月"_s, 26),
            ReadOnlyColumn(u"QRR000"_s, u"日期|日"_s, 26)};
}

// The year of each row as a page opened by it shows it: its own, else that of the next
// row with a date, else that of the last one before it.
QStringList pageYears(const ReportDataset &rows)
{
    // Two passes: upwards to hand each year to the undated rows before it, then downwards for the
    // undated rows at the end. The years "", 2023, "", 2024, "" become 2023, 2023, 2024, 2024 and
    // "" in the first pass, and the second sets the last to 2024.
    const int n = rows.rowCount();
    QStringList years(n);
    QString next;
    for (int r = n - 1; r >= 0; --r) {
        const QString own = rows.value(r, u"QRN000"_s).toString().trimmed();
        if (!own.isEmpty())
            next = own;
        years[r] = next;
    }
    QString last;
    // After the first pass only rows behind the last dated one are still empty. When no row has a
    // date, all stay empty.
    for (int r = 0; r < n; ++r) {
        if (years[r].isEmpty())
            years[r] = last;
        last = years[r];
    }
    return years;
}

// Adds a field of the values given to every row of the dataset, first.
void prependField(ReportDataset &rows, const QString &field, const QStringList &values)
{
    // The field name and the values go in at the same position, so names and cells stay in step. A
    // row beyond the end of values gets an empty string.
    rows.fields.prepend(field);
    for (int r = 0; r < rows.rows.size(); ++r)
        rows.rows[r].prepend(values.value(r));
}

} // namespace

// Swaps the dates when they are the wrong way round: 31 March to 1 March 2024 becomes "20240301"
// and "20240331". The statements that take the result rely on start not lying after end.
LedgerDates OrderedLedgerDates(const QDate &start, const QDate &end)
{
    if (end < start)
        return {ymd(end), ymd(start)};
    return {ymd(start), ymd(end)};
}

// Gives today only when the file can be read and its entry is exactly "Y" after trimming. A
// missing file, a missing entry or a lower-case "y" gives 1 January of today's year.
QDate ApplyDefaultDateFromIni(const QString &path, const QDate &today)
{
    const QDate january(today.year(), 1, 1);
    IniFile ini;
    if (!ini.load(path) || !ini.exists())
        return january;
    return ini.readString(u"WZMXZ"_s, u"时间间隔默认是否今日"_s, u"N"_s).trimmed() == u"Y"_s ? today
                                                                                             : january;
}

// 全部 comes first and carries an empty value, unlike the journal's list, where it carries "%".
QList<ComboEntry> LedgerCategoryEntries(SqlSession &db)
{
    QList<ComboEntry> entries {{u"全部"_s, QString()}};
    QSqlQuery q = db.select(u"select WZSXMC, WZSXBH from BM_WZSX00 order by WZSXBH"_s);
    while (q.next())
        entries << ComboEntry {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return entries;
}

// Filters by the code YJFLBH but hands out the id YJFLID as the value, so a chosen value cannot
// serve as a code prefix; JournalSecondLevelEntries hands out the code.
QList<ComboEntry> LedgerSecondLevelEntries(SqlSession &db, const QString &categoryCode)
{
    QList<ComboEntry> entries {{u"全部"_s, QString()}};
    QSqlQuery q = db.select(u"select YJFLMC, YJFLID from BM_WZYJFL where YJFLBH like ? order by YJFLID"_s,
                            {likePrefixPattern(categoryCode.trimmed())});
    while (q.next())
        entries << ComboEntry {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return entries;
}

// --- Detail ledger ----------------------------------------------------------------------

ReportRun RunItemLedger(SqlSession &db, qint64 store, qint64 wzid, const QDate &start,
                        const QDate &end, bool variant)
{
    // The dates are put in order here, so a caller may pass them either way round. The variant
    // changes the routine's name and not its arguments.
    const LedgerDates d = OrderedLedgerDates(start, end);
    return RunReportRoutine(db, variant ? u"SP_WZ_WZMXZ0_JV"_s : u"SP_WZ_WZMXZ0"_s,
                            {store, wzid, d.start, d.end});
}

DocumentListQuery ItemLedgerRows(qint64 runId)
{
    // Both routines' rows are read through the same view; the run id alone tells the runs apart.
    return {ReportRowsStatement(u"VW_WZ_WZMXZ0_WZZY"_s), {runId}};
}

QList<WzGridColumn> ItemLedgerColumns(bool variant)
{
    QList<WzGridColumn> c = dateColumns();
    c << ReadOnlyColumn(u"RCKDH1"_s, u"单据号"_s, 120) << ReadOnlyColumn(u"WZMC00"_s, u"摘要"_s, 160)
      << NumberColumn(u"DJ0000"_s, u"单价"_s, 70) << QuantityColumn(u"RKSL00"_s, u"借方|数量"_s, 70)
      << NumberColumn(u"RKJE00"_s, u"借方|金额"_s, 90) << QuantityColumn(u"CKSL00"_s, u"贷方|数量"_s, 70)
      << NumberColumn(u"CKJE00"_s, u"贷方|金额"_s, 90) << QuantityColumn(u"JCS000"_s, u"结存|数量"_s, 70)
      << NumberColumn(u"JCDJ00"_s, u"结存|单价"_s, 70) << NumberColumn(u"JCJE00"_s, u"结存|金额"_s, 90);
    // The variant's grid ends with the balance; the ten columns for batch, expiry, tender,
    // approval, state, maker and invoice are for the other one.
    if (variant)
        return c;
    c << ReadOnlyColumn(u"PH0000"_s, u"生产批号"_s, 90) << YmdColumn(u"SXRQ00"_s, u"有效期"_s, 80)
      << ReadOnlyColumn(u"ZBXH00"_s, u"中标序号"_s, 70) << ReadOnlyColumn(u"ZBnm00"_s, u"中标期"_s, 60)
      << ReadOnlyColumn(u"PZWH00"_s, u"批准文号"_s, 120) << ReadOnlyColumn(u"ZTBZMC"_s, u"状态"_s, 60)
      << ReadOnlyColumn(u"RCKBMC"_s, u"出入库分类"_s, 80) << ReadOnlyColumn(u"CJMC00"_s, u"生产厂家"_s, 140)
      << ReadOnlyColumn(u"FPH000"_s, u"入库|发票号"_s, 90) << YmdColumn(u"FPRQ00"_s, u"入库|发票日期"_s, 80);
    return c;
}

ReportRun RunLedgerMaterials(SqlSession &db, qint64 store, const QString &prefix,
                             const QString &status)
{
    // Status is the sixth argument, so giving it means giving the fifth, "0", as well. An empty
    // status is not passed on as such: the call then has four arguments and leaves the rest to the
    // routine.
    if (status.isEmpty())
        return RunReportRoutine(db, u"SP_WZ_KCCX00"_s, {store, prefix, u"%"_s, u"%"_s});
    return RunReportRoutine(db, u"SP_WZ_KCCX00"_s,
                            {store, prefix, u"%"_s, u"%"_s, u"0"_s, status});
}

// Only rows marked DJ0000 = 1 count as movements, so a run that holds nothing but other lines
// gives false.
bool LedgerRunHasMovements(SqlSession &db, qint64 runId)
{
    return db.scalar(u"select exists (select 1 from WZ_TEMP00 where TJID00 = ? and DJ0000 = 1)"_s,
                     {runId})
        .toBool();
}

DocumentListQuery LedgerMaterialRows(qint64 runId)
{
    return {ReportRowsStatement(u"VW_WZ_WZKCCX"_s), {runId}};
}

QList<WzGridColumn> LedgerMaterialColumns(bool variant)
{
    QList<WzGridColumn> c {ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 80),
                           ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 160),
                           ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 90),
                           ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
                           ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 40),
                           NumberColumn(u"JSJE00"_s, u"购进价"_s, 70),
                           // The run keeps the quantity at the scale of its division.
                           QuantityColumn(u"JSSL00"_s, u"库存数量"_s, 70),
                           NumberColumn(u"ZJJE00"_s, u"库存金额"_s, 90)};
    if (!variant)
        c << ReadOnlyColumn(u"WZDMBM"_s, u"物资编码"_s, 90);
    // Both grids show the same two fields, but the titles change places: KSMC00 is headed 五笔码 in
    // the variant and 拼音码 otherwise.
    c << ReadOnlyColumn(u"KSMC00"_s, variant ? u"五笔码"_s : u"拼音码"_s, 80)
      << ReadOnlyColumn(u"SHBMMC"_s, variant ? u"拼音码"_s : u"五笔码"_s, 80);
    return c;
}

// Renames the general-purpose columns of WZ_TEMP00 to the page's fields; WZSXMC, a text column,
// holds the received quantity here, hence the cast. A dated row's opening is worked back from its
// balance: with 120 left after 50 came in and 30 went out, QCSL00 is 120 + 30 - 50 = 100. QCJE00
// does the same for the amount. An undated row takes its balance as its opening. The join needs
// run and row number together, since the row number alone does not tell runs apart.
ReportDataset DetailLedgerDataset(SqlSession &db, qint64 runId)
{
    // The price and the document with its direction (DJ0000, RCKDH1) as the grid shows
    // them, for the variant's page.
    QSqlQuery q = db.select(
        u"select d.*, v.DJ0000, v.RCKDH1 from (select TJID00, TJPX00, "_s + kDateParts
            + u", SHRQ00, trim(RCKDH0) as RCKDH0,"
              " case when DJ0000 = 0 then trim(WZMC00) else trim(SHBMMC) end as WZMC00,"
              " case when nullif(QRRQ00, '') is not null"
              "      then coalesce(SZJJE0, 0) + coalesce(SJSSL0, 0) - coalesce(WZSXMC::numeric, 0)"
              "      else SZJJE0 end as QCSL00,"
              " case when nullif(QRRQ00, '') is not null"
              "      then coalesce(SJCJE0, 0) - coalesce(SDJ000, 0) + coalesce(SZJSL0, 0)"
              "      else SJCJE0 end as QCJE00,"
              " WZSXMC as RKSL00, PH0000 as RKJ000, SDJ000 as RKJE00, SJSSL0 as CKSL00,"
              " SJSJE0 as CKJ000, SZJSL0 as CKJE00, SZJJE0 as JCS000, SJCS00 as JCDJ00,"
              " SJCJE0 as JCJE00, ZJSL00 as NLRKSL, ZJJE00 as NLRKJE, JSSL00 as NLCKSL,"
              " JSJE00 as NLCKJE"
              " from WZ_TEMP00 where TJID00 = ?) d"
              " join VW_WZ_WZMXZ0_WZZY v on v.TJID00 = d.TJID00 and v.TJPX00 = d.TJPX00"
              " order by d.TJPX00"_s,
        {runId});
    ReportDataset rows = ReportDataset::fromQuery(q);
    // Added once all rows are loaded, because an undated row may take its year from a later one.
    prependField(rows, u"NF0000"_s, pageYears(rows));
    return rows;
}

// Builds the line that opens a page from the last row already printed: with printed = 20 that is
// row 19. It holds one value for each field of the dataset, in the same order, with a null where
// nothing is carried. Receipts and issues come from that row's NL fields, the balance from its
// own. With nothing printed yet, the text 承前页 is the only value.
QVariantList CarriedForwardLine(const ReportDataset &rows, int printed)
{
    QVariantList line;
    const int last = printed - 1;
    for (const QString &field : rows.fields) {
        // Compared in upper case, so the case in which the field names arrive makes no difference.
        const QString f = field.toUpper();
        QVariant v;
        if (f == u"WZMC00"_s)
            v = u"承前页"_s;
        else if (f == u"NF0000"_s)
            v = last >= 0 ? rows.value(last, field) : QVariant();
        else if (last >= 0) {
            static const QList<QPair<QString, QString>> carried {
                {u"RKSL00"_s, u"NLRKSL"_s}, {u"RKJE00"_s, u"NLRKJE"_s}, {u"CKSL00"_s, u"NLCKSL"_s},
                {u"CKJE00"_s, u"NLCKJE"_s}, {u"JCS000"_s, u"JCS000"_s}, {u"JCJE00"_s, u"JCJE00"_s}};
            for (const auto &[shown, source] : carried) {
                if (f == shown)
                    v = rows.value(last, source);
            }
        }
        line << v;
    }
    return line;
}

// An unknown item row leaves the heading at its defaults and raises no error of its own, so the
// page is still filled. The two stock limits get the quantity format, which keeps them in line
// with the quantities in the grids.
LedgerHeading ReadLedgerHeading(SqlSession &db, qint64 wzid)
{
    QSqlQuery q = db.select(u"select WZMC00, WZGG00, WZXH00, JLDW00, KCSX00, KCXX00, WZLBMC"
                            " from VW_WZ_WZXX00 where WZID00 = ?"_s,
                            {wzid});
    LedgerHeading h;
    if (q.next()) {
        h.name = q.value(0).toString().trimmed();
        h.size = q.value(1).toString().trimmed();
        h.model = q.value(2).toString().trimmed();
        h.unit = q.value(3).toString().trimmed();
        h.upper = formatDecimalText(q.value(4).toString(), QuantityDisplayFormat());
        h.lower = formatDecimalText(q.value(5).toString(), QuantityDisplayFormat());
        h.category = q.value(6).toString().trimmed();
    }
    return h;
}

namespace {

// Shared by the detail, quantity and batch pages, so their layouts have to name these memos alike.
void setHeading(BandedReport &report, const LedgerHeading &h, const QString &hospital,
                const QString &storeroom)
{
    report.setMemoText(u"QRLabHospital"_s, hospital);
    report.setMemoText(u"QRLabDept"_s, storeroom);
    report.setMemoText(u"QRLabMC"_s, h.name);
    report.setMemoText(u"QRLabGG"_s, h.size);
    report.setMemoText(u"QRLabDW"_s, h.unit);
    report.setMemoText(u"QRLabSX"_s, h.upper);
    report.setMemoText(u"QRLabXX"_s, h.lower);
    report.setMemoText(u"QRLabLB"_s, h.category);
}

} // namespace

void FillDetailLedgerReport(BandedReport &report, SqlSession &db, qint64 runId, qint64 wzid,
                            const QString &hospital, const QString &storeroom)
{
    const ReportDataset rows = DetailLedgerDataset(db, runId);
    report.setDataset(u"QryMX"_s, rows);
    setHeading(report, ReadLedgerHeading(db, wzid), hospital, storeroom);
    // The lambda holds its own copy of the rows, because the report can ask for a page's opening
    // line after this function has returned; a reference would then point to a destroyed dataset.
    report.setPageOpeningLine(
        [rows](int, int printed) { return CarriedForwardLine(rows, printed); });
}

// --- Continuous printing ------------------------------------------------------------------

DocumentListQuery ContinuousPrintItems(qint64 store, const QString &start, const QString &end,
                                       const QString &pattern)
{
    // The bounds are text with the day in the first 8 characters and the time from position 9, so
    // "20240301 08:00:00" splits into "20240301" and "08:00:00". Day and time are compared as a
    // pair: a document of that day at 07:59:59 is left out, one of the next day at 07:00:00 is
    // not. The distinct is done in the inner select and the numbering outside it, since a row
    // number inside would make every line different and keep the duplicates.
    return {SqlSession::customPlans(
                u"select row_number() over (order by g.WZDMBM, g.WZID00) as ROWNUM, g.*"
                " from (select distinct d.WZDMBM, d.WZMC00, x.WZGG00, x.WZID00"
                "         from WZ_RCK000 h"
                "         join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0"
                "         join WZ_WZXX00 x on x.WZID00 = m.WZID00"
                "         join BM_WZDM00 d on d.WZDMID = x.WZDMID"
                "        where h.KFBMBH = ? and h.ZTBZ00 in ('3', '5')"
                "          and (h.SHRQ00, h.SHSJ00) between (?, ?) and (?, ?)"
                "          and coalesce(d.WZDMBM, '') like ?) g"
                " order by g.WZDMBM, g.WZID00"_s),
            {store, start.left(8), start.mid(9, 8), end.left(8), end.mid(9, 8), pattern}};
}

// The star ends an id; it does not merely separate two. "12*15*" gives 12 and 15, "12*15" gives 12
// alone, and two stars in a row give an empty entry. Text without a star gives an empty list.
QStringList SplitItemIds(const QString &ids)
{
    QStringList out;
    qsizetype from = 0;
    for (qsizetype at = ids.indexOf(u'*'); at >= 0; at = ids.indexOf(u'*', from)) {
        out << ids.mid(from, at - from);
        from = at + 1;
    }
    return out;
}

// --- Quantity ledger ----------------------------------------------------------------------

DocumentListQuery QuantityLedgerMaterials(qint64 store, const QString &pattern,
                                          const QString &status)
{
    // Adds up the stock rows of an item row in the storeroom. The prices are among the grouping
    // columns, so stock rows with different prices would show as separate lines. A missing code is
    // treated as an empty one, because a null would fail even the pattern "%".
    return {SqlSession::customPlans(
                u"select WZSXMC, WZID00, WZMC00, GG0000, WZXH00, BZDW00, CGJBZ0, LSJBZ0, PYSM00,"
                " WBSM00, WZLBMC, JLDW00, sum(KCSL00) as KCSL00, sum(KCZJE0) as KCZJE0"
                " from VW_WZ_KC0000 where coalesce(WZDMBM, '') like ? and KCBMBH = ? and SFYX00 = ?"
                " group by WZSXMC, WZID00, WZMC00, GG0000, WZXH00, BZDW00, CGJBZ0, LSJBZ0, PYSM00,"
                " WBSM00, WZLBMC, JLDW00 order by WZID00"_s),
            {pattern, store, status}};
}

QList<WzGridColumn> QuantityLedgerMaterialColumns()
{
    return {ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 80), ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 160),
            ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 90), ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
            ReadOnlyColumn(u"JLDW00"_s, u"单位"_s, 40), NumberColumn(u"CGJBZ0"_s, u"购进价"_s, 70),
            QuantityColumn(u"KCSL00"_s, u"库存数量"_s, 70), NumberColumn(u"KCZJE0"_s, u"库存金额"_s, 90)};
}

namespace {

// The lines of a batch among an item row's movements (v): those whose batch number,
// issue price and 规格 (model) are the batch's.
const QString kBatchLines = u" join WZ_RCKMX0 l on l.RCKMXH = v.RCKMXH"
                            "  and wz_key(l.PH0000) = wz_key(?)"
                            "  and l.CKPFJ0 is not distinct from nullif(trim(?), '')::numeric"
                            "  and wz_key(l.GG0000) = wz_key(?)"_s;

// The opening line (BJ0000 0), the movements (1, in the order of XH0000) with the balance
// after each and the opening quantity of each (QCSL00), the total line (2); of the
// batch's lines only when one is given.
//
// The item row's opening is that of wz_ledger_opening: the balance of the storeroom's last
// month end before the start and the movements since, or, without a balance of the item
// row there, its movements before the start. The movements since the month end and those
// of the range are read in one pass.
DocumentListQuery quantityLedger(qint64 store, qint64 wzid, const LedgerDates &dates,
                                 const LedgerBatch *batch = nullptr)
{
    // Gives each movement a number of its own, with further keys to settle ties within a day. The
    // running balance and the final order both go by it, so they agree on which movement comes
    // first.
    const QString numbered = u"row_number() over (order by v.QRRQ00, v.RCKMXH nulls last, v.QRSJ00,"
                             " v.RCKID0, v.KCID00) as n"_s;
    QVariantList params;
    QString ledger;
    if (batch) {
        // In the order of the three question marks in kBatchLines. An empty price becomes null
        // there and matches lines without a price, which a plain equals sign would miss.
        const QVariantList key {batch->batchNo, batch->price, batch->size};
        // A batch's opening is added up from all its movements up to the day before the start, so
        // a start of 20240301 reads to 20240229. The month-end balance used in the other branch is
        // looked up by item row and cannot be split by batch.
        ledger = u"with o as (select coalesce(sum(v.YDSL00), 0) as qty, coalesce(sum(v.YDJE00), 0) as amount"
                 " from wz_item_movements(?, ?, '00000000',"
                 "                        to_char(to_date(?, 'YYYYMMDD') - 1, 'YYYYMMDD')) v"_s
            + kBatchLines + u"),"
                            " mv as (select v.*, "_s
            + numbered + u" from wz_item_movements(?, ?, ?, ?) v"_s + kBatchLines;
        // The batch key goes in twice, once for the opening and once for the range, because
        // kBatchLines stands in both selects.
        params << store << wzid << dates.start << key << store << wzid << dates.start << dates.end << key;
    } else {
        // Either the balance row with the later movements or wz_ledger_opening makes up the
        // opening, since the last select runs only when bal is empty. With a month end on 20240229
        // at 18:00 and a start of 20240315, the movements are read from 29 February; those up to
        // 18:00 are already in the balance and fall out by the comparison of day and time, and
        // those up to 14 March go into the opening. all_ is materialized because both o and mv
        // read it.
        ledger = u"with me as (select r.JZRQ00, r.JZSJ00 from WZ_YJKCRQ r"
                 "              where r.YKBMBH = ? and r.JZRQ00 < ?::char(8)"
                 "              order by r.JZRQ00 desc, r.JZSJ00 desc limit 1),"
                 " bal as (select b.KCSL00, b.KCJE00, me.JZRQ00, me.JZSJ00"
                 "           from me join WZ_YJKC00 b on b.YKBMBH = ? and b.JZRQ00 = me.JZRQ00"
                 "                                  and b.JZSJ00 = me.JZSJ00 and b.WZID00 = ?),"
                 " all_ as materialized (select v.* from wz_item_movements(?, ?,"
                 "            coalesce((select bal.JZRQ00 from bal), ?::char(8)), ?) v),"
                 " o as (select coalesce(sum(s.qty), 0) as qty, coalesce(sum(s.amount), 0) as amount"
                 "         from (select bal.KCSL00 as qty, bal.KCJE00 as amount from bal"
                 "               union all"
                 "               select a.YDSL00, a.YDJE00 from all_ a, bal"
                 "                where (a.QRRQ00, a.QRSJ00) > (bal.JZRQ00, bal.JZSJ00)"
                 "                  and a.QRRQ00 < ?::char(8)"
                 "               union all"
                 "               select w.qty, w.amount from wz_ledger_opening(?, ?, ?) w"
                 "                where not exists (select 1 from bal)) s),"
                 " mv as (select v.*, "_s
            + numbered + u" from all_ v where v.QRRQ00 >= ?::char(8)"_s;
        // By select: me takes store and start, bal store and item, all_ store, item, start and
        // end, o start, wz_ledger_opening store, item and start, and mv start. A placeholder added
        // above needs its value at the same place here.
        params << store << dates.start << store << wzid << store << wzid << dates.start << dates.end
               << dates.start << store << wzid << dates.start << dates.start;
    }
    // The balance after a movement is the opening plus the running sum of the signed quantities.
    // From an opening of 100, a receipt of 50 gives 150 and an issue of 30 then gives 120; QCSL00
    // of the issue is 120 + 30 = 150, the balance before it. Without movements the sums for the
    // total line's balance count as 0, so it repeats the opening, while its receipts and issues
    // stay null. Opening and total have number 0 and keep their places by BJ0000.
    return {ledger
                + u"),"
                  " b as (select mv.*, o.qty + sum(mv.YDSL00) over w as bal_qty,"
                  "              o.amount + sum(mv.YDJE00) over w as bal_amount"
                  "         from mv, o window w as (order by mv.n rows unbounded preceding))"
                  " select 0 as BJ0000, 0::bigint as XH0000, null::text as QRRQ00, null::text as QRN000,"
                  "        null::text as QRY000, null::text as QRR000, null::text as RCKDH0,"
                  "        '期初数'::text as RCKBMC, null::numeric as RKSL00, null::numeric as CKSL00,"
                  "        o.qty as JCS000, o.amount as JCJE00, o.qty as QCSL00"
                  "   from o"
                  " union all"
                  " select 1, b.n, b.QRRQ00, "_s
                + kDateParts
                + u", concat(trim(b.RCKBMC), '-', trim(b.RCKDH0)), b.DFMC00::text, b.RKSL00,"
                  " b.CKSL00, b.bal_qty, b.bal_amount,"
                  " b.bal_qty + coalesce(b.CKSL00, 0) - coalesce(b.RKSL00, 0)"
                  "   from b"
                  " union all"
                  " select 2, 0, null, null, null, null, null, '合计', s.r, s.c, o.qty + s.q,"
                  "        o.amount + s.a, null"
                  "   from o, (select sum(RKSL00) as r, sum(CKSL00) as c,"
                  "                   coalesce(sum(YDSL00), 0) as q, coalesce(sum(YDJE00), 0) as a"
                  "              from mv) s"
                  " order by BJ0000, XH0000"_s,
            params};
}

// The rows of a ledger of the item row (or of one batch) with the columns given, those
// of the kinds given (BJ0000: 0 opening, 1 movements, 2 total), in order.
DocumentListQuery ledgerPart(const DocumentListQuery &ledger, const QString &columns, int lastKind,
                             int firstKind = 0)
{
    // The kinds are written into the text as numbers, so the ledger's parameters fit unchanged.
    // The order is given again because the order of an inner select does not bind the outer one.
    // The columns go into the statement as they stand and must be SQL.
    return {u"select "_s + columns + u" from ("_s + ledger.sql
                + u") l where BJ0000 between "_s + QString::number(firstKind) + u" and "_s
                + QString::number(lastKind) + u" order by BJ0000, XH0000"_s,
            ledger.params};
}

} // namespace

DocumentListQuery QuantityLedgerRows(qint64 store, qint64 wzid, const LedgerDates &dates)
{
    // The grid takes all three kinds: opening, movements and total.
    return ledgerPart(quantityLedger(store, wzid, dates),
                      u"QRN000, QRY000, QRR000, RCKDH0, RCKBMC, RKSL00, CKSL00, JCS000, JCJE00"_s, 2);
}

QList<WzGridColumn> QuantityLedgerColumns(const QString &amountFormat)
{
    QList<WzGridColumn> c = dateColumns();
    // No footer sums: the total line already holds the period's figures, and sums over
    // the grid would count them twice and add up balances.
    c << ReadOnlyColumn(u"RCKDH0"_s, u"单据号"_s, 150) << ReadOnlyColumn(u"RCKBMC"_s, u"摘要"_s, 160)
      << QuantityColumn(u"RKSL00"_s, u"入库数量"_s, 80) << QuantityColumn(u"CKSL00"_s, u"出库数量"_s, 80)
      << QuantityColumn(u"JCS000"_s, u"结存数量"_s, 80)
      << NumberColumn(u"JCJE00"_s, u"结存金额"_s, 100, amountFormat);
    return c;
}

void FillQuantityLedgerReport(BandedReport &report, SqlSession &db, qint64 store, qint64 wzid,
                              const LedgerDates &dates, const QString &hospital,
                              const QString &storeroom)
{
    // The page takes the movements alone (kind 1 to 1) but all their columns, among them QCSL00,
    // the quantity before each movement.
    const DocumentListQuery q = ledgerPart(quantityLedger(store, wzid, dates), u"*"_s, 1, 1);
    QSqlQuery rows = db.select(q.sql, q.params);
    report.setDataset(u"QrySL"_s, ReportDataset::fromQuery(rows));
    setHeading(report, ReadLedgerHeading(db, wzid), hospital, storeroom);
    // The year printed is that of the first day, also when the range runs into the next year.
    report.setMemoText(u"QRLabYear"_s, dates.start.left(4));
}

bool HasLedgerMovements(SqlSession &db, qint64 store, qint64 wzid, const LedgerDates &dates)
{
    // Asks for the movements directly, which spares working out an opening balance just to learn
    // whether there are any.
    return db.scalar(u"select exists (select 1 from wz_item_movements(?, ?, ?, ?))"_s,
                     {store, wzid, dates.start, dates.end})
        .toBool();
}

// --- Per-batch quantity ledger --------------------------------------------------------------

DocumentListQuery QuantityLedgerBatches(qint64 store, const QString &pattern)
{
    // One line for each stock row, with no grouping, so batches of an item row stay apart. The
    // issue price is turned into text without trailing zeros, 12.5000 into "12.5", a form that
    // kBatchLines can cast back to a number for its comparison.
    return {SqlSession::customPlans(
                u"select WZSXMC, WZID00, WZMC00, GG0000, WZXH00, JLDW00, CGJBZ0, KCSL00, KCZJE0,"
                " PH0000, HGH000, trim_scale(CKPFJ0)::text as CKPFJ0, KCID00"
                " from VW_WZ_KC0000 where coalesce(WZDMBM, '') like ? and KCBMBH = ?"
                " order by WZID00, KCID00"_s),
            {pattern, store}};
}

QList<WzGridColumn> QuantityLedgerBatchColumns()
{
    return QuantityLedgerMaterialColumns()
        << ReadOnlyColumn(u"PH0000"_s, u"生产批号"_s, 100) << ReadOnlyColumn(u"CKPFJ0"_s, u"出库价"_s, 70);
}

DocumentListQuery BatchLedgerRows(qint64 store, qint64 wzid, const LedgerBatch &batch,
                                  const LedgerDates &dates)
{
    // Kinds 0 to 1: the opening and the movements, without a total line. The amount is not
    // selected either.
    return ledgerPart(quantityLedger(store, wzid, dates, &batch),
                      u"QRN000, QRY000, QRR000, RCKDH0, RCKBMC, RKSL00, CKSL00, JCS000"_s, 1);
}

QList<WzGridColumn> BatchLedgerColumns()
{
    QList<WzGridColumn> c = QuantityLedgerColumns(QString());
    // Takes off the balance amount, which BatchLedgerRows does not supply. That column therefore
    // has to stay the last one in QuantityLedgerColumns.
    c.removeLast();
    return c;
}

void FillBatchLedgerReport(BandedReport &report, SqlSession &db, qint64 store, qint64 wzid,
                           const LedgerBatch &batch, const LedgerDates &dates,
                           const QString &hospital, const QString &storeroom)
{
    // The page uses the same rows as the grid, so the opening line is its first row, whereas the
    // quantity page gets movements alone.
    const DocumentListQuery q = BatchLedgerRows(store, wzid, batch, dates);
    QSqlQuery rows = db.select(q.sql, q.params);
    report.setDataset(u"QrySL"_s, ReportDataset::fromQuery(rows));
    setHeading(report, ReadLedgerHeading(db, wzid), hospital, storeroom);
    report.setMemoText(u"QRLabYear"_s, dates.start.left(4));
}

bool HasBatchMovements(SqlSession &db, qint64 store, qint64 wzid, const LedgerBatch &batch,
                       const LedgerDates &dates)
{
    // Built on the ledger statement itself, so the answer rests on the same batch comparison as
    // the lines shown. The opening line is left out by the kinds 1 to 1, as it is there even
    // without a movement.
    const DocumentListQuery q = ledgerPart(quantityLedger(store, wzid, dates, &batch), u"1"_s, 1, 1);
    return db.scalar(u"select exists ("_s + q.sql + u")"_s, q.params).toBool();
}

// --- General ledger -----------------------------------------------------------------------

ReportRun RunGeneralLedger(SqlSession &db, qint64 store, const QString &year,
                           const QString &month, const QString &prefix)
{
    return RunReportRoutine(db, u"SP_WZ_WZZZ00"_s, {store, year, month, prefix});
}

DocumentListQuery GeneralLedgerRows(qint64 runId)
{
    // Read from the table itself, with the columns named. What they hold depends on the routine
    // that filled them: SZJJE0 is the increase in amount here, but the quantity balance in
    // DetailLedgerDataset.
    return {ReportRowsStatement(u"WZ_TEMP00"_s,
                                kDateParts + u", WZMC00, SZJJE0, SJSJE0, SJCJE0"_s),
            {runId}};
}

QList<WzGridColumn> GeneralLedgerColumns(const QString &amountFormat)
{
    QList<WzGridColumn> c = dateColumns();
    c << ReadOnlyColumn(u"WZMC00"_s, u"摘要"_s, 160)
      << NumberColumn(u"SZJJE0"_s, u"增加金额"_s, 120, amountFormat)
      << NumberColumn(u"SJSJE0"_s, u"减少金额"_s, 120, amountFormat)
      << NumberColumn(u"SJCJE0"_s, u"结存金额"_s, 120, amountFormat);
    return c;
}

// Moves within one year and stops at its ends: "03" and 1 give "04", "12" and 1 stay "12", "01"
// and -1 stay "01". Text that is no number counts as January before the step, so an empty text and
// 1 give "02". The result has two digits.
QString StepMonth(const QString &month, int step)
{
    bool ok = false;
    int m = month.trimmed().toInt(&ok);
    if (!ok)
        m = 1;
    m = std::clamp(m + step, 1, 12);
    return QString::number(m).rightJustified(2, u'0');
}

void FillGeneralLedgerReport(BandedReport &report, SqlSession &db, qint64 runId,
                             const QString &hospital, const QString &storeroom,
                             const QString &categoryLine)
{
    // The same rows as in the grid. The heading is set here and not by setHeading, since this
    // ledger covers categories and has no item row.
    const DocumentListQuery q = GeneralLedgerRows(runId);
    QSqlQuery rows = db.select(q.sql, q.params);
    report.setDataset(u"QryZZ"_s, ReportDataset::fromQuery(rows));
    report.setMemoText(u"QRLabHospital"_s, hospital);
    report.setMemoText(u"QRLabDept"_s, storeroom);
    report.setMemoText(u"QRLabLB"_s, categoryLine);
}

// --- Journal ----------------------------------------------------------------------------------

QList<ComboEntry> JournalCategoryEntries(SqlSession &db)
{
    QList<ComboEntry> entries {{u"全部"_s, u"%"_s}};
    QSqlQuery q = db.select(u"select WZSXMC, WZSXBH from BM_WZSX00 order by WZSXBH"_s);
    while (q.next())
        entries << ComboEntry {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return entries;
}

QList<ComboEntry> JournalSecondLevelEntries(SqlSession &db, const QString &categoryCode)
{
    QList<ComboEntry> entries {{u"全部"_s, u"%"_s}};
    // "%" stands for all categories and is not a code, so it becomes an empty prefix before the
    // pattern is made.
    const QString code = categoryCode.trimmed() == u"%"_s ? QString() : categoryCode.trimmed();
    QSqlQuery q = db.select(u"select YJFLMC, YJFLBH from BM_WZYJFL where YJFLBH like ? order by YJFLID"_s,
                            {likePrefixPattern(code)});
    while (q.next())
        entries << ComboEntry {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return entries;
}

// The second level wins because its codes begin with the category's and so narrow it further: "01"
// with "0102" gives "0102", "01" with "%" gives "01". An empty result means no restriction.
QString JournalCode(const QString &category, const QString &secondLevel)
{
    if (!secondLevel.trimmed().isEmpty() && secondLevel.trimmed() != u"%"_s)
        return secondLevel.trimmed();
    if (!category.trimmed().isEmpty() && category.trimmed() != u"%"_s)
        return category.trimmed();
    return {};
}

DocumentListQuery JournalRows(qint64 store, const LedgerDates &dates, const QString &code)
{
    // Documents of type 21 show SHBMMC in brackets after their type. concat treats a null as empty
    // text, where joining with || would lose the whole summary. The last two sort keys keep the
    // lines of one document together within a day.
    return {SqlSession::customPlans(
                u"select "_s + kDateParts
                + u", RCKDH0,"
                  " case when RCKLX0 = '21' then concat(trim(RCKLB0), '(', trim(SHBMMC), ')')"
                  "      else RCKLB0 end as RCKLB0,"
                  " WZMC00, WZGG00, WZXH00, WZDW00, RKSL00, RKDJ00, RKJE00, CKSL00, CKDJ00, CKJE00"
                  " from VW_WZ_LSZ000"
                  " where QRRQ00 between ? and ? and KFBMBH = ?"
                  " and coalesce(WZDMBM, '') like ?"
                  " order by QRRQ00, RCKID0, RCKMXH"_s),
            {dates.start, dates.end, store, likePrefixPattern(code)}};
}

QList<WzGridColumn> JournalColumns(const QString &amountFormat)
{
    // Quantities and amounts have footer sums, which is right here because JournalRows returns no
    // total line. The unit prices have none, as adding prices up says nothing.
    QList<WzGridColumn> c = dateColumns();
    c << ReadOnlyColumn(u"RCKDH0"_s, u"单据号"_s, 110) << ReadOnlyColumn(u"RCKLB0"_s, u"摘要"_s, 140)
      << ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 150) << ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 80)
      << ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70) << ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 40)
      << WithFooter(QuantityColumn(u"RKSL00"_s, u"借方|数量"_s, 70), FooterKind::Sum)
      << NumberColumn(u"RKDJ00"_s, u"借方|单价"_s, 70)
      << WithFooter(NumberColumn(u"RKJE00"_s, u"借方|金额"_s, 90, amountFormat), FooterKind::Sum)
      << WithFooter(QuantityColumn(u"CKSL00"_s, u"贷方|数量"_s, 70), FooterKind::Sum)
      << NumberColumn(u"CKDJ00"_s, u"贷方|单价"_s, 70)
      << WithFooter(NumberColumn(u"CKJE00"_s, u"贷方|金额"_s, 90, amountFormat), FooterKind::Sum);
    return c;
}

GridPrintTexts ItemLedgerPrintTexts(const QString &hospital, const QString &user,
                                    const QString &name, const QString &size,
                                    const QString &model, const QDate &start, const QDate &end,
                                    const QDate &today)
{
    // The three texts are title, subtitle and footer, in that order. The period is written with
    // dots and the day of printing with hyphens.
    return {hospital + u"库存物资明细帐"_s,
            u"品名:"_s + name + u"  规格:"_s + size + u"  型号:"_s + model + u"   日期："_s
                + start.toString(u"yyyy.MM.dd"_s) + u"--"_s + end.toString(u"yyyy.MM.dd"_s),
            u"操作员:"_s + user + u"        制表时间:"_s + today.toString(u"yyyy-MM-dd"_s)};
}
