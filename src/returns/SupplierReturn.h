#pragma once

#include "components/QueryOption.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"
#include "returns/ReturnStore.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class SqlSession;
class TfrmDB;

// Supplier returns (退货单): goods of the storeroom's own batches going back to their
// supplier, stored as a stock-in of the type named '退货入库' with negative quantities
// and amounts, the supplier as sender. They are entered like a return to stock in
// packages and posted by the stock-in confirmation (SP_WZ_RKDTJ0), which takes each
// line from the batch of its item row, batch number, purchase price and free fields.

// What the supplier return reads besides the return windows' settings.
struct SupplierReturnSettings
{
    ReturnSettings base;
    bool showInvoice = true; // entry 0 of StockInColumnFlags: FPH000
    bool showInvoiceArrival = false; // entry 10: FPDWQK
    QString vendorReturnTemplate = QStringLiteral("N"); // entry 8 of CustomFormatFlags
    QString stockInTemplate = QStringLiteral("N"); // entry 1
    bool autoAudit = false; // entry 1 of AutoAuditFlags is "Y"
    std::array<QString, 4> extFieldFromMaterial {QStringLiteral("N"), QStringLiteral("N"),
                                                 QStringLiteral("N"), QStringLiteral("N")};

    static SupplierReturnSettings current();
};

// The code of the valid in-type named '退货入库'; empty when there is none.
QString SupplierReturnTypeCode(SqlSession &db);
// The buyers (YGXZ00 holding "6"), the returners offered.
QList<ReturnChoice> SupplierReturnBuyers(SqlSession &db);
// The one staff row of a number, as a document shown brings back its returner.
QList<ReturnChoice> StaffOf(SqlSession &db, const QString &staffId);

// The entered supplier return of the storeroom, while it is one.
std::optional<ReturnHeader> LoadSupplierReturnHeader(SqlSession &db, const QString &docId,
                                                     qint64 store, const QString &type);
// The storeroom's entered supplier returns, oldest first.
QList<qint64> OpenSupplierReturns(SqlSession &db, qint64 store, const QString &type);
// Deletes an entered supplier return of the storeroom; false when it is no longer one.
bool DeleteSupplierReturn(SqlSession &db, qint64 docId, qint64 store, const QString &type);

TQueryOption SupplierLookupOption();
// The storeroom's batches holding stock (VW_WZ_CKKCCX), the free fields in use shown
// under their captions.
TQueryOption SupplierReturnBatchLookupOption(const ReturnSettings &s);
// A picked batch into the line (FillLineFromLookup): names, units, batch, prices of the
// batch and the retail price from its issue price and markup.
void FillSupplierReturnLine(ReturnLine &line, const LookupRow &row,
                            const SupplierReturnSettings &s);

// The checks before a save, in order; nothing when the document may be saved.
// batchStock gives the stock of the batch a line goes back from (0 without one); the
// lines of one batch together may not take more than it holds.
std::optional<ReturnLineProblem>
ValidateSupplierReturnLines(const std::vector<ReturnLine> &lines, const ReturnSettings &s,
                            const std::function<QString(const ReturnLine &)> &batchStock);
// The stock of the storeroom's batch a supplier return line goes back from, found as the
// posting finds it; "0" without one.
QString SupplierReturnBatchStock(SqlSession &db, qint64 store, const ReturnLine &line);

// The stored values of a supplier return line: quantity and amount negative, prices
// absolute, the unit prices those of the picked batch.
StoredReturnLine StoreSupplierReturnLine(const ReturnLine &line, const QString &unitsPerPackage);

// A stored line as the window shows and edits it: quantities and amount without their
// sign, as they were entered.
void SupplierReturnLineAsEntered(ReturnLine &line);

// The print after the inline confirmation.
enum class SupplierReturnPrint { VendorReturnNote, StockInTemplate, StockInNote };
SupplierReturnPrint SupplierReturnPrintRoute(const SupplierReturnSettings &s);
void RunSupplierReturnPrint(qint64 docId, SupplierReturnPrint route);

// What follows the save of a new supplier return, each step after its own question:
// the stock-in confirmation ('2' and the posting in one transaction), the print and the
// audit. chosenDate ('YYYYMMDD') is the return date of site variant "3".
void RunSupplierReturnAfterSave(TfrmDB &dm, qint64 docId, const SupplierReturnSettings &s,
                                const QString &chosenDate);

QString NoSupplierReturnTypeMessage();
