/*
 * Runs the confirming, auditing and voiding of stock-in documents with the questions, prints and
 * error reports around them. StockInWorkflow does the database step; a DbError from it is caught
 * here and handed back as a DocumentFlowError in the result. A print is offered only once its step
 * has succeeded, and the audit that may follow a confirmation comes after that print. The settings
 * are passed in at construction, so a flow keeps working with the same choices until it is
 * replaced.
 */
#include "stockin/StockInFlow.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"
#include "documents/DocumentStatus.h"
#include "stockin/StockInPrints.h"
#include "documents/StockInWorkflow.h"

using namespace Qt::StringLiterals;

namespace {

const QString kErrorCaption = u"错误"_s;

// A document that another workstation changed since the list was read is refused by
// the guarded update; that is worth saying as it is, not as a data error.
bool changedElsewhere(const DbError &e)
{
    // The case is recognised by its message text, so the thrower has to use the same
    // DocumentChangedMessage().
    return e.message() == DocumentChangedMessage();
}

// The error as the confirmation reports it: its own message, the server's text behind it.
DocumentFlowError ownMessage(const DbError &e)
{
    return {kErrorCaption, e.message(), e.databaseText()};
}

// The error as voiding and the asked audit report it: the data-error message with the
// whole error in the details.
DocumentFlowError dataError(const DbError &e)
{
    if (changedElsewhere(e))
        return ownMessage(e);
    return {kErrorCaption, DocumentDataErrorMessage(), e.fullText()};
}

} // namespace

StockInFlowSettings StockInFlowSettings::current()
{
    StockInFlowSettings s;
    s.userId = session().UserId;
    s.deptId = session().DeptId;
    const WzParameters &p = wzParams();
    s.siteVariant = p.WZ_YYGXH.trimmed();
    // Entry 1 counts from 0, and only an exact "Y" switches the automatic audit on.
    s.autoAudit = p.AutoAuditFlags[1] == u"Y"_s;
    s.askAudit = userOptions().WZ_SFTSSH;
    s.askConfirmAfterSave = userOptions().WZ_SFTSQR;
    // Asked of s itself, so it stays below the values filled in above. Where the confirmation date
    // is chosen, no print is offered at all.
    s.offerPrint = !s.chosenConfirmDate();
    s.printWithoutAsking = userOptions().WZ_DJQRSFZJDY;
    s.previewTemplateAfterSave = p.WZ_QMTDYDY.trimmed() == u"Y"_s;
    s.prints = DocumentPrintSettings::current();
    return s;
}

QString StockInAskCaption()
{
    return u"询问"_s;
}

QString ConfirmStockInQuestion(const QString &number)
{
    return u"该入库单"_s + number + u"将确认入库,是否继续?"_s;
}

QString AuditStockInQuestion(const QString &number)
{
    return u"该入库单"_s + number + u"将审核正确,是否继续?"_s;
}

QString VoidStockInQuestion(const QString &number)
{
    return u"该入库单["_s + number + u"]将作废,是否继续?"_s;
}

QString ConfirmAfterSaveQuestion()
{
    return u"是否直接确认，并增加库存？"_s;
}

bool StockInFromDeptReturn(const QString &remark)
{
    // A match anywhere in the remark counts: 科室退库 qualifies, an empty remark does not.
    return remark.contains(u"退库"_s);
}

StockInFlow::StockInFlow(TfrmDB &dm, StockInFlowSettings settings)
    : m_dm(dm), m_settings(std::move(settings)), m_printer(RunStockInPrint)
{
}

void StockInFlow::offerPrint(qint64 docId, const QString &question, bool ask,
                             const StockInPrintCall &call)
{
    // This setting outranks the ask argument: when it is off there is neither a question nor a
    // print. When it is on and ask is false, the print runs at once.
    if (!m_settings.offerPrint)
        return;
    if (ask && !AskYesNo(question, StockInAskCaption()))
        return;
    // The document's own work is committed by now; a print reports its own failures.
    m_printer(docId, call);
}

DocumentRunResult StockInFlow::runDocuments(const QList<FlowDocument> &docs,
                                           const MakeCurrent &makeCurrent,
                                           QString (*question)(const QString &number),
                                           const DocumentStep &step)
{
    return RunDocumentSteps(docs, makeCurrent, question, step);
}

DocumentRunResult StockInFlow::confirmDocuments(const QList<FlowDocument> &docs,
                                               const MakeCurrent &makeCurrent)
{
    return runDocuments(docs, makeCurrent, ConfirmStockInQuestion,
                        [&](const FlowDocument &doc, DocumentRunResult &result) {
                            // A failed confirmation is not counted, and neither print nor audit
                            // follows.
                            if (!confirm(doc.id, doc.stockInDate, result.error))
                                return false;
                            // The document is confirmed and stays so whatever its print and
                            // audit do.
                            ++result.done;
                            // The option is negated because the argument means "ask first".
                            offerPrint(doc.id, StockInPrintQuestionAfterConfirm(),
                                       !m_settings.printWithoutAsking,
                                       StockInPrintAfterConfirm(doc.typeName, m_settings.prints));
                            // Only a failed audit makes the step fail; a declined or unwanted one
                            // is fine. If the first document is confirmed and its audit then
                            // fails, done is already 1 while error is filled.
                            return auditAfterConfirm(doc.id, result.error) != AuditStep::Failed;
                        });
}

