#pragma once

#include "printing/DocumentPrintSettings.h"

#include <QString>
#include <QtGlobal>

// Which document print a stock-in goes to from each window, and the call itself.

struct StockInPrintCall
{
    enum class Routine {
        None,
        Note,           // PrintStockInNote(id, reversal)
        Template,       // PrintStockInByTemplate(id, mode)
        LayoutFile,     // PrintStockInNoteFr3(id, 0, 1)
        VendorReturn,   // PrintVendorReturnNote(id, "0", 1)
        StoreReturn,    // PrintStoreReturnNote(id, "0")
    };
    Routine routine = Routine::None;
    QString mode;     // Template: "0" preview, "1" print at once
    int reversal = 0; // Note

    bool operator==(const StockInPrintCall &) const = default;
};

// After a confirmation: a supplier return ("退货入库") with its template set goes to the
// supplier return note; otherwise the stock-in template when one is set (mode as given),
// the layout file when WZ_RCKDAEJFLDY is "Y", else the note.
StockInPrintCall StockInPrintAfterConfirm(const QString &typeName, const DocumentPrintSettings &s,
                                          const QString &templateMode = QStringLiteral("0"));
// The query window's print of a line's document by its status and type: a corrected one
// as the reversal note (or its layout file), returns to stock through their template,
// the rest as after a confirmation.
StockInPrintCall StockInPrintFromQuery(const QString &status, const QString &typeName,
                                       const DocumentPrintSettings &s);
// After a void at site variant "9": the template when one is set, else the note.
StockInPrintCall StockInPrintAfterVoid(const DocumentPrintSettings &s);

void RunStockInPrint(qint64 docId, const StockInPrintCall &call);

// The questions of the print offers.
QString StockInPrintQuestionAfterConfirm();
QString StockInPrintQuestionAfterAudit();
QString StockInPrintQuestionAfterVoid();
