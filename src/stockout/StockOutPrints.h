#pragma once

#include <QString>
#include <QtGlobal>

struct OutDocumentSettings;

// The document prints of the stock-out windows: which of the printing library's entry
// points (printing/DocumentPrints.h) a document goes to, and the call.

// A document print: the routine and how it is called.
struct StockOutPrintCall
{
    enum class Routine {
        StockOutNote,
        CorrectionNote,
        StockOutByTemplate,
        StockOutNoteFr3,
        VendorReturnNote,
        StoreReturnNote,
    };
    Routine routine = Routine::StockOutNote;
    QString mode; // StockOutByTemplate, StoreReturnNote: "0" preview, "1" print

    bool operator==(const StockOutPrintCall &) const = default;
};

// The print after a confirmation, by the type's name: a supplier return ("退货") with
// its print template set goes to the supplier return note; otherwise the stock-out
// print template when one is set (mode "0", or after a save by WZ_QMTDYDY: "0" when it
// is "Y", else "1"), the report template when WZ_RCKDAEJFLDY is "Y", else the note.
StockOutPrintCall PrintAfterConfirm(const QString &typeName, const OutDocumentSettings &settings,
                                    bool afterSave);
// The query window's print of a document by its status and type: a corrected one as
// correction note (or report template), returns to stock and supplier returns their
// own way, the rest as after a confirmation.
StockOutPrintCall PrintFromQuery(const QString &status, const QString &typeName,
                                 const OutDocumentSettings &settings);
// The print after a void (site "8"): the print template when set, else the note.
StockOutPrintCall PrintAfterVoid(const OutDocumentSettings &settings);
// Runs the call for a document.
void RunStockOutPrint(qint64 docId, const StockOutPrintCall &call);