DocumentRunResult StockInFlow::auditDocuments(const QList<FlowDocument> &docs,
                                             const MakeCurrent &makeCurrent)
{
    // One workflow serves the whole list; the step holds it by reference, so it must live until
    // the run returns.
    StockInWorkflow workflow(m_dm);
    return runDocuments(docs, makeCurrent, AuditStockInQuestion,
                        [&](const FlowDocument &doc, DocumentRunResult &result) {
                            try {
                                workflow.auditStockIn(doc.id, m_settings.deptId, m_settings.userId);
                            } catch (const DbError &e) {
                                result.error = ownMessage(e);
                                return false;
                            }
                            ++result.done;
                            // Here the user is asked even if printWithoutAsking is set.
                            offerPrint(doc.id, StockInPrintQuestionAfterAudit(), true,
                                       {StockInPrintCall::Routine::Note, {}, 0});
                            return true;
                        });
}

StockInVoidResult StockInFlow::voidDocument(const FlowDocument &doc)
{
    StockInVoidResult result;
    // Such a document is passed over without a question, and the outcome keeps its initial value.
    if (doc.id <= 0 || StockInFromDeptReturn(doc.remark))
        return result;
    if (!AskYesNo(VoidStockInQuestion(doc.number), StockInAskCaption())) {
        result.outcome = StockInVoidResult::Outcome::Declined;
        return result;
    }
    try {
        StockInWorkflow(m_dm).voidStockIn(doc.id, m_settings.deptId);
        result.outcome = StockInVoidResult::Outcome::Voided;
    } catch (const DbError &e) {
        result.outcome = StockInVoidResult::Outcome::Failed;
        result.error = dataError(e);
        // Leaving here keeps the print from being offered for a document that was not voided.
        return result;
    }
    // Only site variant "9" prints after voiding, and offerPrint still applies its own setting.
    if (m_settings.siteVariant == u"9"_s)
        offerPrint(doc.id, StockInPrintQuestionAfterVoid(), true, StockInPrintAfterVoid(m_settings.prints));
    return result;
}

StockInAfterSaveResult StockInFlow::confirmAfterSave(qint64 docId, const QString &confirmDate,
                                                     const QString &typeName)
{
    StockInAfterSaveResult result;
    // The question appears only when the option is on; with it off the document stays unconfirmed
    // without a word.
    const bool confirmIt = m_settings.askConfirmAfterSave
        && AskYesNo(ConfirmAfterSaveQuestion(), StockInAskCaption());
    // A failed confirmation ends here, so no print is offered for it.
    if (confirmIt && !confirm(docId, confirmDate, result.error)) {
        result.failed = true;
        return result;
    }
    // Set before print and audit, so a later audit failure gives confirmed and failed both true.
    result.confirmed = confirmIt;
    // The print is offered for every new document, confirmed or not.
    offerPrint(docId, StockInPrintQuestionAfterConfirm(), !m_settings.printWithoutAsking,
               StockInPrintAfterConfirm(typeName, m_settings.prints,
                                        m_settings.previewTemplateAfterSave ? u"0"_s : u"1"_s));
    // Only a document confirmed just now can go on to the audit.
    if (!confirmIt)
        return result;
    const AuditStep step = auditAfterConfirm(docId, result.error);
    // audited and failed are both false when the audit was declined or not wanted.
    result.audited = step == AuditStep::Audited;
    result.failed = step == AuditStep::Failed;
    return result;
}

bool StockInFlow::confirm(qint64 docId, const QString &stockInDate, DocumentFlowError &error)
{
    try {
        // The caller's date is passed on only where the date is chosen; otherwise the workflow
        // gets an empty one.
        StockInWorkflow(m_dm).confirmStockIn(docId, m_settings.deptId, m_settings.userId,
                                             m_settings.chosenConfirmDate() ? stockInDate
                                                                            : QString());
    } catch (const DbError &e) {
        error = ownMessage(e);
        return false;
    }
    return true;
}

// Audits a document that has just been confirmed and tells apart three ends: not wanted, done and
// failed. error is written only on failure.
StockInFlow::AuditStep StockInFlow::auditAfterConfirm(qint64 docId, DocumentFlowError &error)
{
    // Without the automatic audit the user is asked, where his option says so.
    const bool asked = !m_settings.autoAudit;
    // With autoAudit on no question is asked. With it off, askAudit off ends silently with None,
    // and askAudit on leaves the choice to the user.
    if (asked
        && (!m_settings.askAudit || !AskYesNo(AuditAfterConfirmQuestion(), StockInAskCaption())))
        return AuditStep::None;
    try {
        StockInWorkflow(m_dm).auditStockIn(docId, m_settings.deptId, m_settings.userId);
    } catch (const DbError &e) {
        // An audit the user agreed to reports the general data error with the full text in the
        // details; the automatic one reports the error's own message, as the confirmation does.
        error = asked ? dataError(e) : ownMessage(e);
        return AuditStep::Failed;
    }
    return AuditStep::Audited;
}
