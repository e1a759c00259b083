/*
 * Puts the questions, calls and follow-up steps around confirming, auditing and voiding
 * out-documents in order; the database work itself is left to StockOutWorkflow. Confirming from a
 * list and confirming after a save share one path: confirmation() fills the request from
 * m_settings, confirm() runs it, then come offerPrintAfterConfirm() and auditAfterConfirm(). A
 * DbError from a workflow call is caught beside that call and turned into an outcome with an
 * error, so callers must read the result. The follow-up audit comes after the print offer, so its
 * failure neither holds back the print nor undoes the confirmation.
 */
#include "stockout/StockOutFlow.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "components/TfrmYF_UserCheck.h"
#include "printing/DocumentPrints.h"
#include "stockout/StockOutPrints.h"
#include "documents/OutDocumentRules.h"
#include "stockout/StockOutWorkflow.h"

using namespace Qt::StringLiterals;

QString StockOutAskCaption()
{
    return u"询问"_s;
}

QString PrintAfterConfirmQuestion()
{
    return u"确认成功!是否打印?"_s;
}

// The mark may stand anywhere in the remark, with other text around it. voidDocument() tests this
// before it asks anything.
bool StockOutFromDeptReturn(const QString &remark)
{
    return remark.contains(u"退库"_s);
}

QString ConfirmStockOutQuestion(const QString &number)
{
    return u"该出库单"_s + number + u"将确认出库,是否继续?"_s;
}

QString AuditStockOutQuestion(const QString &number)
{
    return u"该出库单"_s + number + u"将审核正确,是否继续?"_s;
}

QString VoidStockOutQuestion(const QString &number)
{
    return u"该出库单["_s + number + u"]将作废,是否继续?"_s;
}

QString PrintAfterAuditQuestion()
{
    return u"审核成功!是否打印?"_s;
}

QString PrintAfterVoidQuestion()
{
    return u"作废成功!是否打印?"_s;
}

QString StockOutVoidedMessage()
{
    return u"出库单作废成功！"_s;
}

QString StockOutDataErrorMessage()
{
    return DocumentDataErrorMessage();
}

bool VoidOtherMonthsOnOpen(TfrmDB &dataModule, const OutDocumentSettings &settings)
{
    // Without variant "1" there is nothing to void and the window may go on; false is returned
    // only after a database error has been shown.
    if (!settings.variant(u"1"))
        return true;
    try {
        StockOutWorkflow(dataModule).voidOtherMonths(settings.deptId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, StockOutDataErrorMessage(), e.fullText());
        return false;
    }
    return true;
}

namespace {

// The error as voiding and auditing report it: a document another workstation changed
// says so; any other error shows the data-error message with what happened behind it.
DocumentFlowError databaseError(const DbError &e)
{
    // Shows the error's own message with the database text behind it. The recipient check, the
    // confirmation and the audit that follows a confirmation report in this form.
    return {u"错误"_s, e.message(), e.databaseText()};
}

DocumentFlowError dataError(const DbError &e)
{
    // The changed-document case is recognised by comparing message texts, so the workflow has to
    // throw with exactly DocumentChangedMessage() to be told apart from other errors.
    if (e.message() == StockOutWorkflow::DocumentChangedMessage())
        return {u"错误"_s, e.message(), e.databaseText()};
    return {u"错误"_s, StockOutDataErrorMessage(), e.fullText()};
}

// The step each document of a run begins with: it becomes the current one and the user
// is asked; a no ends the run as declined.
bool documentAgreed(int i, const QString &question, const StockOutFlow::MakeCurrent &makeCurrent,
                    DocumentRunResult &result)
{
    // The callback is optional: calling an empty std::function would throw, hence the test.
    if (makeCurrent)
        makeCurrent(i);
    if (AskYesNo(question, StockOutAskCaption()))
        return true;
    result.outcome = DocumentRunResult::Outcome::Declined;
    return false;
}

} // namespace

