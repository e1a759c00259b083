#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
struct StockOutSettings;

// The document prints of the stock-out windows: which print routine a document goes to
// and the calls themselves.
//
// The routines belong to the printing library. The document prints it does not provide
// yet do nothing here: the windows still ask their print questions and pass the
// answers on, so that nothing but the routine itself is missing. PrintGrid is the
// grid-print window's.
namespace StockOutPrintRoutines {
// The hand-drawn note: kind 0 stock-out note, 1 correction note.
void PrintStockOutNote(const QString &docId, int kind);
// The print template of the stock-out entry; mode "0" preview, "1" print.
void PrintStockOutByTemplate(const QString &docId, const QString &mode);
// The report template "库存物资出库单": type 1 preview, 2 the layout file for editing.
void PrintStockOutNoteFr3(const QString &docId, int type);
// The supplier return note "库存物资退货单": type 1 preview, 2 the layout file.
void PrintVendorReturnNote(const QString &docId, const QString &flag, int type);
// The return-to-stock print template; mode "0" preview.
void PrintStoreReturnNote(const QString &docId, const QString &mode);
// The return approval "退货审批单": mode 1 preview, any other prints at once.
void PrintReturnApprovalFr3(const QString &docId, int mode);
// A grid with title, subtitle and footer.
void PrintGrid(QWidget *grid, const QString &title, const QString &subtitle,
               const QString &footer);
} // namespace StockOutPrintRoutines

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
StockOutPrintCall PrintAfterConfirm(const QString &typeName, const StockOutSettings &settings,
                                    bool afterSave);
// The query window's print of a document by its status and type: a corrected one as
// correction note (or report template), returns to stock and supplier returns their
// own way, the rest as after a confirmation.
StockOutPrintCall PrintFromQuery(const QString &status, const QString &typeName,
                                 const StockOutSettings &settings);
// The print after a void (site "8"): the print template when set, else the note.
StockOutPrintCall PrintAfterVoid(const StockOutSettings &settings);
// Runs the call for a document.
void RunStockOutPrint(qint64 docId, const StockOutPrintCall &call);
