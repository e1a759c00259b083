/*
 * Supplies the cross-tab statistics and their detail windows with what differs by kind: routine
 * arguments, SQL text, grid columns and print texts. For a statistic, RunCrossTab calls the kind's
 * database routine and returns its messages, CrossTabStatement builds the select over a view, and
 * CrossTabColumns turns the resulting field names into grid columns. Two-digit category numbers
 * inside the field names link these steps to the titles read from WZ_FLTJ00. For a detail window,
 * CrossTabDetailRows returns SQL and bound values together, and CrossTabDetailColumns names the
 * same fields, so the two must be changed together.
 */
#include "reports/CrossTabStats.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Year, month and day at fixed width make these strings sort like the dates themselves, which the
// swap in CrossTabArguments and the between in kDetailWhere build on.
const QString kYmd = u"yyyyMMdd"_s;
const QString kDots = u"yyyy.MM.dd"_s;
const QString kDashes = u"yyyy-MM-dd"_s;
const QString kTime = u"HH:mm:ss"_s;

// Pads to the width that GetCategoryColumnTitle cuts out again: 3 gives "03" and 12 gives "12".
// Numbers above 99 would no longer fit its two characters.
QString twoDigits(int i)
{
    return i <= 9 ? u"0"_s + QString::number(i) : QString::number(i);
}

QString signedFooter(const QString &userName, const QDate &today)
{
    return u"                         制表人: "_s + userName + u"     制表时间:"_s
        + today.toString(kDashes);
}

} // namespace

// The table is indexed by the enum's number, so its rows must stand in the order of the
// CrossTabKind values, and a new kind needs its row at the matching place. The values in a row are
// matched to the members of CrossTabSetup by position alone. The returned reference stays valid,
// as the table is static.
const CrossTabSetup &crossTabSetup(CrossTabKind kind)
{
    static const CrossTabSetup setups[] = {
        {u"frmWZ_KSCLFYTJ"_s, u"科室材料费用统计"_s, u"SP_WZ_KSFLLYTJ"_s, u"VW_WZ_LYTJ00"_s,
         u"科室"_s, 130, true, false, false, false, u"科室室领用材料费用统计表"_s},
        {u"frmWZ_YJFYTJ"_s, u"科室一级分类费用统计"_s, u"SP_WZ_YJFLTJ"_s, u"VW_WZ_LYTJ00"_s,
         u"科室"_s, 130, false, false, false, false, u"科室一级分类费用统计表"_s},
        {u"frmWZ_CKEJFLTJ"_s, u"库存物资出库统计"_s, u"SP_WZ_CKEJFLTJ"_s, u"VW_WZ_CKFLTJ"_s,
         u"科室"_s, 130, true, true, true, false, u"库存物资出库统计"_s},
        {u"frmWZ_KSSLHZB"_s, u"科室申领汇总表"_s, u"SP_WZ_KSSLHZB"_s, u"VW_WZ_LYTJ00"_s, u"科室"_s,
         130, true, false, false, false, u"科室室领用材料费用统计表"_s},
        {u"frmWZ_KSRKHZB"_s, u"科室入库汇总表"_s, u"SP_WZ_KSRKHZB"_s, u"VW_WZ_RKTHTJ"_s,
         u"公司名称"_s, 230, true, false, true, true, u"入库单统计"_s},
        {u"frmWZ_KSTHHZB"_s, u"科室退货汇总表"_s, u"SP_WZ_KSTHHZB"_s, u"VW_WZ_RKTHTJ"_s,
         u"公司名称"_s, 130, true, false, true, true, u"科室室领用材料费用统计表"_s},
    };
    return setups[int(kind)];
}