DocumentRunResult StockOutFlow::confirmDocuments(const QList<OutDocument> &docs,
                                                const MakeCurrent &makeCurrent)
{
    DocumentRunResult result;
    for (int i = 0; i < docs.size(); ++i) {
        const OutDocument &doc = docs[i];
        if (!documentAgreed(i, ConfirmStockOutQuestion(doc.number), makeCurrent, result))
            return result;
        const QString requisitions = doc.requisitions.trimmed();
        try {
            // Requisitions that are blank or "0" after trimming count as none: " 0 " skips the
            // recipient check, "1203" goes through it when the setting is on.
            if (OutDocumentSettings::yes(m_settings.recipientCheck) && !requisitions.isEmpty()
                && requisitions != u"0"_s) {
                if (!CheckDocumentRecipient(doc.receiver.trimmed())) {
                    // An unidentified recipient ends the run just as a No does: Declined, with no
                    // error text, and this document not counted in done.
                    result.outcome = DocumentRunResult::Outcome::Declined;
                    return result;
                }
            }
        } catch (const DbError &e) {
            result.outcome = DocumentRunResult::Outcome::Failed;
            result.error = databaseError(e);
            return result;
        }
        // The shared switches come from confirmation(); the date choice and the requisition link
        // are set here because the after-save path sets neither of them.
        StockOutConfirmation c = confirmation(doc.id);
        c.useChosenDate = m_settings.variant(u"3");
        c.linkRequisitions = true;
        if (const std::optional<DocumentFlowError> error = confirm(c)) {
            result.outcome = DocumentRunResult::Outcome::Failed;
            result.error = *error;
            return result;
        }
        // Counted as soon as the confirmation went through, before print and audit. If the third
        // document is confirmed but its audit fails, the run returns Failed with done = 3.
        ++result.done;
        offerPrintAfterConfirm(doc.id, doc.typeName, false);
        // Only Failed stops the run; None, meaning no audit was wanted, carries on like Audited.
        if (auditAfterConfirm(doc.id, result.error) == AuditStep::Failed) {
            result.outcome = DocumentRunResult::Outcome::Failed;
            return result;
        }
        if (doc.typeName.trimmed() == u"退货"_s && OutDocumentSettings::yes(m_settings.returnApprovalPrint))
            PrintReturnApprovalFr3(QString::number(doc.id), 0);
    }
    return result;
}

DocumentRunResult StockOutFlow::auditDocuments(const QList<OutDocument> &docs,
                                              const MakeCurrent &makeCurrent)
{
    DocumentRunResult result;
    for (int i = 0; i < docs.size(); ++i) {
        const OutDocument &doc = docs[i];
        if (!documentAgreed(i, AuditStockOutQuestion(doc.number), makeCurrent, result))
            return result;
        try {
            StockOutWorkflow(m_dm).audit(doc.id, m_settings.deptId, m_settings.userId);
        } catch (const DbError &e) {
            // Documents audited earlier in the run stay audited; done tells the caller how many
            // there were.
            result.outcome = DocumentRunResult::Outcome::Failed;
            result.error = dataError(e);
            return result;
        }
        ++result.done;
        // The audit already stands here, so a No to the print only skips the print and the loop
        // goes on to the next document.
        if (AskYesNo(PrintAfterAuditQuestion(), StockOutAskCaption()))
            RunStockOutPrint(doc.id, {StockOutPrintCall::Routine::StockOutNote, {}});
    }
    return result;
}

StockOutVoidResult StockOutFlow::voidDocument(const OutDocument &doc)
{
    StockOutVoidResult result;
    // The result starts as NotAllowed, so a document without a positive id or one from a
    // department return leaves here with that outcome and without a question.
    if (doc.id <= 0 || StockOutFromDeptReturn(doc.remark))
        return result;
    if (!AskYesNo(VoidStockOutQuestion(doc.number), StockOutAskCaption())) {
        result.outcome = StockOutVoidResult::Outcome::Declined;
        return result;
    }
    try {
        StockOutWorkflow(m_dm).voidDocument(doc.id, m_settings.deptId);
    } catch (const DbError &e) {
        result.outcome = StockOutVoidResult::Outcome::Failed;
        result.error = dataError(e);
        return result;
    }
    // Set before the print offer, whose answer has no bearing on the outcome.
    result.outcome = StockOutVoidResult::Outcome::Voided;
    ShowMsg(StockOutVoidedMessage(), 3);
    if (m_settings.variant(u"8") && AskYesNo(PrintAfterVoidQuestion(), StockOutAskCaption()))
        RunStockOutPrint(doc.id, PrintAfterVoid(m_settings));
    return result;
}

