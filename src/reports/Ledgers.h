#pragma once

#include "components/GridColumn.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"
#include "documents/GridPrintTexts.h"
#include "documents/ReportRunner.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>

class BandedReport;
class SqlSession;
struct ReportDataset;

// The rules of the ledgers and the journal (明细账, 数量明细账, 总账, 流水账), apart from
// their windows: the routines they run, the statements they read, their columns, the
// datasets their ledger pages print and the texts of their grid prints.

// The dates of a range as 'YYYYMMDD', the earlier first.
struct LedgerDates
{
    QString start;
    QString end;
};
LedgerDates OrderedLedgerDates(const QDate &start, const QDate &end);

// The start of the detail ledger's range: 1 January of today's year, or today when
// vozo_returnkey.ini (at path) says "Y" under [WZMXZ] 时间间隔默认是否今日.
QDate ApplyDefaultDateFromIni(const QString &path, const QDate &today);

// The category filters of the ledgers: "全部" (empty value) first, then the first-level
// categories by code (values WZSXBH); the second level by id (values YJFLID) of the
// chosen code (every one for none).
QList<ComboEntry> LedgerCategoryEntries(SqlSession &db);
QList<ComboEntry> LedgerSecondLevelEntries(SqlSession &db, const QString &categoryCode);

// --- Detail ledger (库存物资明细账) ----------------------------------------------------------

// SP_WZ_WZMXZ0 (SP_WZ_WZMXZ0_JV for the site variant) of the item row in the storeroom
// for the range (swapped when reversed). Throws DbError.
ReportRun RunItemLedger(SqlSession &db, qint64 store, qint64 wzid, const QDate &start,
                        const QDate &end, bool variant = false);
// The run's rows as the grid shows them (VW_WZ_WZMXZ0_WZZY).
DocumentListQuery ItemLedgerRows(qint64 runId);
// The grid's columns: the twelve of the ledger, then (not in the variant) the line's.
QList<WzGridColumn> ItemLedgerColumns(bool variant);
// Whether a run of the detail ledger holds a movement row.
bool LedgerRunHasMovements(SqlSession &db, qint64 runId);
// The material list (a stock-on-hand run, batches merged) with its columns.
DocumentListQuery LedgerMaterialRows(qint64 runId);
QList<WzGridColumn> LedgerMaterialColumns(bool variant);
// SP_WZ_KCCX00 for the list: nine arguments with the status ("Y" or "N"), seven in the
// variant (empty status). Throws DbError.
ReportRun RunLedgerMaterials(SqlSession &db, qint64 store, const QString &prefix,
                             const QString &status);

// The rows of the ledger page (TfrmWZ_MXZDYN) of a run: month, day, document, summary,
// the opening of the row (QCSL00, QCJE00), receipts, issues and the balance, and
// NF0000, the year the page's year cell shows when the row opens a page: its own, or
// for a row without a date that of the next dated row (the last one's at the end).
// The year to date of each row rides along for the carried-forward line.
ReportDataset DetailLedgerDataset(SqlSession &db, qint64 runId);
// The carried-forward line ("承前页") after `printed` rows of the dataset: the receipts
// and issues of the year of the last printed row, from 1 January up to it, and that
// row's balance; the values in the dataset's field order.
QVariantList CarriedForwardLine(const ReportDataset &rows, int printed);

// The item row's heading of a ledger page.
struct LedgerHeading
{
    QString name, size, model, unit, upper, lower, category;
};
LedgerHeading ReadLedgerHeading(SqlSession &db, qint64 wzid);

// Fills a loaded ledger page layout (TfrmWZ_MXZDYN) with a run: rows, heading, the
// carried-forward line. Throws DbError.
void FillDetailLedgerReport(BandedReport &report, SqlSession &db, qint64 runId, qint64 wzid,
                            const QString &hospital, const QString &storeroom);

// --- Continuous printing (TfrmWZ_ZYLSDY) -------------------------------------------------

// The materials with lines in audited or corrected documents of the storeroom whose
// audit instant lies between start and end ('YYYYMMDD hh:mm:ss'), of the codes like
// the pattern: ROWNUM, WZDMBM, WZMC00, WZGG00, WZID00, by code.
DocumentListQuery ContinuousPrintItems(qint64 store, const QString &start, const QString &end,
                                       const QString &pattern);
// The ids of an id text, each followed by "*": "12*7*" -> 12, 7.
QStringList SplitItemIds(const QString &ids);

// --- Quantity ledger (库存物资数量明细账) ---------------------------------------------------

