/*
 * Supplies the list queries, questions and runs behind the return confirmation, audit, voiding and
 * correction windows. A run hands its documents to RunDocumentSteps with a question and a step;
 * the step calls the store, counts the success and then offers what follows, such as printing.
 * Database errors are caught within each step and put into the result as text for the window to
 * show. Confirmation goes furthest, as it can lead on to an audit and to the loss of a loan
 * return.
 */
#include "returns/ReturnListFlow.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "documents/DocumentStatus.h"
#include "printing/DocumentPrints.h"
#include "returns/ReturnFlow.h"
#include "returns/ReturnStore.h"

using namespace Qt::StringLiterals;

namespace {

const QString kErrorCaption = u"错误"_s;

// The chosen date of a return, today without one.
const QString kChosenDate
    = u"coalesce(nullif(trim(QRRQBC), ''), to_char(clock_timestamp(), 'YYYYMMDD'))"_s;

// The error as it happened: its own message, the server's text behind it.
DocumentFlowError ownError(const QString &caption, const DbError &e)
{
    return {caption, e.message(), e.databaseText()};
}

// The error as the asked audit and the void report it: the data-error message with the
// whole error behind it, unless another workstation changed the return.
DocumentFlowError dataError(const DbError &e)
{
    // The case is recognised by its message text, so the code that raises it must use this same
    // message function. That text tells the user what happened and is therefore shown itself
    // instead of the general data error.
    if (e.message() == ReturnChangedElsewhereMessage())
        return ownError(kErrorCaption, e);
    return {kErrorCaption, DocumentDataErrorMessage(), e.fullText()};
}

bool yesTo(const QString &question)
{
    return AskYesNo(question, ReturnAskCaption());
}

} // namespace

QStringList ConfirmedReturnTypes(const ReturnMode &mode, bool loansOn)
{
    return ShownReturnTypes(mode, loansOn);
}

// Lists entered returns (status '1') of one department, both end dates included. The mode's own
// direction and type always qualify; rows of '2' and '29' join them only while loans are on.
DocumentListQuery ReturnConfirmListQuery(const ReturnMode &mode, bool loansOn, qint64 deptId,
                                        const DocumentListDates &dates, const QString &typeFilter)
{
    // The trimmed filter is bound twice, once for the "no filter" test and once for the
    // comparison. An empty text, blanks or "-1" let all the qualifying types through; another
    // value narrows them to that type. The values are bound by position, so a new placeholder
    // needs its value at the same place in the list.
    const QString type = typeFilter.trimmed();
    return CustomPlanned(
        {u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, CGYGXM, BZ0000, RCKID0, KFBMBH, "_s + kChosenDate
             + u" as RKRQ00, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKLX0"
               " from VW_WZ_RCK000"
               " where KFBMBH = ? and KDRQ00 >= ? and KDRQ00 <= ? and ZTBZ00 = '1'"
               "   and ((RCKLB0 = ? and RCKLX0 = ?)"
               "        or (RCKLB0 = '2' and RCKLX0 = '29' and ? = 'Y'))"
               "   and (coalesce(?, '') in ('', '-1') or RCKLX0 = ?)\n"
               "order by RCKDH0 desc"_s,
         {deptId, dates.start, dates.end, mode.direction(), mode.type(), loansOn ? u"Y"_s : u"N"_s,
          type, type}});
}

// The same columns as the other confirmation list, so one grid can show either, but restricted to
// the mode's own type: no loan rows and no type filter.
DocumentListQuery ReturnConfirmOlderListQuery(const ReturnMode &mode, qint64 deptId,
                                             const DocumentListDates &dates)
{
    return CustomPlanned(
        {u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, CGYGXM, BZ0000, RCKID0, KFBMBH, "_s + kChosenDate
             + u" as RKRQ00, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKLX0"
               " from VW_WZ_RCK000"
               " where KFBMBH = ? and KDRQ00 >= ? and KDRQ00 <= ? and ZTBZ00 = '1'"
               "   and RCKLB0 = ? and RCKLX0 = ?\n"
               "order by RCKDH0 desc"_s,
         {deptId, dates.start, dates.end, mode.direction(), mode.type()}});
}

