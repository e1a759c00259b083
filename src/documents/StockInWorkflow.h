#pragma once

#include <QString>
#include <QtGlobal>

class TfrmDB;
struct WzParameters;

// The status changes of a stock-in document that the input, confirmation and audit
// windows make, and the supplier return input (a negative stock-in) right after saving. Each is one transaction on the data module's main session, and each
// changes the document only from the status it must be in (and only in its own
// storeroom): a document that another workstation confirmed, voided or audited since
// the window read its list is refused with DocumentChangedMessage and nothing is
// written. Errors are thrown as DbError after the transaction was rolled back; the
// window shows them.
class StockInWorkflow
{
public:
    explicit StockInWorkflow(TfrmDB &dm);

    // "1" -> "2": stamps the confirmer, date and time and posts every line to the stock
    // batches (SP_WZ_RKDTJ0; a return to stock '07' is posted by the database's status
    // trigger), then commits. confirmDate ('YYYYMMDD') is the stock-in date
    // the user chose where the site lets him; empty takes the server's date.
    void confirmStockIn(qint64 docId, qint64 storeId, qint64 userId,
                        const QString &confirmDate = {});
    // "2" -> "3": stamps the auditor, date and time; no effect on stock.
    void auditStockIn(qint64 docId, qint64 storeId, qint64 userId);
    // "1" -> "4".
    void voidStockIn(qint64 docId, qint64 storeId);
    // The audit that follows a confirmation by itself when the stock-in entry of
    // AutoAuditFlags is "Y"; returns whether it audited.
    bool autoAudit(qint64 docId, qint64 storeId, qint64 userId, const WzParameters &params);

private:
    // Runs a guarded status update; throws unless it changed exactly one row.
    void changeStatus(const QString &sql, const QVariantList &params, qint64 docId);

    TfrmDB &m_dm;
};
