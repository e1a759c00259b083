#include "stockout/StockOutFlow.h"

#include "common/DbError.h"
#include "common/Messages.h"
#include "stockout/StockOutPrints.h"
#include "stockout/StockOutRules.h"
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

StockOutFlow::StockOutFlow(TfrmDB &dm, StockOutSettings settings)
    : m_dm(dm), m_settings(std::move(settings))
{
}

StockOutAfterSaveResult StockOutFlow::confirmAfterSave(qint64 docId, const QString &typeName,
                                                       const QString &chosenDate)
{
    StockOutAfterSaveResult result;
    if (!m_settings.askConfirmAfterSave
        || !AskYesNo(ConfirmStockOutAfterSaveQuestion(), StockOutAskCaption()))
        return result;
    StockOutConfirmation c;
    c.docId = docId;
    c.storeId = m_settings.deptId;
    c.userId = m_settings.userId;
    c.userCode = m_settings.userCode;
    c.confirmDate = m_settings.variant(u"3") ? chosenDate : QString();
    c.deptLedger = StockOutSettings::yes(m_settings.deptStores);
    c.storeReceipt = StockOutSettings::yes(m_settings.storeReceipt);
    try {
        const StockOutRefusal refusal = StockOutWorkflow(m_dm).confirm(c);
        if (refusal.refused()) {
            result.confirmFailed = true;
            result.error = {refusal.caption, refusal.message, {}};
            return result;
        }
    } catch (const DbError &e) {
        result.confirmFailed = true;
        result.error = {u"错误"_s, e.message(), e.databaseText()};
        return result;
    }
    result.confirmed = true;
    offerPrintAfterConfirm(docId, typeName, true);
    switch (auditAfterConfirm(docId, result.error)) {
    case AuditStep::None:
        break;
    case AuditStep::Audited:
        result.audited = true;
        break;
    case AuditStep::Failed:
        result.auditFailed = true;
        break;
    }
    return result;
}

void StockOutFlow::offerPrintAfterConfirm(qint64 docId, const QString &typeName, bool afterSave)
{
    if (m_settings.variant(u"3"))
        return;
    if (!m_settings.printWithoutAsking
        && !AskYesNo(PrintAfterConfirmQuestion(), StockOutAskCaption()))
        return;
    RunStockOutPrint(docId, PrintAfterConfirm(typeName, m_settings, afterSave));
}

StockOutFlow::AuditStep StockOutFlow::auditAfterConfirm(qint64 docId, StockInFlowError &error)
{
    if (!m_settings.autoAudit
        && (!m_settings.askAudit || !AskYesNo(AuditAfterConfirmQuestion(), StockOutAskCaption())))
        return AuditStep::None;
    try {
        StockOutWorkflow(m_dm).audit(docId, m_settings.deptId, m_settings.userId);
    } catch (const DbError &e) {
        error = {u"错误"_s, e.message(), e.databaseText()};
        return AuditStep::Failed;
    }
    return AuditStep::Audited;
}
