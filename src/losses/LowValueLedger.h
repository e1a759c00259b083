#pragma once

#include "components/QueryOption.h"
#include "documents/DocumentLists.h"
#include "documents/GridPrintTexts.h"
#include "documents/MaterialPick.h"
#include "documents/ReportRunner.h"
#include "printing/BandedReport.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

class SqlSession;

// The low-value distribution ledger of one material (低值易耗分布帐): how much of it each
// department gained, gave up and held, period by period (SP_WZ_DHPMFB).

inline constexpr char16_t kLedgerLayout[] = u"TFrmWZ_FBZDY";

QString LedgerCaption();
QString LedgerTitle();
QString LedgerPrintFailedMessage();

// The material the ledger is about, as its labels and the print's head show it; chosen
// in the low-value material lookup (MaterialPickLookupOption(true)).
using LedgerMaterial = PickedMaterial;
// An item row as the print's head reads it (empty fields when there is none). Throws
// DbError.
LedgerMaterial ReadLedgerMaterial(SqlSession &db, qint64 wzid);

// What a run of the ledger came back with.
using LedgerRun = ReportRun;
// The display kind: "1" by day, "2" by month, "3" by year.
// Runs SP_WZ_DHPMFB for the item row and the dates (swapped when the end lies before the
// start) through the report runner, which commits the run's rows for the grid and the
// print to read later. Throws DbError.
LedgerRun RunDistributionLedger(SqlSession &db, qint64 wzid, const QDate &start, const QDate &end,
                                const QString &kind);
// The rows of a run in order: department, period, increase, decrease, balance, a
// quantity of 0 read as an empty text.
DocumentListQuery LedgerRows(qint64 runId);

// The grid print's texts (打印(&T)).
GridPrintTexts LedgerGridPrintTexts(const LedgerMaterial &material, const QString &userName,
                                    const QDate &today);

// The print form filled for a run: the rows as "Query1", padded so that the last page is
// ruled to its end, the material as "Query2", the hospital in "QRLabYY". Throws
// DbError.
void FillLedgerReport(BandedReport &report, SqlSession &db, qint64 runId, qint64 wzid,
                      const QString &hospitalName);
