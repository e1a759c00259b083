#pragma once

#include "components/QueryOption.h"
#include "documents/OutDocumentLine.h"
#include "documents/OutDocumentSettings.h"

#include <QString>
#include <QStringList>

#include <vector>

class SqlSession;

// The rules of the stock-out input window that need no window: its texts, the lookups
// it opens, how a picked row becomes a line, the worked-out amounts, the line cap and
// the checks before a save.

// Type names some rules turn on.
inline constexpr char16_t kTypeReturnToStock[] = u"退库";
inline constexpr char16_t kTypeLoss[] = u"报损";
inline constexpr char16_t kTypeIssue[] = u"领用";

// The texts of the input window.
QString StockOutWindowCaption();
QString StockOutTitle();
QString StockOutAddHint();
QString StockOutModifyHint();
QString StockOutBrowseHint();
QString ReceiverRequiredMessage();
QString RecipientRequiredMessage();
QString OverStockOnEnterMessage();
QString StockOutZeroQuantityQuestion();
QString StockOutSavedMessage(const QString &number);
QString StockOutChangedMessage();
QString StockOutNothingToModifyMessage();
QString StockOutConfirmedNoModifyMessage();
QString StockOutMissingOnDeleteMessage();
QString StockOutConfirmedNoDeleteMessage();
QString DeleteStockOutQuestion();
QString DeleteStockOutFailedMessage();
QString StockOutNotSavedQuestion();
QString ConfirmStockOutAfterSaveQuestion();

// The lookups. The receiver's filter follows the chosen type (its name): internal
// departments for "领用", otherwise none or, when receivers are kept per department,
// those of the storeroom or of none; site "4" sends "销售出库" and "加工出库" to the
// outside unit of that name.
TQueryOption ReceiverLookupOption();
void SetReceiverFilter(TQueryOption &option, const QString &typeName,
                       const OutDocumentSettings &settings);
TQueryOption RecipientLookupOption();
// Batches of the login storeroom holding stock: 29 values per row, in the line's
// order (FillLineFromStock).
TQueryOption StockLookupOption(const OutDocumentSettings &settings);
// What the recipient holds of each batch of the login storeroom (returns at site "8"):
// 31 values per row (FillLineFromIssued).
TQueryOption IssuedLookupOption(const OutDocumentSettings &settings, const QString &recipientId);
// The extra fields in use become visible columns of a lookup, titled with their
// captions; firstColumn is the lookup column of XZZD01.
void ShowExtFieldsInLookup(TQueryOption &option, int firstColumn, const OutDocumentSettings &settings);

// Copies a picked stock row into the line; false (nothing changed) for fewer than 7
// values. The retail price: none without the batch's retail price; derived from the
// issue price and the markup when both are there; kept otherwise.
bool FillLineFromStock(OutDocumentLine &line, const QStringList &values,
                       const OutDocumentSettings &settings);
// Copies a picked issued row into a return line; false for fewer than 7 values or a
// blank name.
bool FillLineFromIssued(OutDocumentLine &line, const QStringList &values,
                        const OutDocumentSettings &settings);

// Amount at the issue price and retail amount of a line, rounded to the decimals in
// force, as texts of that many decimals.
QString LineAmount(const OutDocumentLine &line, int decimals);
QString LineRetailAmount(const OutDocumentLine &line, int decimals);
// The quantity rounds to 0 at 2 decimals: the line is coloured while zero lines are marked.
bool QuantityRoundsToZero(const QString &quantity);

// The question asked when Enter ends a line and the document is near its line cap;
// empty when none is asked. An invalid cap parameter asks nothing here (the save
// reports it).
QString StockOutLineCapQuestion(int lineCount, const QString &lineCap);

// Where the checks before a save stopped.
struct StockOutCheck
{
    bool ok = false;
    QString message; // empty: refused without a message
    bool focusReceiver = false;
    int row = -1; // otherwise the cell to put the cursor on
    CkField field = CkField::WZMC00;
};

struct StockOutCheckInput
{
    QString typeName;
    QString receiverText; // the receiver lookup's or the name box's text
    QString receiverId; // the picked receiver (BMID00)
    QString recipientId; // the recipient, for the returns of site "8"
    std::vector<OutDocumentLine> lines;
    // The batch-stock refusal begins with the material's name (the stock-out input's).
    bool nameInBatchMessage = true;
};

// The checks before a save, in order: the receiver (not for "报损"); per line the
// name, the quantity, the batch's stock, the sterilisation date, one category when the
// site asks for it, and the quantity against the batch (all lines of one batch
// together); the line cap. Reads the batches; throws DbError.
StockOutCheck ValidateStockOut(SqlSession &db, const StockOutCheckInput &input,
                               const OutDocumentSettings &settings);
