/*
 * Leads the user through the steps after a saved return: confirmation, print, audit and, for a
 * loan return, the loss. Each database step commits by itself, so a later failure is shown but
 * leaves the earlier steps in place.
 */
#include "returns/ReturnFlow.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "printing/DocumentPrints.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnStore.h"

using namespace Qt::StringLiterals;

namespace {

bool yesTo(const QString &question)
{
    return AskYesNo(question, ReturnAskCaption());
}

void showFailure(const DbError &e)
{
    ShowErrorDialog(u"错误"_s, e);
}

} // namespace

bool RunReturnAfterSave(TfrmDB &dm, qint64 docId, bool loanReturn, const ReturnSettings &s,
                        const QString &chosenDate)
{
    // Without a confirmation there is nothing to print, audit or register, so a No ends the flow
    // as a normal finish.
    if (!s.askConfirmAfterSave || !yesTo(ConfirmReturnQuestion()))
        return true;
    SqlSession &db = dm.dbHis();
    try {
        // The date passes through only at variant "3"; elsewhere an empty string goes in, whatever
        // the caller supplied.
        ConfirmReturn(db, docId, s, s.variant(u"3") ? chosenDate : QString());
    } catch (const DbError &e) {
        showFailure(e);
        return true;
    }
    // Variant "3" skips the print here. With printWithoutAsking set, the question isn't reached.
    if (!s.variant(u"3") && (s.printWithoutAsking || yesTo(ReturnPrintAfterConfirmQuestion())))
        PrintConfirmedReturn(docId, s);
    // Has its own try block, so a failed audit is reported and a loan return still goes on to its
    // loss question.
    try {
        if (s.autoAudit || (s.askAudit && yesTo(AuditReturnQuestion())))
            AuditReturn(db, docId, s);
    } catch (const DbError &e) {
        showFailure(e);
    }
    if (!loanReturn)
        return true;
    try {
        return RegisterLoanReturnLoss(dm, docId, s);
    } catch (const DbError &e) {
        showFailure(e);
        return true;
    }
}

bool RegisterLoanReturnLoss(TfrmDB &dm, qint64 returnId, const ReturnSettings &s)
{
    if (!yesTo(RegisterLossQuestion()))
        return true;
    // Both questions come before anything is written: the loss and its audit are one
    // transaction, and no transaction stays open while the user decides.
    const bool audit = s.loansOn() && yesTo(ReturnAuditLossQuestion());
    if (!audit) {
        RegisterReturnLoss(dm, returnId, s);
        return true;
    }
    // No value means the shortage case: false goes back through RunReturnAfterSave to end the save
    // there.
    const std::optional<qint64> loss = RegisterAuditedReturnLoss(dm, returnId, s);
    if (!loss)
        return false;
    if (yesTo(PrintAfterLossAuditQuestion()))
        PrintReturnLoss(*loss, s);
    return true;
}

void PrintConfirmedReturn(qint64 docId, const ReturnSettings &s)
{
    const QString id = QString::number(docId);
    if (s.storeReturnTemplate.trimmed() == u"N"_s)
        PrintStockInNote(id, 0);
    else
        PrintStoreReturnNote(id, u"0"_s);
}

void PrintReturnLoss(qint64 lossId, const ReturnSettings &s)
{
    const QString id = QString::number(lossId);
    if (s.lossTemplate.trimmed() == u"N"_s)
        PrintLossNote(id, 0);
    else
        PrintLossByTemplate(id, u"0"_s);
}
