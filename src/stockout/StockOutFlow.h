#pragma once

#include "stockin/StockInFlow.h"
#include "stockout/StockOutSettings.h"

#include <QString>
#include <QtGlobal>

class TfrmDB;

// The texts of confirming and auditing out-documents.
QString StockOutAskCaption();
QString PrintAfterConfirmQuestion();

struct StockOutAfterSaveResult
{
    bool confirmed = false;
    bool audited = false;
    // The confirmation was asked for and did not happen: refused or failed (the error
    // says which); the document stays saved and entered.
    bool confirmFailed = false;
    // The audit after a confirmation failed; the document stays confirmed.
    bool auditFailed = false;
    StockInFlowError error;
};

// Confirming out-documents as the input window does it right after a save, and the
// steps every confirmation is followed by: the print offer and the audit. Questions go
// through the presenter; errors come back for the window to show.
class StockOutFlow
{
public:
    StockOutFlow(TfrmDB &dm, StockOutSettings settings);

    // When the user's option asks and the user agrees: confirms the saved document (its
    // stock goes out, the department ledger and a receiving storeroom get their share),
    // offers the print (not at site "3") and audits it, by the automatic switch or
    // after asking. chosenDate ('YYYYMMDD') is the stock-out date of site "3".
    StockOutAfterSaveResult confirmAfterSave(qint64 docId, const QString &typeName,
                                             const QString &chosenDate);

    // The print of a confirmed document: without a question when the user's option says
    // so, else after asking. Not at site "3".
    void offerPrintAfterConfirm(qint64 docId, const QString &typeName, bool afterSave);
    enum class AuditStep { None, Audited, Failed };
    // The audit that follows a confirmation: by the automatic switch, or when the
    // user's option asks and the user agrees.
    AuditStep auditAfterConfirm(qint64 docId, StockInFlowError &error);

private:
    TfrmDB &m_dm;
    StockOutSettings m_settings;
};