// Takes confirmed returns (status '2'), still ranged by the entry date KDRQ00. The chosen date
// appears here under the name QRRQ00, which the audit grid's date column reads.
DocumentListQuery ReturnAuditListQuery(const ReturnMode &mode, qint64 deptId,
                                      const DocumentListDates &dates)
{
    return CustomPlanned(
        {u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, CGYGXM, BZ0000, RCKID0, KFBMBH, "_s + kChosenDate
             + u" as QRRQ00, RCKLX0"
               " from VW_WZ_RCK000"
               " where KFBMBH = ? and KDRQ00 >= ? and KDRQ00 <= ? and ZTBZ00 = '2'"
               "   and RCKLB0 = ? and RCKLX0 = ?\n"
               "order by RCKDH0 desc"_s,
         {deptId, dates.start, dates.end, mode.direction(), mode.type()}});
}

// Ranged by QRRQ00 rather than the entry date. Audited returns (status '3') must have an SHRQ00
// strictly after cutOff, so one equal to it is left out; returns that are only confirmed come
// along when confirmedToo is "Y", whatever the cut-off.
DocumentListQuery ReturnReversalListQuery(const ReturnMode &mode, qint64 deptId,
                                         const DocumentListDates &dates, const QString &cutOff,
                                         const QString &confirmedToo)
{
    return CustomPlanned(
        {u"select * from VW_WZ_RCK000"
         " where KFBMBH = ? and QRRQ00 >= ? and QRRQ00 <= ? and RCKLB0 = ? and RCKLX0 = ?"
         "   and ((ZTBZ00 = '3' and SHRQ00 > ?) or (ZTBZ00 = '2' and ? = 'Y'))\n"
         "order by RCKDH0 desc"_s,
         {deptId, dates.start, dates.end, mode.direction(), mode.type(), cutOff,
          confirmedToo.trimmed()}});
}

DocumentListQuery ReturnLinesQuery(qint64 docId)
{
    return {u"select * from VW_WZ_RCKMX0 where RCKID0 = ?\norder by RCKMXH"_s, {docId}};
}

QString ConfirmListedReturnQuestion(const QString &number)
{
    return u"该退库单"_s + number + u"将确认退库,是否继续?"_s;
}

QString AuditListedReturnQuestion(const QString &number)
{
    return u"该退库单"_s + number + u"将审核正确,是否继续?"_s;
}

QString VoidListedReturnQuestion(const QString &number)
{
    return u"该退库单["_s + number + u"]将作废,是否继续?"_s;
}

QString ReturnVoidedMessage()
{
    return u"退库单作废成功！"_s;
}

QString AuditedReturnPrintQuestion()
{
    return u"审核成功!是否打印?"_s;
}

QString NoReturnLineChosenMessage()
{
    return u"请先选择需要冲销的入库批次,再做冲销操作."_s;
}

// Decided by the remark's text alone: any remark containing these two characters counts, wherever
// they stand.
bool IsDepartmentApplication(const QString &remark)
{
    return remark.contains(u"退库"_s);
}

ReturnListFlow::ReturnListFlow(TfrmDB &dm, ReturnSettings settings, ReturnMode mode)
    : m_dm(dm), m_settings(std::move(settings)), m_mode(mode)
{
}

DocumentRunResult ReturnListFlow::confirmDocuments(const QList<FlowDocument> &docs,
                                                  const MakeCurrent &makeCurrent)
{
    const QStringList types = ConfirmedReturnTypes(m_mode, m_settings.loansOn());
    // The confirmation window copies to the department ledger whenever departments keep
    // stores.
    const bool ledgerCopy = m_settings.deptStores.trimmed() == u"Y"_s;
    // The step's return value tells the run whether to go on: false after an error, otherwise
    // whatever afterConfirm decides.
    return RunDocumentSteps(
        docs, makeCurrent, ConfirmListedReturnQuestion,
        [&](const FlowDocument &doc, DocumentRunResult &result) {
            try {
                // The list's stock-in date is passed on only in variant "3"; elsewhere an empty
                // string goes in its place.
                ConfirmListedReturn(m_dm.dbHis(), doc.id, m_settings, types, ledgerCopy,
                                    m_settings.variant(u"3") ? doc.stockInDate : QString());
            } catch (const DbError &e) {
                result.error = ownError(u"确认错误！"_s, e);
                return false;
            }
            // Counted before the follow-up, because the confirmation stands even if that fails. If
            // the audit of the second of three returns fails, done is 2 and the result also
            // carries the error.
            ++result.done;
            return afterConfirm(doc, result);
        });
}