// The values are bound by position, so their order has to be that of the routine's parameters:
// start, end, category if the kind has one, department, then both times if it has them. That makes
// three to six values.
QVariantList CrossTabArguments(CrossTabKind kind, const CrossTabRequest &r)
{
    QString start = r.start.toString(kYmd);
    QString end = r.end.toString(kYmd);
    // Puts dates entered the wrong way round in order: 2024-03-05 to 2024-02-28 compares as
    // "20240305" > "20240228" and is swapped.
    if (start > end)
        std::swap(start, end);
    const CrossTabSetup &setup = crossTabSetup(kind);
    QVariantList args {start, end};
    if (setup.category)
        args << r.category.trimmed();
    args << r.deptId;
    if (setup.times)
        args << r.startTime.toString(kTime) << r.endTime.toString(kTime);
    return args;
}

// Runs the kind's routine in a transaction of its own and returns its two messages. The commit
// follows whatever the messages say, so judging them is left to the caller; an exception on the
// way skips it.
CrossTabAnswer RunCrossTab(SqlSession &db, CrossTabKind kind, const CrossTabRequest &request)
{
    const CrossTabSetup &setup = crossTabSetup(kind);
    const QVariantList args = CrossTabArguments(kind, request);
    QStringList marks;
    // One placeholder for each argument, so the call fits kinds with and without category or
    // times.
    for (qsizetype i = 0; i < args.size(); ++i)
        marks << u"?"_s;
    // Refused while the connection has uncommitted work, so that this run and its commit are not
    // mixed with changes someone else still has open.
    if (db.inTransaction())
        throw DbError(u"当前连接还有未提交的操作，不能统计！"_s);
    Transaction work(db);
    QSqlQuery call = db.exec(u"select P_YHMSG0, P_SYSMSG from "_s + setup.routine + u"("_s
                                 + marks.join(u", "_s) + u")"_s,
                             args);
    CrossTabAnswer answer;
    // If the routine returns no row, both messages stay empty.
    if (call.next()) {
        answer.userMessage = call.value(0).toString().trimmed();
        answer.systemMessage = call.value(1).toString();
    }
    work.commit();
    return answer;
}

int CrossTabCategoryCount(SqlSession &db)
{
    return db.scalar(u"select count(*) c1 from WZ_FLTJ00"_s).toInt();
}

// Keyed by the trimmed code, which must have the two-character form used in the field names, such
// as "03", for GetCategoryColumnTitle to find it. If a code occurs twice, the title read last
// wins.
QMap<QString, QString> CrossTabCategoryTitles(SqlSession &db)
{
    QMap<QString, QString> titles;
    QSqlQuery q = db.select(u"select BH0000, FLMC00 from WZ_FLTJ00"_s);
    while (q.next())
        titles.insert(q.value(0).toString().trimmed(), q.value(1).toString());
    return titles;
}

QString CrossTabQuantityField(int i)
{
    return u"FLSL"_s + twoDigits(i);
}

QString CrossTabAmountField(int i)
{
    return u"FLJE"_s + twoDigits(i);
}

// Lists the name and the key first, because CrossTabColumns recognises those two by position. With
// ckejfltj false, m is ignored and both measures are selected: n = 2 gives BMMC00, KSBH00, FLSL01,
// FLJE01, FLSL02, FLJE02, HJ0000, HJJE00. With ckejfltj true and only amounts chosen, the same n
// gives BMMC00, KSBH00, FLJE01, FLJE02, HJJE00.
QString CrossTabStatement(int n, const QString &view, bool ckejfltj, const CrossTabMeasures &m)
{
    QString sql = u"select BMMC00,KSBH00"_s;
    if (!ckejfltj) {
        for (int i = 1; i <= n; ++i)
            sql += u","_s + CrossTabQuantityField(i) + u","_s + CrossTabAmountField(i);
        return sql + u",HJ0000,HJJE00 from "_s + view;
    }
    for (int i = 1; i <= n; ++i) {
        if (m.quantities)
            sql += u","_s + CrossTabQuantityField(i);
        if (m.amounts)
            sql += u","_s + CrossTabAmountField(i);
    }
    if (m.quantities)
        sql += u",HJ0000 "_s;
    if (m.amounts)
        sql += u",HJJE00 "_s;
    return sql + u" from "_s + view;
}

