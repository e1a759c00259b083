/*
 * Holds the database and print side of the month close: the two closing routines, the choice of a
 * drill-down, the statements behind the lists and the filling of the report layouts. Each close
 * runs in its own transaction and is kept or undone by the refusal text the routine returns. The
 * report functions share one pattern: load a layout, attach the rows as a dataset, then set the
 * texts. Where a routine prepared the rows, its run id picks them out of a shared table.
 */
#include "stocktake/MonthReports.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/text/TextRoutines.h"
#include "components/WzDataGrid.h"
#include "printing/BandedLayout.h"
#include "printing/GridReport.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A close routine's row (its refusal in AS_YHMSG0), committed when it did not refuse.
MonthCloseOutcome runClose(SqlSession &db, const QString &sql, const QVariantList &params)
{
    Transaction tx(db);
    QSqlQuery q = db.exec(sql, params);
    MonthCloseOutcome outcome;
    if (q.next()) {
        outcome.month = q.value(u"AS_MONTH"_s).toString();
        // Trimmed, so a refusal made of blanks counts as none and the close is committed.
        outcome.refusal = q.value(u"AS_YHMSG0"_s).toString().trimmed();
    }
    // A refusal is an ordinary result row and not a database error, so the routine's work has to
    // be undone explicitly here.
    if (outcome.refusal.isEmpty())
        tx.commit();
    else
        tx.rollback();
    return outcome;
}

ReportDataset readRows(SqlSession &db, const QString &sql, const QVariantList &params)
{
    // The query ends with this function; the dataset returned carries the rows on to the report.
    QSqlQuery q = db.select(sql, params);
    return ReportDataset::fromQuery(q);
}

bool loadLayout(BandedReport &report, const QString &name, QString *error)
{
    return report.load(LayoutFilePath(name), error);
}

// The labels the padded layouts share.
void setPaddedTexts(BandedReport &report, const MonthPrintTexts &t)
{
    report.setMemoText(u"QRLabYY"_s, t.hospital);
    report.setMemoText(u"QRLabCK"_s, t.storeroom);
    report.setMemoText(u"QRLabRQ"_s, FormatDate8(t.start) + u"至"_s + FormatDate8(t.end));
    report.setMemoText(u"QRLabUSER"_s, t.user);
    report.setMemoText(u"QRLabDATE"_s, t.printDate);
}

} // namespace

MonthCloseOutcome PreliminaryClose(SqlSession &db, qint64 storeroom)
{
    // The routine receives the storeroom alone and reports the month back in AS_MONTH.
    return runClose(db, u"select AS_MONTH, AS_YHMSG0 from SP_WZ_YJYJ00(?)"_s, {storeroom});
}

// Serves the errors thrown by PreliminaryClose; a refusal does not come here, as it is part of the
// outcome. SQLSTATE 23505, a unique violation, begins with 23 and gives the message about
// duplicate data.
CloseFailure PreliminaryCloseFailure(const DbError &error)
{
    // Class 23: integrity constraint violations, the duplicate month line among them.
    if (error.sqlState().startsWith(u"23"_s))
        return {u"错误"_s, u"数据出错,可能是数据重复.*"_s};
    return {u"操作失败"_s, u"增减汇总统计失败！"_s};
}

MonthCloseOutcome FormalClose(SqlSession &db, qint64 storeroom, const QString &month)
{
    // The month is echoed as AS_MONTH so that runClose can read the same two fields as for the
    // preliminary close. It is therefore bound twice, first for the echo and last for the routine;
    // the cast gives the bare parameter a type.
    MonthCloseOutcome o
        = runClose(db, u"select ?::text as AS_MONTH, AS_YHMSG0 from SP_WZ_YJZSJZ(?, ?)"_s,
                   {month, storeroom, month});
    return o;
}

QString LatestCloseDate(SqlSession &db, qint64 storeroom)
{
    // A storeroom without month lines has no maximum, and the result is then an empty text.
    return db.scalar(u"select max(JZRQ00) from WZ_ZJYB00 where YKBMBH = ?"_s, {storeroom})
        .toString()
        .trimmed();
}

QString MonthLinesStatement()
{
    // The month is bound first, then the storeroom. The month is compared with the first six
    // characters of JZRQ00, so "202403" finds a line dated "20240331".
    return u"select LB0000, QCJC00, BQZJ00, BQJS00, BQJC00, WZDMID, ZTBZ00, JZRQ00, TJPX00"
           "  from WZ_ZJYB00 where substr(JZRQ00, 1, 6) = ? and YKBMBH = ? order by TJPX00"_s;
}

// Maps a clicked cell to its print. Columns 2 and 3 agree with the places of BQZJ00 and BQJS00 in
// MonthLinesStatement, counted from 0. In column 3, code "9" opens the department print, "1" the
// second level, and "101" opens nothing unless everyCode is set.
DrillDown ChooseDrillDown(int column, const QString &code, bool everyCode)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return DrillDown::None;
    if (column == 2)
        return DrillDown::Increase;
    if (column != 3)
        return DrillDown::None;
    // Has to come before the length test, because "9" is itself a code of one character and would
    // otherwise open the second level.
    if (c == u"9"_s)
        return DrillDown::DecreaseByDepartment;
    if (everyCode || c.size() == 1)
        return DrillDown::DecreaseSecondLevel;
    return DrillDown::None;
}