// The settings are held by value, so later changes to the caller's object are not seen here. The
// data module is held by reference and must outlive the flow.
StockOutFlow::StockOutFlow(TfrmDB &dm, OutDocumentSettings settings)
    : m_dm(dm), m_settings(std::move(settings))
{
}

StockOutConfirmation StockOutFlow::confirmation(qint64 docId) const
{
    StockOutConfirmation c;
    c.docId = docId;
    c.storeId = m_settings.deptId;
    c.userId = m_settings.userId;
    c.userCode = m_settings.userCode;
    c.deptLedger = OutDocumentSettings::yes(m_settings.deptStores);
    c.storeReceipt = OutDocumentSettings::yes(m_settings.storeReceipt);
    return c;
}

// There are two ways not to go through: the workflow returns a refusal with its own caption and
// message, or it throws. Both come back as an error; nullopt alone means confirmed.
std::optional<DocumentFlowError> StockOutFlow::confirm(const StockOutConfirmation &c)
{
    try {
        const StockOutRefusal refusal = StockOutWorkflow(m_dm).confirm(c);
        if (refusal.refused())
            return DocumentFlowError {refusal.caption, refusal.message, {}};
    } catch (const DbError &e) {
        return databaseError(e);
    }
    return std::nullopt;
}

StockOutAfterSaveResult StockOutFlow::confirmAfterSave(qint64 docId, const QString &typeName,
                                                       const QString &chosenDate)
{
    StockOutAfterSaveResult result;
    // With the option off, or after a No, all flags stay false, which the caller can tell from a
    // failure by confirmFailed.
    if (!m_settings.askConfirmAfterSave
        || !AskYesNo(ConfirmStockOutAfterSaveQuestion(), StockOutAskCaption()))
        return result;
    StockOutConfirmation c = confirmation(docId);
    // Outside site "3" the chosen date is dropped and an empty one is passed on.
    c.confirmDate = m_settings.variant(u"3") ? chosenDate : QString();
    c.afterSave = true;
    if (const std::optional<DocumentFlowError> error = confirm(c)) {
        result.confirmFailed = true;
        result.error = *error;
        return result;
    }
    result.confirmed = true;
    offerPrintAfterConfirm(docId, typeName, true);
    // The confirmation has succeeded by now, so an error written here can only come from the
    // audit; confirmed stays true beside auditFailed.
    const AuditStep step = auditAfterConfirm(docId, result.error, true);
    result.audited = step == AuditStep::Audited;
    result.auditFailed = step == AuditStep::Failed;
    return result;
}

void StockOutFlow::offerPrintAfterConfirm(qint64 docId, const QString &typeName, bool afterSave)
{
    if (m_settings.variant(u"3"))
        return;
    // The short circuit matters: with printWithoutAsking on, the question is never put.
    if (!m_settings.printWithoutAsking
        && !AskYesNo(PrintAfterConfirmQuestion(), StockOutAskCaption()))
        return;
    RunStockOutPrint(docId, PrintAfterConfirm(typeName, m_settings, afterSave));
}

StockOutFlow::AuditStep StockOutFlow::auditAfterConfirm(qint64 docId, DocumentFlowError &error,
                                                         bool afterSave)
{
    // autoAudit goes straight to the audit without a question. Otherwise the question appears only
    // if askAudit is on, and a No gives None, not Failed.
    if (!m_settings.autoAudit
        && (!m_settings.askAudit || !AskYesNo(AuditAfterConfirmQuestion(), StockOutAskCaption())))
        return AuditStep::None;
    try {
        StockOutWorkflow(m_dm).audit(docId, m_settings.deptId, m_settings.userId, afterSave);
    } catch (const DbError &e) {
        error = databaseError(e);
        return AuditStep::Failed;
    }
    return AuditStep::Audited;
}
