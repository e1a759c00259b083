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
    if (!s.askConfirmAfterSave || !yesTo(ConfirmReturnQuestion()))
        return true;
    SqlSession &db = dm.dbHis();
    try {
        ConfirmReturn(db, docId, s, s.variant(u"3") ? chosenDate : QString());
    } catch (const DbError &e) {
        showFailure(e);
        return true;
    }
    if (!s.variant(u"3") && (s.printWithoutAsking || yesTo(ReturnPrintAfterConfirmQuestion())))
        PrintConfirmedReturn(docId, s);
    try {
        if (s.autoAudit || (s.askAudit && yesTo(AuditReturnQuestion())))
            AuditReturn(db, docId, s);
    } catch (const DbError &e) {
        showFailure(e);
    }
    if (!loanReturn || !yesTo(RegisterLossQuestion()))
        return true;
    qint64 loss = 0;
    try {
        loss = RegisterReturnLoss(dm, docId, s);
    } catch (const DbError &e) {
        showFailure(e);
        return true;
    }
    if (!s.loansOn() || !yesTo(ReturnAuditLossQuestion()))
        return true;
    try {
        if (!AuditReturnLoss(db, loss, s))
            return false;
    } catch (const DbError &e) {
        showFailure(e);
        return true;
    }
    if (yesTo(PrintAfterLossAuditQuestion()))
        PrintReturnLoss(loss, s);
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
