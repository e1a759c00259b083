#pragma once

#include "reports/Ledgers.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class BandedReport;

// The ledger pages as the ledger windows print them: the layout loaded from its file and
// filled, then shown in the preview or handed to a printer. Any failure on the way shows
// "打印出现故障!请稍后重试!" titled "警告" with the error icon, and the window goes on.

// Where a continuous print sends each ledger: the printer, unless a test says otherwise.
using LedgerPrintSink = std::function<void(const BandedReport &)>;
LedgerPrintSink PrinterSink();

void ShowLedgerPrintFault();
// The layout's file loaded into the report; a std::runtime_error with the reason when it
// cannot be.
void LoadReportLayout(BandedReport &report, const QString &layout);

// Whether a detail ledger prints on the variant's page: always in the variant window,
// otherwise where the site works with it (WZ_YYGXH "9").
bool VariantLedgerPage(bool variantWindow);

// The detail ledger page (TfrmWZ_MXZDYN, TfrmWZ_MXZDYN_JV for the site variant) of a run
// of SP_WZ_WZMXZ0 for the item row.
void PreviewDetailLedger(qint64 runId, qint64 wzid, bool variant = false);
// The same to the sink; false after a failure (already shown).
bool PrintDetailLedger(qint64 runId, qint64 wzid, const LedgerPrintSink &sink,
                       bool variant = false);

// The quantity ledger page (TFrmWZ_SLZDY) of the item row in the login storeroom.
void PreviewQuantityLedger(qint64 wzid, const LedgerDates &dates);
bool PrintQuantityLedger(qint64 wzid, const LedgerDates &dates, const LedgerPrintSink &sink);

// The ledger page of one batch (TFrmWZ_SLZDY_JV) of the item row in the login storeroom.
void PreviewBatchLedger(qint64 wzid, const LedgerBatch &batch, const LedgerDates &dates);
bool PrintBatchLedger(qint64 wzid, const LedgerBatch &batch, const LedgerDates &dates,
                      const LedgerPrintSink &sink);

// The general ledger page (TfrmWZ_WZZZDY) of a run of SP_WZ_WZZZ00.
void PreviewGeneralLedger(qint64 runId, const QString &categoryLine);
