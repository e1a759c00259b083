#pragma once

#include "components/GridColumn.h"
#include "components/QueryOption.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"
#include "documents/GridPrintTexts.h"
#include "documents/MaterialPick.h"
#include "documents/ReportRunner.h"
#include "printing/BandedReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

class SqlSession;

// The rules of the requisition reports and the low-value ledgers by department, apart
// from their windows: the routines they run, the rows they read, their columns, prints
// and print texts.

inline constexpr char16_t kRequisitionDetailLayout[] = u"TfrmWZ_LYMXDY";
inline constexpr char16_t kRequisitionSummaryLayout[] = u"TfrmWZ_LYHZDY";
inline constexpr char16_t kRequisitionReportLayout[] = u"TfrmWZ_LYMXDYBB";
inline constexpr char16_t kItemDistributionLayout[] = u"TfrmWZ_LYFBDY";
inline constexpr char16_t kDepartmentItemLedgerLayout[] = u"TfrmWZ_KSMXZDY";
inline constexpr char16_t kDepartmentDistributionLayout[] = u"TFrmWZ_KSFBDY";
inline constexpr char16_t kAssetCardLayout[] = u"TfrmWZ_WZKPDY";

// "打印出现故障!请稍后重试!", shown under "警告" when a print fails.
QString RequisitionPrintFailedMessage();
// A price or amount of the page-filled prints: "%10.4f", "%9.3f" or "%8.2f" as
// WZ_SYDJJEBLSWXS is "4", "3" or anything else; blank for an empty value.
QString PageFilledAmountText(const QString &value, const QString &WZ_SYDJJEBLSWXS);
// Dates of a run: 'YYYYMMDD', swapped when the end lies before the start.
QPair<QString, QString> AscendingDates(const QDate &start, const QDate &end);

// --- Lookups ------------------------------------------------------------------------

// The department lookup over vw_wz_bmbm00: name (value 0), code, initials, BMBH00 (4).
TQueryOption RequisitionDepartmentLookupOption();
// The department lookup of the low-value ledgers over BM_BMBM00, the same fields.
TQueryOption LedgerDepartmentLookupOption(const QString &tableName);

// --- 科室领用明细表 (SP_WZ_KSLYMX) --------------------------------------------------------

// Runs SP_WZ_KSLYMX: the department id as text or "%" for the whole hospital, the
// storeroom, the dates ascending. Throws DbError.
ReportRun RunRequisitionDetail(SqlSession &db, const QString &department, qint64 storeId,
                               const QDate &start, const QDate &end);
// The run's rows in TJPX00 order; only the "小计:" rows with subtotalsOnly.
DocumentListQuery RequisitionDetailRows(qint64 runId, bool subtotalsOnly);
QList<WzGridColumn> RequisitionDetailColumns(const QString &amountFormat);
// The labels of the detail and summary prints.
struct RequisitionPrintLabels
{
    QDate start; // as picked
    QDate end;
    QString department; // the picked department's name, or "全院"
    QString hospitalName;
    QString userName;
    QDate printDate; // the server's
};
// The detail (or summary) print filled for a run: its rows as "Query1" with prices and
// amounts formatted. Throws DbError.
void FillRequisitionDetailPrint(BandedReport &report, SqlSession &db, qint64 runId,
                                bool subtotalsOnly, const RequisitionPrintLabels &labels,
                                const QString &WZ_SYDJJEBLSWXS);
// The grid print's texts of 科室领用明细表 and 科室领用明细报表 ("全院科室" for an empty
// department with allNamed).
GridPrintTexts RequisitionGridPrintTexts(const QString &department, const QDate &start,
                                         const QDate &end, const QString &userName,
                                         const QDate &today);

// --- The card (VW_WZ_WZKP00) ---------------------------------------------------------

struct AssetCardChoice
{
    QString usage; // 使用方向
    QString keeper; // 保管
    QString place; // 存放地点
};
// The card of the issue line (item row, document id): the view's first row, empty boxes
// when it has none. Throws DbError.
void FillAssetCard(BandedReport &report, SqlSession &db, qint64 wzid, qint64 rckid,
                   const QString &hospitalName, const AssetCardChoice &choice);
// The keepers: staff whose YGXZ00 holds "6" (names, values YGBH00).
QList<ComboEntry> AssetCardKeepers(SqlSession &db);

// --- 科室领用明细报表 (vw_wz_kslymx_BB) -----------------------------------------------------

struct RequisitionReportFilter
{
    QString start; // 'YYYYMMDD'
    QString end;
    QString prefix = QStringLiteral("%"); // category code prefix, ending with "%"
    QString department = QStringLiteral("%"); // BMBH00, or "%" for every department
    qint64 storeId = 0;
};
// The statement of the report: the detail rows by date; withTotals adds after each
// department's rows its "合计：" row and, last, one "总计：" row. The subtotalled union
// is wrapped so that a grid's sort order replaces only the outer ORDER BY.
DocumentListQuery RequisitionReportStatement(const RequisitionReportFilter &filter,
                                             bool withTotals);
QList<WzGridColumn> RequisitionReportColumns(const QString &amountFormat);
// The print of the statement's rows ("Query1", prices and amounts formatted).
void FillRequisitionReportPrint(BandedReport &report, SqlSession &db,
                                const DocumentListQuery &statement,
                                const RequisitionPrintLabels &labels,
                                const QString &WZ_SYDJJEBLSWXS);
// The category code prefix: the first-level code, or the second-level category's
// YJFLBH when one with a value is chosen, then "%". Throws DbError.
QString RequisitionCategoryPrefix(SqlSession &db, const QString &firstLevel,
                                  const QString &secondLevelId);

// --- 领用分布表（单品种） (SP_WZ_LYFBB) ----------------------------------------------------

ReportRun RunItemDistribution(SqlSession &db, qint64 wzid, const QDate &start, const QDate &end);
DocumentListQuery ItemDistributionRows(qint64 runId);
QList<WzGridColumn> ItemDistributionColumns(const QString &amountFormat);
// The print: the rows as "Query1" (prices and amounts formatted), the item as "Query2".
void FillItemDistributionPrint(BandedReport &report, SqlSession &db, qint64 runId, qint64 wzid,
                               const RequisitionPrintLabels &labels,
                               const QString &WZ_SYDJJEBLSWXS);
GridPrintTexts ItemGridPrintTexts(const QString &title, const QString &department,
                                  const PickedMaterial &item, const QString &userName,
                                  const QDate &today);

// --- 低值易耗品科室明细帐 (SP_WZ_KSFBZ0) and 低值易耗分布帐（按科室） (SP_WZ_DHKSFB) ---------

ReportRun RunDepartmentItemLedger(SqlSession &db, qint64 department, qint64 wzid,
                                  const QDate &start, const QDate &end);
DocumentListQuery DepartmentItemLedgerRows(qint64 runId);
QList<WzGridColumn> DepartmentItemLedgerColumns();
void FillDepartmentItemLedgerPrint(BandedReport &report, SqlSession &db, qint64 runId,
                                   qint64 wzid, const RequisitionPrintLabels &labels);

// The display kind: "1" by day, "2" by month, "3" by year.
ReportRun RunDepartmentDistribution(SqlSession &db, const QString &department,
                                    const QDate &start, const QDate &end, const QString &kind);
// Name, period, increase, decrease, balance; a zero quantity read as an empty text.
DocumentListQuery DepartmentDistributionRows(qint64 runId);
QList<WzGridColumn> DepartmentDistributionColumns();
void FillDepartmentDistributionPrint(BandedReport &report, SqlSession &db, qint64 runId,
                                     const QString &hospitalName, const QString &department);