// Characters five and six of the field name are the category code: "FLJE03" looks up "03". A code
// without a title gives an empty string, so the column keeps only the measure part of its heading.
QString GetCategoryColumnTitle(const QString &fieldName, const QMap<QString, QString> &titles)
{
    return titles.value(fieldName.mid(4, 2).trimmed());
}

// Builds one column per field in the order given. The first two go by position and the others by
// name; whatever is not a total or an FLSL field is treated as a category amount, so an extra
// field in the statement would show up as one.
QList<WzGridColumn> CrossTabColumns(const QStringList &fields, const QMap<QString, QString> &titles,
                                    const QString &firstTitle, int firstWidth,
                                    const QString &amountFormat)
{
    QList<WzGridColumn> columns;
    for (int p = 0; p < fields.size(); ++p) {
        // Compared in upper case, so that names the server folds to lower case still match; the
        // column itself keeps the name as delivered.
        const QString field = fields[p].trimmed().toUpper();
        if (p == 0) {
            columns << ReadOnlyColumn(fields[p], firstTitle, firstWidth);
        } else if (p == 1) {
            // Hidden, yet still part of the grid, so the row's key travels with its name.
            columns << HiddenColumn(ReadOnlyColumn(fields[p], u"KSBH00"_s, 60));
        } else if (field == u"HJ0000"_s) {
            columns << QuantityColumn(fields[p], u"合计|数量"_s, 90);
        } else if (field == u"HJJE00"_s) {
            columns << NumberColumn(fields[p], u"合计|金额"_s, 90, amountFormat);
        } else if (field.startsWith(u"FLSL"_s)) {
            columns << QuantityColumn(fields[p], GetCategoryColumnTitle(field, titles) + u"|数量"_s,
                                      60);
        } else {
            columns << NumberColumn(fields[p], GetCategoryColumnTitle(field, titles) + u"|金额"_s,
                                    70, amountFormat);
        }
    }
    return columns;
}

GridPrintTexts CrossTabPrintTexts(CrossTabKind kind, const QString &hospital,
                                  const QString &categoryText, const CrossTabRequest &r,
                                  const QString &userName, const QDate &today)
{
    GridPrintTexts t;
    t.title = hospital + crossTabSetup(kind).printTitle;
    const QString start = r.start.toString(kDots);
    const QString end = r.end.toString(kDots);
    // YJFYTJ returns early with a subtitle without category and a footer with places for
    // signatures. CKEJFLTJ adds the times to the dates, the others print dates only, and all but
    // YJFYTJ share signedFooter.
    switch (kind) {
    case CrossTabKind::YJFYTJ:
        t.subtitle
            = u"                                                统计日期:"_s + start + u"-"_s + end;
        t.footer = u"   分管领导:           科主任：          会计：             制表人: "_s
            + userName + u"     制表时间:"_s + today.toString(kDashes);
        return t;
    case CrossTabKind::CKEJFLTJ:
        t.subtitle = u"物资类别："_s + categoryText + u"                           统计日期:"_s
            + start + u" "_s + r.startTime.toString(kTime) + u"-"_s + end + u" "_s
            + r.endTime.toString(kTime);
        break;
    default:
        t.subtitle = u"物资类别："_s + categoryText + u"                           统计日期:"_s
            + start + u"-"_s + end;
        break;
    }
    t.footer = signedFooter(userName, today);
    return t;
}

// Unlike the print texts, these take no kind: the title is fixed, the hospital is left out and the
// times are always written.
GridPrintTexts CrossTabExportTexts(const QString &categoryText, const CrossTabRequest &r,
                                   const QString &userName, const QDate &today)
{
    GridPrintTexts t;
    t.title = u"库存物资出库统计"_s;
    t.subtitle = u"物资类别："_s + categoryText + u"    统计日期:"_s + r.start.toString(kDashes)
        + u" "_s + r.startTime.toString(kTime) + u" "_s + u"至"_s + r.end.toString(kDashes) + u" "_s
        + r.endTime.toString(kTime);
    t.footer = u"科室负责人:_________    制表人: "_s + userName + u"   制表时间:"_s
        + today.toString(kDashes);
    return t;
}