BoundStatement IncreaseDetailStatement(const DrillPeriod &period, const QString &code, bool byAudit,
                                       int decimals)
{
    // Three decimals give the mask '99999990.999'; values outside 2 to 4 are moved to the nearer
    // limit. The 0 before the point makes 0.5 print as 0.50 rather than .50. With eight places
    // before the point, to_char prints # signs for amounts from 100000000 upwards.
    const QString mask = u"'99999990."_s + QString(std::clamp(decimals, 2, 4), u'9') + u"'"_s;
    const QString date = byAudit ? u"SHRQ00"_s : u"QRRQ00"_s;
    BoundStatement s;
    // Both ends of the period are included; byAudit decides which date column places a movement in
    // it.
    QString movements = u"select WZSXMC, WZMC00, WZDW00, ZJSL00, ZJJE00 from VW_WZ_ZJMXB0 where "_s
        + date + u" >= ? and "_s + date + u" <= ?"_s;
    // The parameters must be added in the order in which their question marks appear: the dates,
    // then the storeroom, then the category.
    s.params = {period.start, period.end};
    // With 9999 no storeroom condition is added, so movements are summed across storerooms.
    if (period.storeroom != 9999) {
        movements += u" and KSBM00 = ?"_s;
        s.params << period.storeroom;
    }
    const QString c = code.trimmed();
    // Code "9" adds no category condition. Other codes match as a prefix, so "12" takes in a
    // material coded "1203"; the code is bound twice, once for its length and once for the
    // comparison.
    if (c != u"9"_s) {
        movements += u" and left(WZDMBM, length(?)) = ?"_s;
        s.params << c << c;
    }
    // The total row " 合计：" comes first, as its leading blank sorts it before every
    // category; its quantity stays blank, its amount is written as the others are.
    s.sql = SqlSession::customPlans(
        u"with m as ("_s + movements
        + u") select WZSXMC, WZMC00, WZDW00, ZJSL00, ZJJE00 from ("
          " select 1 as KIND, WZSXMC, WZMC00, WZDW00, trim_scale(sum(ZJSL00)) as ZJSL00,"
          "        trim(to_char(sum(ZJJE00), "_s
        + mask
        + u")) as ZJJE00 from m group by WZSXMC, WZMC00, WZDW00"
          " union all"
          " select 0, ' 合计：', null, null, null, trim(to_char(coalesce(sum(ZJJE00), 0), "_s
        + mask + u")) from m) r order by KIND, WZSXMC, WZMC00"_s);
    return s;
}

// Cuts the two digits out of the column name and joins them to the category: code "1" with
// "EJFL03" finds a YJFLBH of "103". When no class matches, the text is empty and the column is
// hidden.
QString GetSecondLevelClassName(SqlSession &db, const QString &fieldName, const QString &code)
{
    return db
        .scalar(u"select YJFLMC from BM_WZYJFL where substr(YJFLBH, 1, 1) = ?"
                " and trim(substr(YJFLBH, 2, 3)) = ? limit 1"_s,
                {code.trimmed(), fieldName.mid(4, 2)})
        .toString()
        .trimmed();
}

void TitleSecondLevelColumns(SqlSession &db, WzDataGrid &grid, const QString &code, bool showCode)
{
    static const QRegularExpression level2(u"^EJFL\\d\\d$"_s);
    for (int i = 0; i < grid.gridColumnCount(); ++i) {
        const QString field = grid.columnFieldName(i).toUpper();
        // Each column is shown again first, because an earlier drill-down for another category may
        // have hidden it in this same grid.
        grid.setGridColumnVisible(i, true);
        if (field == u"EJJSID"_s || field == u"TJPX00"_s) {
            grid.setGridColumnVisible(i, false);
        } else if (field == u"KSMC00"_s) {
            grid.setColumnCaption(i, u"领用科室"_s);
            grid.setGridColumnWidth(i, 20 * 8);
        } else if (field == u"HJ0000"_s) {
            grid.setColumnCaption(i, u"合计"_s);
        } else if (field == u"BH0000"_s) {
            grid.setColumnCaption(i, u"编号"_s);
            grid.setGridColumnVisible(i, showCode);
        } else if (level2.match(field).hasMatch()) {
            // The names depend on the category clicked, so they are looked up on each drill-down,
            // one query a column. Columns without a name are dropped from the grid and so from its
            // print.
            const QString name = GetSecondLevelClassName(db, field, code);
            grid.setColumnCaption(i, name);
            grid.setGridColumnVisible(i, !name.isEmpty());
        }
    }
}

