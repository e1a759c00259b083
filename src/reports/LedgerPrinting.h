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

// The detail ledger page (TfrmWZ_MXZDYN) of a run of SP_WZ_WZMXZ0 for the item row.
void PreviewDetailLedger(qint64 runId, qint64 wzid);
// The same to the sink; false after a failure (already shown).
bool PrintDetailLedger(qint64 runId, qint64 wzid, const LedgerPrintSink &sink);

// The quantity ledger page (TFrmWZ_SLZDY) of the item row in the login storeroom.
void PreviewQuantityLedger(qint64 wzid, const LedgerDates &dates);
bool PrintQuantityLedger(qint64 wzid, const LedgerDates &dates, const LedgerPrintSink &sink);

// The general ledger page (TfrmWZ_WZZZDY) of a run of SP_WZ_WZZZ00.
void PreviewGeneralLedger(qint64 runId, const QString &categoryLine);
