/*
 * Leads the user through confirming, auditing and voiding transfers: it asks, calls
 * TransferWorkflow for the database work, offers the print and reports the outcome. Confirming and
 * auditing take the documents in order and stop at the first refusal or error; what was done
 * before stays done and is counted in the result. Errors are returned to the calling window, not
 * shown here.
 */
#include "transfers/TransferFlow.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "components/TfrmYF_UserCheck.h"
#include "documents/DocumentStatus.h"
#include "printing/DocumentPrints.h"
#include "transfers/TransferWorkflow.h"

using namespace Qt::StringLiterals;

QString ConfirmTransferQuestion(const QString &number)
{
    return u"该调拨单"_s + number + u"将确认出库,是否继续?"_s;
}

QString AuditTransferQuestion(const QString &number)
{
    return u"该调拨单"_s + number + u"将审核正确,是否继续?"_s;
}

QString VoidTransferQuestion(const QString &number)
{
    return u"该调拨单["_s + number + u"]将作废,是否继续?"_s;
}

QString TransferVoidedMessage()
{
    return u"调拨单作废成功！"_s;
}

// A reversal takes precedence over the template setting. For document 57, a reversal prints note
// "57" with 1, a template setting of "N" prints it with 0, and any other setting, even an empty
// one, prints by template.
void PrintTransferNote(qint64 docId, const OutDocumentSettings &settings, bool reversal)
{
    const QString id = QString::number(docId);
    if (reversal)
        PrintStockOutNote(id, 1);
    else if (settings.stockOutTemplate.trimmed() == u"N"_s)
        PrintStockOutNote(id, 0);
    else
        PrintStockOutByTemplate(id, u"0"_s);
}

namespace {

const QString kAsk = u"询问"_s;

// The error that happened: a transfer another workstation changed says so; any other
// error shows the data-error message with the database's text behind it.
DocumentFlowError dataError(const DbError &e)
{
    if (e.message() == DocumentChangedMessage())
        return {u"错误"_s, e.message(), e.databaseText()};
    return {u"错误"_s, DocumentDataErrorMessage(), e.fullText()};
}

// Makes the document current before asking, so the list shows the row in question. A no is
// recorded as Declined and ends the whole run, not just this document.
bool agreed(int i, const QString &question, const TransferFlow::MakeCurrent &makeCurrent,
            DocumentRunResult &result)
{
    if (makeCurrent)
        makeCurrent(i);
    if (AskYesNo(question, kAsk))
        return true;
    result.outcome = DocumentRunResult::Outcome::Declined;
    return false;
}

bool linksRequisitions(const QString &requisitions)
{
    // Both a blank text and "0" mean that no requisition is linked: " 0 " gives false, "12" gives
    // true.
    const QString t = requisitions.trimmed();
    return !t.isEmpty() && t != u"0"_s;
}

} // namespace

TransferFlow::TransferFlow(TfrmDB &dm, OutDocumentSettings settings)
    : m_dm(dm), m_settings(std::move(settings))
{
}

DocumentRunResult TransferFlow::confirmDocuments(const QList<OutDocument> &docs,
                                                 const MakeCurrent &makeCurrent)
{
    DocumentRunResult result;
    for (int i = 0; i < docs.size(); ++i) {
        const OutDocument &doc = docs[i];
        if (!agreed(i, ConfirmTransferQuestion(doc.number), makeCurrent, result))
            return result;
        TransferConfirmation c;
        c.docId = doc.id;
        c.storeId = m_settings.deptId;
        c.userCode = m_settings.userCode;
        c.applicant = doc.applicant;
        c.requisitions = doc.requisitions;
        try {
            // The recipient has to identify himself only if the setting asks for it and the
            // transfer stems from requisitions. This comes before the confirmation, so a failed
            // check leaves the document unchanged.
            if (OutDocumentSettings::yes(m_settings.recipientCheck)
                && linksRequisitions(doc.requisitions)) {
                if (!CheckDocumentRecipient(doc.receiver.trimmed())) {
                    result.outcome = DocumentRunResult::Outcome::Declined;
                    return result;
                }
            }
            // There are two ways to fail: a refusal carries its own caption and message, while a
            // database error arrives as an exception. Both end the run as Failed.
            const TransferRefusal refusal = TransferWorkflow(m_dm).confirm(c);
            if (refusal.refused()) {
                result.outcome = DocumentRunResult::Outcome::Failed;
                result.error = {refusal.caption, refusal.message, {}};
                return result;
            }
        } catch (const DbError &e) {
            result.outcome = DocumentRunResult::Outcome::Failed;
            result.error = {u"错误"_s, e.message(), e.databaseText()};
            return result;
        }
        // Counted before printing and the automatic audit, because the confirmation already
        // stands. If the audit of the third document fails, done is 3 although the outcome is
        // Failed.
        ++result.done;
        // With printWithoutAsking set, the question is skipped and the note is printed at once.
        if (m_settings.printWithoutAsking || AskYesNo(u"确认成功!是否打印?"_s, kAsk))
            PrintTransferNote(doc.id, m_settings);
        if (m_settings.transferAutoAudit && !audit(doc.id, result))
            return result;
    }
    return result;
}

// Shared by the audit window and the automatic audit after a confirmation. It fills the result
// only on failure; counting is left to the caller.
bool TransferFlow::audit(qint64 docId, DocumentRunResult &result)
{
    try {
        TransferWorkflow(m_dm).audit(docId, m_settings.deptId, m_settings.userId);
    } catch (const DbError &e) {
        result.outcome = DocumentRunResult::Outcome::Failed;
        result.error = dataError(e);
        return false;
    }
    return true;
}

DocumentRunResult TransferFlow::auditDocuments(const QList<OutDocument> &docs,
                                               const MakeCurrent &makeCurrent)
{
    DocumentRunResult result;
    for (int i = 0; i < docs.size(); ++i) {
        const OutDocument &doc = docs[i];
        if (!agreed(i, AuditTransferQuestion(doc.number), makeCurrent, result))
            return result;
        if (!audit(doc.id, result))
            return result;
        ++result.done;
        // The print is offered after the audit has succeeded, and declining it does not stop the
        // run.
        if (AskYesNo(u"审核成功!是否打印?"_s, kAsk))
            PrintTransferNote(doc.id, m_settings);
    }
    return result;
}

TransferVoidResult TransferFlow::voidDocument(const OutDocument &doc)
{
    TransferVoidResult result;
    // No document, or one whose remark contains 退库, returns the untouched result without a
    // question, so the caller sees neither Voided nor Failed.
    if (doc.id <= 0 || doc.remark.contains(u"退库"_s))
        return result;
    if (!AskYesNo(VoidTransferQuestion(doc.number), kAsk)) {
        result.outcome = TransferVoidResult::Outcome::Declined;
        return result;
    }
    try {
        // The storeroom goes along with the document id. A change made by another workstation
        // comes back as an exception, which dataError turns into its own message.
        TransferWorkflow(m_dm).voidDocument(doc.id, m_settings.deptId);
    } catch (const DbError &e) {
        result.outcome = TransferVoidResult::Outcome::Failed;
        result.error = dataError(e);
        return result;
    }
    result.outcome = TransferVoidResult::Outcome::Voided;
    ShowMsg(TransferVoidedMessage(), 3);
    return result;
}