QString SecondLevelRowsStatement()
{
    // The parameter is the run id of the routine; the fields are those that SecondLevelColumns
    // lays out.
    return u"select EJJSID, TJPX00, BH0000, KSMC00, HJ0000, EJFL01, EJFL02, EJFL03, EJFL04, EJFL05,"
           " EJFL06, EJFL07, EJFL08, EJFL09, EJFL10, EJFL11, EJFL12, EJFL13, EJFL14, EJFL15,"
           " EJFL16, EJFL17, EJFL18, EJFL19, EJFL20 from WZ_EJJSXB where EJJSID = ? order by TJPX00"_s;
}

bool IncreaseDetailReport(SqlSession &db, const BoundStatement &rows, const MonthPrintTexts &texts,
                          BandedReport &report, QString *error)
{
    // The layout is loaded before anything else, since the dataset and the texts are attached to
    // the loaded report; a failure returns with the loader's message in error.
    if (!loadLayout(report, u"TfrmWZ_ZJMXDY"_s, error))
        return false;
    report.setDataset(u"Query1"_s, readRows(db, rows.sql, rows.params));
    setPaddedTexts(report, texts);
    return true;
}

bool DecreaseDetailReport(SqlSession &db, qint64 runId, const MonthPrintTexts &texts,
                          BandedReport &report, QString *error)
{
    if (!loadLayout(report, u"TfrmWZ_JSMXDY"_s, error))
        return false;
    // WZ_TEMP00 holds the rows of various runs, so TJID00 confines the print to this one and
    // TJPX00 gives the printed order.
    report.setDataset(
        u"Query1"_s,
        readRows(db,
                 u"select trim(KSMC00) as KSMC00, SDJ000, SZJSL0, SJSSL0, SJCS00, SJCJE0"
                 "  from WZ_TEMP00 where TJID00 = ? order by TJPX00"_s,
                 {runId}));
    setPaddedTexts(report, texts);
    return true;
}

bool SummaryReport(SqlSession &db, qint64 runId, const MonthPrintTexts &texts, BandedReport &report,
                   QString *error)
{
    if (!loadLayout(report, u"TfrmWZ_ZJHZDY"_s, error))
        return false;
    // Reads the same table as the decrease prints, but takes TEMP00 as a text to print, where
    // EmbeddedDecreaseReport reads it as the department code BH0000.
    report.setDataset(u"Query1"_s,
                      readRows(db,
                               u"select trim(TEMP00) as TEMP00, SDJ000, SZJSL0, SJSSL0, SJCS00"
                               "  from WZ_TEMP00 where TJID00 = ? order by TJPX00"_s,
                               {runId}));
    setPaddedTexts(report, texts);
    // This label is set here and not in setPaddedTexts because the two detail prints sharing those
    // texts do not set it.
    report.setMemoText(u"QRLabSPR"_s, texts.firstSignature);
    return true;
}

bool EmbeddedDecreaseReport(SqlSession &db, qint64 runId, const MonthPrintTexts &texts,
                            BandedReport &report, QString *error)
{
    if (!loadLayout(report, u"库存物资减少明细表"_s, error))
        return false;
    report.setDataset(
        u"Query1"_s,
        readRows(db,
                 u"select trim(KSMC00) as KSMC00, SDJ000, SZJSL0, SJSSL0, SJCS00, SJCJE0,"
                 " TEMP00 as BH0000 from WZ_TEMP00 where TJID00 = ? order by TJPX00"_s,
                 {runId}));
    // This layout takes its heading from a dataset of one row instead of labels. The values below
    // must stand in the order of these field names.
    ReportDataset header;
    header.fields = {u"YYMC00"_s, u"CKMC00"_s, u"CXRQ00"_s, u"ZBR000"_s};
    header.rows << QVariantList {
        texts.hospital, texts.storeroom,
        QString(FormatDate8(texts.start) + u" 至 "_s + FormatDate8(texts.end)), texts.user};
    report.setDataset(u"Header"_s, header);
    return true;
}

// Prints what the grid holds and runs no query, so the grid must have its rows, captions and
// column visibility before this is called.
bool SecondLevelReport(const WzDataGrid &grid, const MonthPrintTexts &texts,
                       const QString &category, BandedReport &report, QString *error)
{
    if (!loadLayout(report, u"TfrmWZ_JSEJ_PRIV"_s, error))
        return false;
    report.setMemoText(u"QRLabTITLE"_s, texts.hospital + u"库存物资减少二级明细表"_s);
    report.setMemoText(u"QRLabdept"_s, texts.storeroom);
    report.setMemoText(u"QRLabRQFW"_s,
                       u"日期："_s + FormatDate8(texts.start) + u" 至 "_s + FormatDate8(texts.end));
    report.setMemoText(u"QRLabUSER"_s, texts.user);
    report.setMemoText(u"QRLabDATE"_s, texts.printDate);
    BuildQuickRepFromGrid(grid, report, LayoutBand::Kind::PageHeader, LayoutBand::Kind::Detail,
                          u"QRLabel1"_s, u"仓库："_s);
    // Without a category the label keeps whatever the layout gives it.
    if (!category.isEmpty())
        report.setMemoText(u"lblFL0000"_s, category);
    return true;
}
