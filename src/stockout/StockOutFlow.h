#pragma once

#include "documents/DocumentFlow.h"
#include "documents/OutDocumentLists.h"
#include "documents/OutDocumentSettings.h"
#include "stockout/StockOutWorkflow.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class TfrmDB;

// The texts of confirming and auditing out-documents.
QString StockOutAskCaption();
QString PrintAfterConfirmQuestion();


struct StockOutVoidResult
{
    enum class Outcome { NotAllowed, Declined, Voided, Failed };
    Outcome outcome = Outcome::NotAllowed;
    DocumentFlowError error;
};

// Documents a department returned ("退库" in the remark) belong to the return that made
// them: they are neither voided nor modified from the confirmation list.
bool StockOutFromDeptReturn(const QString &remark);
QString ConfirmStockOutQuestion(const QString &number);
QString AuditStockOutQuestion(const QString &number);
QString VoidStockOutQuestion(const QString &number);
QString PrintAfterAuditQuestion();
QString PrintAfterVoidQuestion();
QString StockOutVoidedMessage();
QString StockOutDataErrorMessage();
// Site variant "1", as a confirmation window opens: the storeroom's entered
// out-documents of other months are voided on the data module's session; a database error
// goes to the error dialog. Whether the window goes on.
bool VoidOtherMonthsOnOpen(TfrmDB &dataModule, const OutDocumentSettings &settings);

struct StockOutAfterSaveResult
{
    bool confirmed = false;
    bool audited = false;
    // The confirmation was asked for and did not happen: refused or failed (the error
    // says which); the document stays saved and entered.
    bool confirmFailed = false;
    // The audit after a confirmation failed; the document stays confirmed.
    bool auditFailed = false;
    DocumentFlowError error;
};

// Confirming, auditing and voiding out-documents as the confirmation and audit windows
// do it, the confirmation the input window offers right after a save, and the steps
// every confirmation is followed by: the print offer and the audit. Each document is a
// transaction of its own; a run over several ends at the first No or failure, the
// earlier documents done. Questions go through the presenter; errors come back for the
// window to show.
class StockOutFlow
{
public:
    StockOutFlow(TfrmDB &dm, OutDocumentSettings settings);

    // When the user's option asks and the user agrees: confirms the saved document (its
    // stock goes out, the department ledger and a receiving storeroom get their share),
    // offers the print (not at site "3") and audits it, by the automatic switch or
    // after asking. chosenDate ('YYYYMMDD') is the stock-out date of site "3".
    StockOutAfterSaveResult confirmAfterSave(qint64 docId, const QString &typeName,
                                             const QString &chosenDate);

    // Called with the index of the document about to be asked for, so that the window
    // makes its row current first.
    using MakeCurrent = std::function<void(int index)>;
    // Confirms the documents one by one, each after its question (and, for one made from
    // requisitions where the site asks for it, after the recipient identified): status
    // '2' with the stock taken out, the requisitions linked, the department ledger and a
    // receiving storeroom served; then the print offer (not at site "3"), the audit, and
    // for a supplier return the approval print where it is switched on.
    DocumentRunResult confirmDocuments(const QList<OutDocument> &docs,
                                      const MakeCurrent &makeCurrent = {});
    // Audits the documents one by one, each after its question, offering the note's print.
    DocumentRunResult auditDocuments(const QList<OutDocument> &docs,
                                    const MakeCurrent &makeCurrent = {});
    // Voids one document after its question (not one a department returned); at site "8"
    // offers its print.
    StockOutVoidResult voidDocument(const OutDocument &doc);

    // The print of a confirmed document: without a question when the user's option says
    // so, else after asking. Not at site "3".
    void offerPrintAfterConfirm(qint64 docId, const QString &typeName, bool afterSave);
    enum class AuditStep { None, Audited, Failed };
    // The audit that follows a confirmation: by the automatic switch, or when the
    // user's option asks and the user agrees.
    AuditStep auditAfterConfirm(qint64 docId, DocumentFlowError &error, bool afterSave = false);

private:
    // The confirmation of a document with the switches of the settings.
    StockOutConfirmation confirmation(qint64 docId) const;
    // Runs the confirmation; the refusal or the database's error when it did not go
    // through.
    std::optional<DocumentFlowError> confirm(const StockOutConfirmation &c);

    TfrmDB &m_dm;
    OutDocumentSettings m_settings;
};
