#pragma once

#include "printing/BandedReport.h"

#include <QString>
#include <QVariantList>

class DbError;
class SqlSession;
class WzDataGrid;

// The monthly increase/decrease report and its month closes (库存物资增减月报表) and the
// increase/decrease summary (库存物资增减汇总表): the closes are database routines
// (SP_WZ_YJYJ00, SP_WZ_YJZSJZ), each one transaction under the storeroom's close lock;
// the drill-downs read VW_WZ_ZJMXB0 and the decrease routines.

// What a close came back with: the month it worked on ('YYYYMM') and its refusal (empty
// when done and committed; a refusal changed nothing).
struct MonthCloseOutcome
{
    QString month;
    QString refusal;
};

// The preliminary close of the storeroom's next month, committed. Throws DbError (rolled
// back).
MonthCloseOutcome PreliminaryClose(SqlSession &db, qint64 storeroom);
// How a failed preliminary close is told: a line the month's lines refuse (an integrity
// error) as "数据出错,可能是数据重复.*" under "错误"; anything else failed while the
// month was computed, "增减汇总统计失败！" under "操作失败". The server's text is the
// detail of both.
struct CloseFailure
{
    QString caption;
    QString message;
};
CloseFailure PreliminaryCloseFailure(const DbError &error);
// The formal close of the month shown, committed. Throws DbError (rolled back).
MonthCloseOutcome FormalClose(SqlSession &db, qint64 storeroom, const QString &month);

// The storeroom's latest close date (any status), empty when it has no line.
QString LatestCloseDate(SqlSession &db, qint64 storeroom);
// The month's lines of the storeroom as the grid reads them (two parameters: month,
// storeroom).
QString MonthLinesStatement();

// The report a cell of the summary opens.
enum class DrillDown { None, Increase, DecreaseByDepartment, DecreaseSecondLevel };
// column: 2 本期增加, 3 本期减少 (others open nothing); code: the line's category code.
// The monthly report offers the second-level decrease for level-1 lines only, the
// summary for every code but "9".
DrillDown ChooseDrillDown(int column, const QString &code, bool everyCode);

// The period and place of a drill-down; storeroom 9999 stands for all storerooms.
struct DrillPeriod
{
    qint64 storeroom = 0;
    QString start; // 'YYYYMMDD'
    QString end;
};

// The increase detail of a line: the statement and its values. The code selects by
// the first characters of the material code ("9" all categories); byAudit dates the
// movements by audit; amounts written with decimals (2, 3 or 4) by the server. A total
// row " 合计：" (no quantity) comes first.
struct BoundStatement
{
    QString sql;
    QVariantList params;
};
BoundStatement IncreaseDetailStatement(const DrillPeriod &period, const QString &code, bool byAudit,
                                       int decimals);

// The name of the level-2 category that the column EJFLnn of the level-1 code stands
// for; empty when there is none.
QString GetSecondLevelClassName(SqlSession &db, const QString &fieldName, const QString &code);
// Titles and hides the columns of the second-level decrease grid as the print shows
// them: EJJSID and TJPX00 hidden, KSMC00 "领用科室", HJ0000 "合计", EJFLnn by category
// name (hidden without one), BH0000 "编号" only when showCode.
void TitleSecondLevelColumns(SqlSession &db, WzDataGrid &grid, const QString &code, bool showCode);
// The statement of a second-level run's rows (one parameter: the run id).
QString SecondLevelRowsStatement();

// The texts a print of these reports shows.
struct MonthPrintTexts
{
    QString hospital;
    QString storeroom;
    QString start; // 'YYYYMMDD'
    QString end;
    QString user;
    QString printDate; // "YYYY年MM月DD日"
    QString firstSignature = QStringLiteral("审批人：");
};

// The padded layouts of the increase detail (TfrmWZ_ZJMXDY), the decrease by department
// (TfrmWZ_JSMXDY) and the summary (TfrmWZ_ZJHZDY), filled; false with the reason when
// the layout cannot be read.
bool IncreaseDetailReport(SqlSession &db, const BoundStatement &rows, const MonthPrintTexts &texts,
                          BandedReport &report, QString *error);
bool DecreaseDetailReport(SqlSession &db, qint64 runId, const MonthPrintTexts &texts,
                          BandedReport &report, QString *error);
bool SummaryReport(SqlSession &db, qint64 runId, const MonthPrintTexts &texts, BandedReport &report,
                   QString *error);
// The decrease by department with the department codes ("库存物资减少明细表", paged
// "n of m").
bool EmbeddedDecreaseReport(SqlSession &db, qint64 runId, const MonthPrintTexts &texts,
                            BandedReport &report, QString *error);
// The second-level decrease (TfrmWZ_JSEJ_PRIV) built from the grid's visible columns.
bool SecondLevelReport(const WzDataGrid &grid, const MonthPrintTexts &texts,
                       const QString &category, BandedReport &report, QString *error);
