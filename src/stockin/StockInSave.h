#pragma once

#include "documents/DocumentSaveResult.h"
#include "stockin/StockInLine.h"
#include "stockin/StockInSettings.h"
#include "stockin/StockInValidation.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class SqlSession;
class TfrmDB;

// The edit state of the stock-in window.
enum class StockInEditState { Browse = 0, Add = 1, Modify = 2 };

// What the window holds when 保存 is pressed.
struct StockInDocumentInput
{
    StockInEditState state = StockInEditState::Add;
    QString docId; // modify: the document shown when modify state began
    QString docNumber; // modify: its number
    QString typeCode; // RCKLX0 of the selected type
    QString typeName; // its name; "退货入库" stores quantities and amounts negative
    QString buyerId; // CGYGBH
    bool buyersExist = true;
    QString supplierText; // the supplier box as typed
    QString supplierId; // the supplier picked, or the document's own
    bool supplierPicked = false; // a supplier row was picked since add or modify began
    QDate stockInDate; // the chosen stock-in date (site variant "3")
    std::vector<StockInLine> lines;
};

// Where the checks before a save stop.
struct StockInSaveCheck
{
    bool ok = false;
    QString message; // empty: refused without a message
    bool focusSupplier = false; // the supplier is missing
    int row = -1; // otherwise the cell to put the cursor on
    LineField field = LineField::WZMC00;
};

// CorrectZeroLines switches the window's zero-quantity highlight on; ChangedElsewhere
// means the document is no longer an unconfirmed stock-in of this storeroom.
struct StockInSaveResult : DocumentSaveResult
{
    // Failed: what the user is told (SaveFailedMessage(), or DocumentBusyMessage() when
    // another workstation held the number series or a row past the lock timeout).
    QString failedMessage;
    // After the commit: the typed supplier added to the supplier table, or why that
    // failed (the document stays saved either way).
    bool supplierAdded = false;
    QString supplierError;
};

// The texts of saving.
QString SupplierRequiredMessage();
QString ZeroQuantityQuestion();
QString StockInSavedMessage(const QString &number);
QString ChangedElsewhereOnSaveMessage();
QString ChangedElsewhereOnDeleteMessage();

// Saving a stock-in document: the number and ids from the database, the header, the
// item rows the lines need and the lines, in one transaction on the data
// module's main session; then the typed supplier, in a transaction of its own.
class StockInSaver
{
public:
    StockInSaver(TfrmDB &dataModule, const StockInSettings &settings);

    // The checks before anything is written, in order: the supplier where it is
    // required, the empty last line (taken out of input.lines), the lines.
    StockInSaveCheck checkBeforeSave(StockInDocumentInput &input,
                                     const StockInValidationInput &validation) const;

    // Asked for each line whose quantity is 0, in order, before the number is drawn;
    // true means "correct them" (nothing is saved), false leaves that line out.
    using ZeroLineQuestion = std::function<bool(int row)>;
    StockInSaveResult save(const StockInDocumentInput &input,
                           const ZeroLineQuestion &correctZeroLines);

    // Runs after the save's last statement, right before its commit, which draws the
    // number (tests and the benchmark: a save held there, as a workstation stopped in
    // the middle of it).
    void setBeforeCommit(std::function<void()> hook) { m_beforeCommit = std::move(hook); }

    // The item row each line is stored with (the lines in input order).
    struct LineTarget
    {
        QString wzid;
        QString wzdmid;
        QString gg; // the size the line is stored with
    };

private:
    void writeHeader(const StockInDocumentInput &input, StockInSaveResult &result);
    std::vector<LineTarget> itemRows(const std::vector<const StockInLine *> &lines);
    void insertLines(const QString &docId, const std::vector<const StockInLine *> &lines,
                     const std::vector<LineTarget> &targets, bool vendorReturn);
    QString numberSeries() const;
    void addTypedSupplier(const QString &name, StockInSaveResult &result);

    TfrmDB &m_dm;
    SqlSession &m_db;
    StockInSettings m_settings;
    std::function<void()> m_beforeCommit;
};

// Deletes an unconfirmed stock-in of the storeroom with its lines, in one transaction.
struct StockInDeleteResult
{
    enum class Outcome { Deleted, ChangedElsewhere, Failed };
    Outcome outcome = Outcome::Failed;
    QString errorText;
};
StockInDeleteResult DeleteStockIn(SqlSession &db, const QString &docId, qint64 storeroom);