// --- Detail windows ------------------------------------------------------------------

QList<ComboEntry> CrossTabSecondLevelEntries(SqlSession &db, const QString &firstLevelCode)
{
    // The list starts with an entry for all that has an empty value, so it has something to choose
    // even when the category has no second level. The search goes by the code YJFLBH, while the
    // value handed on is YJFLID.
    QList<ComboEntry> entries {{u"全部"_s, QString()}};
    QSqlQuery q = db.select(u"select YJFLMC, YJFLID from BM_WZYJFL"
                            " where YJFLBH like ? order by YJFLID"_s,
                            {likePrefixPattern(firstLevelCode.trimmed())});
    while (q.next())
        entries << ComboEntry {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return entries;
}

namespace {

// The line columns every detail lists (b the line view, c the product, a the header).
// The line columns every detail lists, from the tables themselves: the line view
// computes its derived columns for every line before it is joined, which over years of
// lines takes seconds.
const QString kDetailLineColumns
    = u"trim(a.SHBMMC) as SHBMMC, a.QRRQ00, a.SHRQ00, trim(a.RCKDH0) as RCKDH0, c.WZDMBM,"
      " b.WZMC00, lb.WZLBMC,"
      " left(nullif(concat(trim(b.GG0000), trim(x.WZXH00)), ''), 100) as GGXH00, b.BZDW00,"
      " b.CGJ000, x.WZJCL0, b.CKLSJ0 as LSJ000, b.CJMC00, b.FPH000, b.FPRQ00, b.PH0000,"
      " b.SCRQ00, b.YXQ000, b.SXRQ00, b.ZBXH00, b.ZBQNM0, b.PZWH00, b.MJPH00, b.TXM000,"
      " b.MJRQ00, x.ZBDW00, x.ZBDJ00, c.PYSM00, c.WBSM00, b.BZ0000, b.XZZD01, b.XZZD02,"
      " b.XZZD03, b.XZZD04, a.SHBMBH, a.FHBMBH"_s;
// The joins to line, material and product are inner, so a line lacking one of them is not listed;
// a missing document type or category only leaves its columns null. The product comes from the
// line itself and falls back to the material's when the line has none. The lateral join has to
// yield at most one category per product, because a second row would repeat the line and count it
// twice in the footer sums.
const QString kDetailFrom
    = u" from WZ_RCK000 a"
      " join WZ_RCKMX0 b on b.RCKID0 = a.RCKID0"
      " join WZ_WZXX00 x on x.WZID00 = b.WZID00"
      " join BM_WZDM00 c on c.WZDMID = coalesce(b.WZDMID, x.WZDMID)"
      " left join BM_RCKLB0 t0 on t0.RCKBBH = a.RCKLX0"
      " left join lateral (select l.WZLBMC from VW_WZ_WZDMLB l where l.WZDMID = c.WZDMID) lb"
      " on true"_s;
// Its four placeholders take start, end, code pattern and department, in the order in which
// CrossTabDetailRows fills q.params. Text put before it must not contain a placeholder, or the
// values would shift. Both end dates are included.
const QString kDetailWhere = u" where a.ZTBZ00 in ('2', '3', '5') and a.QRRQ00 between ? and ?"
                             " and c.WZDMBM like ? and a.KFBMBH = ?"_s;

} // namespace

// Joins the shared column list, tables and conditions with what the kind needs. StockOut is a
// plain select and returns from its own case; the other two open a subquery that the last
// statement closes and sorts. The row key is a receiver (SHBMBH) for StockOut and a supplying side
// (FHBMBH) otherwise, and is compared as text because it arrives as a string. A blank key adds
// neither condition nor value.
DocumentListQuery CrossTabDetailRows(CrossTabDetailKind kind, qint64 deptId, const QDate &start,
                                     const QDate &end, const QString &codePattern,
                                     const QString &rowKey)
{
    DocumentListQuery q;
    const QString key = rowKey.trimmed();
    q.params = {start.toString(kYmd), end.toString(kYmd), codePattern, deptId};
    switch (kind) {
    case CrossTabDetailKind::StockOut:
        // The coalesce keeps documents whose type is not found: their name is null, and null <>
        // '盘盈' is not true in SQL, so the line would be dropped.
        q.sql = u"select "_s + kDetailLineColumns
            + u", trim(a.FHBMMC) as FHBMMC, b.CRKSL0, b.ZJE000"_s + kDetailFrom + kDetailWhere
            + u" and a.RCKLB0 = '2' and coalesce(trim(t0.RCKBMC), '') <> '盘盈'"_s;
        if (!key.isEmpty()) {
            q.sql += u" and a.SHBMBH::text = ?"_s;
            q.params << key;
        }
        // Sorted by receiver first, so that the lines of one department stand together when no key
        // narrows the list.
        q.sql = SqlSession::customPlans(q.sql
                                        + u" order by a.SHBMBH, b.WZMC00, a.RCKDH0, b.RCKMXH"_s);
        return q;
    case CrossTabDetailKind::StockIn:
        // RCKMXH is selected only for the sort outside the subquery, which can see nothing but the
        // selected columns.
        q.sql = u"select * from (select "_s + kDetailLineColumns
            + u", trim(a.FHBMMC) as FHBMMC, b.CRKSL0, b.ZJE000, b.RCKMXH"_s + kDetailFrom
            + kDetailWhere
            + u" and a.RCKLB0 = '1' and a.RCKLX0 not in (select t.RCKBBH from BM_RCKLB0 t"
              " where trim(t.RCKBMC) in ('退货入库', '退库'))"_s;
        break;
    // For example, a stock-in line of -5 pieces and -40 is listed as 5 and 40, and an out-document
    // line of 3 stays 3, so the quantity footer adds up to 8. The supplier's name falls back to
    // the one in the document when the supplier view has no match.
    case CrossTabDetailKind::SupplierReturn:
        // A return is stored as a negative stock-in (退货入库) or as an out-document
        // (退货): the first is negated, so a return shows positive and its reversal,
        // lines of the opposite sign, takes it back out.
        q.sql = u"select * from (select "_s + kDetailLineColumns
            + u", coalesce(trim(d.GHDWMC), trim(a.FHBMMC)) as FHBMMC,"
              " case when a.RCKLB0 = '1' then -b.CRKSL0 else b.CRKSL0 end as CRKSL0,"
              " case when a.RCKLB0 = '1' then -b.ZJE000 else b.ZJE000 end as ZJE000, b.RCKMXH"_s
            + kDetailFrom + u" left join VW_BM_WZGHDW d on d.GHDWID = a.FHBMBH"_s + kDetailWhere
            + u" and ((a.RCKLB0 = '1' and a.RCKLX0 in (select t.RCKBBH from BM_RCKLB0 t"
              " where trim(t.RCKBMC) = '退货入库' and t.RCKBZ0 = '1' and t.SFYX00 = 'Y'))"
              " or (a.RCKLB0 = '2' and a.RCKLX0 in (select t.RCKBBH from BM_RCKLB0 t"
              " where trim(t.RCKBMC) = '退货' and t.RCKBZ0 = '2' and t.SFYX00 = 'Y')))"_s;
        break;
    }
    // Added last because its placeholder comes after the four of kDetailWhere, so its value has to
    // be the fifth in q.params.
    if (!key.isEmpty()) {
        q.sql += u" and a.FHBMBH::text = ?"_s;
        q.params << key;
    }
    // Planned for its values every run: the dates may be a day or years, the code
    // pattern "%" or one material's.
    q.sql = SqlSession::customPlans(q.sql + u") l order by RCKDH0, RCKMXH"_s);
    return q;
}

// The field names are the aliases selected by CrossTabDetailRows, such as LSJ000 for CKLSJ0, so
// renaming one there must be followed here. StockOut gets the receiving department as an extra
// first column. The footer writes its label under the material name and sums quantity and total
// amount.
QList<WzGridColumn> CrossTabDetailColumns(CrossTabDetailKind kind, const QString &amountFormat)
{
    QList<WzGridColumn> columns;
    if (kind == CrossTabDetailKind::StockOut)
        columns << ReadOnlyColumn(u"SHBMMC"_s, u"部门名称"_s, 100);
    columns << YmdColumn(u"QRRQ00"_s, u"入库日期"_s) << YmdColumn(u"SHRQ00"_s, u"审核日期"_s)
            << ReadOnlyColumn(u"RCKDH0"_s, u"入库单号"_s, 100)
            << ReadOnlyColumn(u"WZDMBM"_s, u"物资编码"_s, 90)
            << WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物资名称"_s, 140), FooterKind::Text,
                          u"合计："_s)
            << ReadOnlyColumn(u"WZLBMC"_s, u"类别名称"_s, 80)
            << ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 120)
            << ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 40)
            << WithFooter(QuantityColumn(u"CRKSL0"_s, u"数量"_s, 60), FooterKind::Sum)
            << NumberColumn(u"CGJ000"_s, u"单价(元)"_s, 70)
            << NumberColumn(u"WZJCL0"_s, u"加成率"_s, 50)
            << NumberColumn(u"LSJ000"_s, u"零售价"_s, 60)
            << WithFooter(NumberColumn(u"ZJE000"_s, u"总金额"_s, 80, amountFormat), FooterKind::Sum)
            << ReadOnlyColumn(u"CJMC00"_s, u"生产厂家"_s, 120)
            << ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 80)
            << ReadOnlyColumn(u"FPRQ00"_s, u"发票情况"_s, 70)
            << ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 80) << YmdColumn(u"SCRQ00"_s, u"生产日期"_s)
            << NumberColumn(u"YXQ000"_s, u"有效期"_s, 50) << YmdColumn(u"SXRQ00"_s, u"失效日期"_s)
            << ReadOnlyColumn(u"ZBXH00"_s, u"中标序号"_s, 70)
            << ReadOnlyColumn(u"ZBQNM0"_s, u"中标期"_s, 60)
            << ReadOnlyColumn(u"PZWH00"_s, u"批准文号"_s, 100)
            << ReadOnlyColumn(u"MJPH00"_s, u"灭菌批号"_s, 80)
            << ReadOnlyColumn(u"TXM000"_s, u"条形码"_s, 90) << YmdColumn(u"MJRQ00"_s, u"灭菌日期"_s)
            << ReadOnlyColumn(u"ZBDW00"_s, u"中标单位"_s, 100)
            << NumberColumn(u"ZBDJ00"_s, u"中标价"_s, 60)
            << ReadOnlyColumn(u"FHBMMC"_s, u"供货单位"_s, 140)
            << ReadOnlyColumn(u"PYSM00"_s, u"拼音码"_s, 60)
            << ReadOnlyColumn(u"WBSM00"_s, u"五笔码"_s, 60)
            << ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 100);
    // Placed after the fixed columns; the window's constructor calls ApplyExtFieldColumns once the
    // grid has them.
    columns << ExtFieldColumns();
    return columns;
}

GridPrintTexts CrossTabDetailPrintTexts(CrossTabDetailKind kind, const QString &hospital,
                                        const QString &firstLevelText,
                                        const QString &secondLevelText, const QDate &start,
                                        const QDate &end, const QString &userName,
                                        const QDate &today)
{
    GridPrintTexts t;
    t.title = hospital
        + (kind == CrossTabDetailKind::StockOut ? u"物资科室出库汇总明细表"_s
                                                : u"科室入库汇总明细表"_s);
    // Both category levels are printed as the texts shown in the combos, not as their codes.
    t.subtitle = u"物资类别："_s + firstLevelText + u"     二级类别："_s + secondLevelText
        + u"                           统计日期:"_s + start.toString(kDots) + u"-"_s
        + end.toString(kDots);
    t.footer = signedFooter(userName, today);
    return t;
}