// Runs print, audit and loan loss in that order and returns false to end the run. A failed audit
// returns early, so the loss is not registered for that return; a declined audit question does not
// stop it.
bool ReturnListFlow::afterConfirm(const FlowDocument &doc, DocumentRunResult &result)
{
    // The return is confirmed and stays so whatever its print, audit and loss do.
    if (!m_settings.variant(u"3")
        && (m_settings.printWithoutAsking || yesTo(ReturnPrintAfterConfirmQuestion())))
        PrintConfirmedReturn(doc.id, m_settings);
    // The same types as in the confirmation, so a loan return that was just confirmed can also be
    // audited here.
    const QStringList types = ConfirmedReturnTypes(m_mode, m_settings.loansOn());
    // The automatic audit takes precedence, so with both settings on no question is asked. Its
    // errors show their own message, while those of the asked audit go through dataError.
    if (m_settings.autoAudit) {
        try {
            AuditListedReturn(m_dm.dbHis(), doc.id, m_settings, types);
        } catch (const DbError &e) {
            result.error = ownError(kErrorCaption, e);
            return false;
        }
    } else if (m_settings.askAudit && yesTo(AuditAfterConfirmQuestion())) {
        try {
            AuditListedReturn(m_dm.dbHis(), doc.id, m_settings, types);
        } catch (const DbError &e) {
            result.error = dataError(e);
            return false;
        }
    }
    if (m_settings.loansOn() && doc.kind == QString::fromUtf16(kLoanReturnType))
        return loanLoss(doc.id, result);
    return true;
}

// Three endings: registered, and the run goes on; a database error, which is reported; or false
// without an exception, which sets Declined and leaves the error empty.
bool ReturnListFlow::loanLoss(qint64 docId, DocumentRunResult &result)
{
    try {
        if (RegisterLoanReturnLoss(m_dm, docId, m_settings))
            return true;
    } catch (const DbError &e) {
        result.error = ownError(kErrorCaption, e);
        return false;
    }
    // Short of stock: rolled back and reported by the decrement; the run ends here.
    result.outcome = DocumentRunResult::Outcome::Declined;
    return false;
}

DocumentRunResult ReturnListFlow::auditDocuments(const QList<FlowDocument> &docs,
                                                const MakeCurrent &makeCurrent)
{
    // Only the mode's own type is accepted here, without the loan type that confirmation may add.
    const QStringList types {m_mode.type()};
    return RunDocumentSteps(docs, makeCurrent, AuditListedReturnQuestion,
                            [&](const FlowDocument &doc, DocumentRunResult &result) {
                                try {
                                    AuditListedReturn(m_dm.dbHis(), doc.id, m_settings, types);
                                } catch (const DbError &e) {
                                    result.error = dataError(e);
                                    return false;
                                }
                                // Counted before the print question, since the answer to it does
                                // not affect the audit.
                                ++result.done;
                                // In variant "3" the test stops at its first half, so the user is
                                // neither asked nor given a print.
                                if (!m_settings.variant(u"3")
                                    && yesTo(AuditedReturnPrintQuestion()))
                                    PrintConfirmedReturn(doc.id, m_settings);
                                return true;
                            });
}

// A missing id or a department's application returns the untouched result before any question is
// asked, so the caller can tell it from Declined, Failed and Voided only by the default outcome.
ReturnVoidResult ReturnListFlow::voidDocument(const FlowDocument &doc)
{
    ReturnVoidResult result;
    if (doc.id <= 0 || IsDepartmentApplication(doc.remark))
        return result;
    if (!yesTo(VoidListedReturnQuestion(doc.number))) {
        result.outcome = ReturnVoidResult::Outcome::Declined;
        return result;
    }
    try {
        // Uses the same types as confirmation, so whatever that list offers, loan returns included
        // while loans are on, can be voided from it. The question comes first, so nothing reaches
        // the database without a yes.
        VoidReturn(m_dm.dbHis(), doc.id, m_settings,
                   ConfirmedReturnTypes(m_mode, m_settings.loansOn()));
    } catch (const DbError &e) {
        result.outcome = ReturnVoidResult::Outcome::Failed;
        result.error = dataError(e);
        return result;
    }
    result.outcome = ReturnVoidResult::Outcome::Voided;
    ShowInfo(ReturnVoidedMessage());
    return result;
}
