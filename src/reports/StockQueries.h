#pragma once

#include "components/GridColumn.h"
#include "components/QueryOption.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"
#include "documents/GridPrintTexts.h"
#include "documents/ReportRunner.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QtGlobal>

class SqlSession;
struct WzParameters;

// The rules of the stock queries (stock on hand, stock at a past time, shortage and
// expiry lists), apart from their windows: the routines they run, the statements they
// read, their columns and print texts.

// The amount format that WZ_SYDJJEBLSWXS gives ("0.0000", "0.000" or "0.00").
QString StockAmountFormat(const WzParameters &params);

// --- Category filters ---------------------------------------------------------------

// The first-level categories (names and codes), then "<全部>" (empty value).
QList<ComboEntry> StockCategoryEntries(SqlSession &db);
// "<全部>" (empty value), then, for a chosen first-level code, its second-level
// categories by id (names, values YJFLID); "<全部>" alone for none.
QList<ComboEntry> StockSecondLevelEntries(SqlSession &db, const QString &categoryCode);
// The code prefix the filters make: the first-level code, replaced by the code of the
// chosen second-level category (by id), then "%"; "%" alone when nothing is chosen.
// Throws DbError.
QString StockCodePrefix(SqlSession &db, const QString &categoryCode, const QString &secondLevelId);

// --- Stock on hand (物资库存查询) --------------------------------------------------------

// The choices of one refresh.
struct StockOnHandChoice
{
    qint64 deptId = 0;
    QString prefix = QStringLiteral("%");
    QString manufacturer = QStringLiteral("%"); // CJID00, or "%" for any
    QString supplier = QStringLiteral("%"); // GHDWID, or "%" for any
    bool splitBatches = true; // 是否区分批号
    // WZ_SFQYWZJY is not "N": SP_WZ_KCCXJY with the stock lent out, no batch flag.
    bool withLoans = false;
};
// Runs SP_WZ_KCCXJY or SP_WZ_KCCX00 (five inputs, the batch flag last) through the
// report runner. Throws DbError.
ReportRun RunStockOnHand(SqlSession &db, const StockOnHandChoice &choice);
// The run's rows from VW_WZ_WZKCCX in TJPX00 order, then by code while the code column
// is shown.
DocumentListQuery StockOnHandRows(qint64 runId, bool codeShown);
// A combo's value as the routine takes it: "%" for the first entry ("<全部>") or no
// choice, else the value.
QString ComboIdOrAny(int index, const QString &value);

// The grid's design columns: WZ_YYGXH "9" shows size and model joined, else apart;
// the retail price only when WZ_SFXSLSJ is "Y"; the total stock only with the loans;
// the free fields titled by ExtFieldCaptions; sums under the amounts unless withFooter
// is false (WZ_KCCXSFXSXJ "Y").
QList<WzGridColumn> StockOnHandColumns(const WzParameters &params, bool withLoans,
                                       bool withFooter);

// The entries of the supplier and manufacturer combos: "<全部>" ("-1"), then the rows of
// VW_WZ_KCGHDW (VW_BM_WZSCCJ) by id, only those of the department or of none when
// deptOnly (WZ_WZSCCJGHDWSFBMXZ "Y").
QList<ComboEntry> StockSupplierEntries(SqlSession &db, bool deptOnly, qint64 deptId);
QList<ComboEntry> StockManufacturerEntries(SqlSession &db, bool deptOnly, qint64 deptId);
// The lookups lying over those combos, limited to the department's rows or those of
// none; the id is their last (hidden) column.
TQueryOption StockSupplierLookupOption(qint64 deptId);
TQueryOption StockManufacturerLookupOption(qint64 deptId);

// The print title after the hospital's name: "库存物资库存信息", or, under WZ_YYGXH "2",
// the category's text + "库存表".
QString StockPrintTitle(const QString &siteVariant, const QString &categoryText);
// 打印(&T): the title, "库存日期:" and today's date, the signature line.
GridPrintTexts StockGridPrintTexts(const QString &hospital, const QString &siteVariant,
                                   const QString &categoryText, const QString &userName,
                                   const QDate &today);

// --- Stock at a past time (过往库存查询) -------------------------------------------------

// Runs SP_WZ_GWKCCX1 for the storeroom, the prefix and the instant. Throws DbError.
ReportRun RunPastStock(SqlSession &db, qint64 deptId, const QString &prefix, const QDate &date,
                       const QTime &time);
DocumentListQuery PastStockRows(qint64 runId);
QList<WzGridColumn> PastStockColumns(const WzParameters &params);

// --- Shortage warning (物资库缺预警) ----------------------------------------------------

// "<全部>" (empty value), then the first-level classes under the category code (names,
// values YJFLBH), by id; only those of the department or of none when deptOnly
// (WZ_WZLBSCQYBMXZ "Y"). "<全部>" alone for no category.
QList<ComboEntry> ShortageClassEntries(SqlSession &db, const QString &categoryCode, bool deptOnly,
                                       qint64 deptId);
// The materials of the storeroom under their lower limit or without stock, of the
// category (name, empty for all) and class (code, empty for all).
DocumentListQuery ShortageRows(qint64 deptId, const QString &categoryName, const QString &classCode);
QList<WzGridColumn> ShortageColumns(const WzParameters &params);

// --- Expiry query (消耗品有效期管理) -----------------------------------------------------

enum class ExpiryBound { Start, End, Both };
// The batches of the storeroom with stock, of the category (name, empty for all),
// expiring from the start date on, up to the end date, or between both.
DocumentListQuery ExpiryRows(qint64 deptId, const QString &categoryName, ExpiryBound bound,
                             const QDate &start, const QDate &end);
QList<WzGridColumn> ExpiryColumns(const WzParameters &params);