// The list: one row per item row of the storeroom with stock batches, of the codes like
// the pattern and the status ("Y"/"N"), summed over its batches.
DocumentListQuery QuantityLedgerMaterials(qint64 store, const QString &pattern,
                                          const QString &status);
QList<WzGridColumn> QuantityLedgerMaterialColumns();
// The ledger: the opening line ("期初数"), the movements of the range in ledger order
// with the balance after each, the total line ("合计": the period's receipts and issues
// and the closing balance).
DocumentListQuery QuantityLedgerRows(qint64 store, qint64 wzid, const LedgerDates &dates);
QList<WzGridColumn> QuantityLedgerColumns(const QString &amountFormat);
// The ledger page (TFrmWZ_SLZDY): the same rows in the same order, without the total,
// with the opening quantity of each line; the year cell shows the start's year.
void FillQuantityLedgerReport(BandedReport &report, SqlSession &db, qint64 store, qint64 wzid,
                              const LedgerDates &dates, const QString &hospital,
                              const QString &storeroom);
// Whether the item row has a movement in the range.
bool HasLedgerMovements(SqlSession &db, qint64 store, qint64 wzid, const LedgerDates &dates);

// --- Per-batch quantity ledger (the site variant of 库存物资数量明细账) ------------------------

// A stock batch as its lines carry it: batch number, issue price (empty: none) and
// 规格 (model); texts compare trimmed, empty matching empty.
struct LedgerBatch
{
    QString batchNo;
    QString price;
    QString size;
};
// The list: one row per stock batch of the storeroom, of the codes like the pattern,
// whatever the status, by item row.
DocumentListQuery QuantityLedgerBatches(qint64 store, const QString &pattern);
QList<WzGridColumn> QuantityLedgerBatchColumns();
// The batch's ledger: the opening line ("期初数", the batch's receipts less issues before
// the start) and its movements of the range in ledger order with the batch's balance
// after each; quantities only. Over all batches of an item row these are the quantity
// ledger's movements, and the balances add up to its balances.
DocumentListQuery BatchLedgerRows(qint64 store, qint64 wzid, const LedgerBatch &batch,
                                  const LedgerDates &dates);
QList<WzGridColumn> BatchLedgerColumns();
// The ledger page (TFrmWZ_SLZDY_JV): the same rows.
void FillBatchLedgerReport(BandedReport &report, SqlSession &db, qint64 store, qint64 wzid,
                           const LedgerBatch &batch, const LedgerDates &dates,
                           const QString &hospital, const QString &storeroom);
bool HasBatchMovements(SqlSession &db, qint64 store, qint64 wzid, const LedgerBatch &batch,
                       const LedgerDates &dates);

// --- General ledger (库存物资总账) ----------------------------------------------------------

// SP_WZ_WZZZ00. Throws DbError.
ReportRun RunGeneralLedger(SqlSession &db, qint64 store, const QString &year,
                           const QString &month, const QString &prefix);
DocumentListQuery GeneralLedgerRows(qint64 runId);
QList<WzGridColumn> GeneralLedgerColumns(const QString &amountFormat);
// The month text after an arrow click: 01 to 12, two digits.
QString StepMonth(const QString &month, int step);
void FillGeneralLedgerReport(BandedReport &report, SqlSession &db, qint64 runId,
                             const QString &hospital, const QString &storeroom,
                             const QString &categoryLine);

// --- Journal (库存物资流水帐) ---------------------------------------------------------------

// The journal's filters: "全部" ("%") first, then the first-level categories (values
// WZSXBH), the second level of a code by id (values YJFLBH).
QList<ComboEntry> JournalCategoryEntries(SqlSession &db);
QList<ComboEntry> JournalSecondLevelEntries(SqlSession &db, const QString &categoryCode);
// The code the journal looks for: the second level unless "%", else the category unless
// "%", else empty (all).
QString JournalCode(const QString &category, const QString &secondLevel);
// The storeroom's posted lines of the range whose code begins with the code (empty:
// all), by date, document and line; type '21' names its receiver after the summary.
DocumentListQuery JournalRows(qint64 store, const LedgerDates &dates, const QString &code);
QList<WzGridColumn> JournalColumns(const QString &amountFormat);

// The texts of the grid prints (打印(&T)).
GridPrintTexts ItemLedgerPrintTexts(const QString &hospital, const QString &user,
                                    const QString &name, const QString &size,
                                    const QString &model, const QDate &start, const QDate &end,
                                    const QDate &today);
