/*
 * Brings the ledger pages to the preview or to a sink such as the printer. An entry point picks a
 * layout name and the filling function for its ledger, and runLayout loads, fills and hands on the
 * report. An exception in one of these steps ends there: it is logged, the user is told, and false
 * is returned. The preview of a detail, quantity or batch ledger is its print function with
 * preview as the sink.
 */
#include "reports/LedgerPrinting.h"

#include "common/db/DbError.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/db/UnitDB.h"
#include "printing/BandedLayout.h"
#include "printing/BandedReport.h"

#include <QtGlobal>

#include <stdexcept>

using namespace Qt::StringLiterals;

void LoadReportLayout(BandedReport &report, const QString &layout)
{
    QString error;
    // Turned into an exception so that the handler in runLayout deals with a missing layout as
    // with a failed query.
    if (!report.load(LayoutFilePath(layout), &error))
        throw std::runtime_error(error.toStdString());
}

namespace {

// Loads the layout, lets fill put the data in and hands the report on; false after a
// failure, which the user has been told of.
bool runLayout(const QString &layout, const std::function<void(BandedReport &)> &fill,
               const std::function<void(const BandedReport &)> &out)
{
    try {
        // The report lives for this one call, so a sink must be done with it when it returns.
        BandedReport report;
        LoadReportLayout(report, layout);
        fill(report);
        out(report);
        return true;
    } catch (const std::exception &e) {
        qWarning("ledger print: %s", e.what());
        ShowLedgerPrintFault();
        return false;
    }
}

void preview(const BandedReport &report)
{
    report.preview();
}

} // namespace

LedgerPrintSink PrinterSink()
{
    return [](const BandedReport &report) { report.print(); };
}

void ShowLedgerPrintFault()
{
    presenter().messageBox(u"警告"_s, u"打印出现故障!请稍后重试!"_s, Presenter::Icon::Error);
}

bool VariantLedgerPage(bool variantWindow)
{
    return variantWindow || wzParams().WZ_YYGXH.trimmed() == u"9"_s;
}

void PreviewDetailLedger(qint64 runId, qint64 wzid, bool variant)
{
    PrintDetailLedger(runId, wzid, preview, variant);
}

bool PrintDetailLedger(qint64 runId, qint64 wzid, const LedgerPrintSink &sink, bool variant)
{
    return runLayout(
        variant ? u"TfrmWZ_MXZDYN_JV"_s : u"TfrmWZ_MXZDYN"_s,
        [&](BandedReport &r) {
            // The lines come from runId and the heading from wzid; nothing here compares them, so
            // the caller must pass the item the run was made for.
            FillDetailLedgerReport(r, hisDb(), runId, wzid, session().HospitalName, session().DeptName);
        },
        sink);
}

void PreviewQuantityLedger(qint64 wzid, const LedgerDates &dates)
{
    PrintQuantityLedger(wzid, dates, preview);
}

bool PrintQuantityLedger(qint64 wzid, const LedgerDates &dates, const LedgerPrintSink &sink)
{
    // No run is needed beforehand: the filling function queries the movements itself, for the
    // login storeroom.
    return runLayout(
        u"TFrmWZ_SLZDY"_s,
        [&](BandedReport &r) {
            FillQuantityLedgerReport(r, hisDb(), session().DeptId, wzid, dates,
                                     session().HospitalName, session().DeptName);
        },
        sink);
}

void PreviewBatchLedger(qint64 wzid, const LedgerBatch &batch, const LedgerDates &dates)
{
    PrintBatchLedger(wzid, batch, dates, preview);
}

bool PrintBatchLedger(qint64 wzid, const LedgerBatch &batch, const LedgerDates &dates,
                      const LedgerPrintSink &sink)
{
    return runLayout(
        u"TFrmWZ_SLZDY_JV"_s,
        [&](BandedReport &r) {
            FillBatchLedgerReport(r, hisDb(), session().DeptId, wzid, batch, dates,
                                  session().HospitalName, session().DeptName);
        },
        sink);
}

void PreviewGeneralLedger(qint64 runId, const QString &categoryLine)
{
    // The result can be dropped, as a failure has already been shown.
    runLayout(
        u"TfrmWZ_WZZZDY"_s,
        [&](BandedReport &r) {
            FillGeneralLedgerReport(r, hisDb(), runId, session().HospitalName, session().DeptName,
                                    categoryLine);
        },
        preview);
}
