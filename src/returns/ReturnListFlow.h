#pragma once

#include "documents/DocumentFlow.h"
#include "documents/DocumentLists.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class TfrmDB;

// The rules of the return confirmation, audit and correction windows: their lists and
// the runs over the selected returns. Every status change is guarded in the database
// call (ReturnStore): it changes a return of this storeroom and of the listed types only
// from the status the list showed, so what another workstation changed meanwhile is
// refused with ReturnChangedElsewhereMessage() and nothing of it is written.

// The types a window of the mode lists: the confirmation the mode's type and, with loans
// on, the loan return; the audit and the correction the mode's type only.
QStringList ConfirmedReturnTypes(const ReturnMode &mode, bool loansOn);

// 确认's list: the entered returns of the storeroom made in the dates, of the mode's type
// (and '29' with loans on), or of the chosen type (typeFilter; "-1" or empty for all).
// RKRQ00 is the chosen date, today without one.
DocumentListQuery ReturnConfirmListQuery(const ReturnMode &mode, bool loansOn, qint64 deptId,
                                        const DocumentListDates &dates, const QString &typeFilter);
// 帮助's list: the same without loan returns and without the type filter.
DocumentListQuery ReturnConfirmOlderListQuery(const ReturnMode &mode, qint64 deptId,
                                             const DocumentListDates &dates);
// The audit's list: the confirmed returns of the mode's type; QRRQ00 is the chosen date,
// today without one.
DocumentListQuery ReturnAuditListQuery(const ReturnMode &mode, qint64 deptId,
                                      const DocumentListDates &dates);
// The correction's list: the returns of the mode's type confirmed in the dates and
// audited after the cut-off, or confirmed only when confirmedToo is "Y".
DocumentListQuery ReturnReversalListQuery(const ReturnMode &mode, qint64 deptId,
                                         const DocumentListDates &dates, const QString &cutOff,
                                         const QString &confirmedToo);
// Every column of a return's lines, in line order.
DocumentListQuery ReturnLinesQuery(qint64 docId);

// The texts of the windows.
QString ConfirmListedReturnQuestion(const QString &number);
QString AuditListedReturnQuestion(const QString &number);
QString VoidListedReturnQuestion(const QString &number);
QString ReturnVoidedMessage();
QString AuditedReturnPrintQuestion();
QString NoReturnLineChosenMessage();

// A department's application ("退库" in the remark) is neither modified nor voided from
// the confirmation list.
bool IsDepartmentApplication(const QString &remark);

struct ReturnVoidResult
{
    enum class Outcome { NotAllowed, Declined, Voided, Failed };
    Outcome outcome = Outcome::NotAllowed;
    DocumentFlowError error;
};

class ReturnListFlow
{
public:
    ReturnListFlow(TfrmDB &dm, ReturnSettings settings, ReturnMode mode);

    using MakeCurrent = std::function<void(int index)>;

    // Confirms the returns one by one, each after its own question and in its own
    // transaction with its department ledger copy, then offers its print, audits it and,
    // for a loan return, registers and audits its loss. The first No, the first error
    // (shown by the window) or a loss short of stock (shown here) ends the run.
    DocumentRunResult confirmDocuments(const QList<FlowDocument> &docs,
                                      const MakeCurrent &makeCurrent = {});
    // Audits the returns one by one, each after its question, with the print question.
    DocumentRunResult auditDocuments(const QList<FlowDocument> &docs,
                                    const MakeCurrent &makeCurrent = {});
    // Voids one entered return after the question; nothing for an application.
    ReturnVoidResult voidDocument(const FlowDocument &doc);

private:
    // The steps after a return was confirmed; false when the run must end (the error is
    // in the result, or was shown and the outcome set).
    bool afterConfirm(const FlowDocument &doc, DocumentRunResult &result);
    bool loanLoss(qint64 docId, DocumentRunResult &result);

    TfrmDB &m_dm;
    ReturnSettings m_settings;
    ReturnMode m_mode;
};
