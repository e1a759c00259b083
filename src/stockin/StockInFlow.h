#pragma once

#include "documents/DocumentFlow.h"
#include "printing/DocumentPrintSettings.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class TfrmDB;
struct StockInPrintCall;

// What confirming, auditing and voiding stock-ins read of the session, the system
// parameters and the user's options, taken once so that the rules never reach for
// globals and tests set exactly what a case needs.
struct StockInFlowSettings
{
    qint64 userId = 0;
    qint64 deptId = 0;
    QString siteVariant = QStringLiteral("0"); // WZ_YYGXH
    bool autoAudit = false; // stock-in entry (1) of AutoAuditFlags is "Y"
    bool askAudit = false; // user option WZ_SFTSSH
    bool askConfirmAfterSave = false; // user option WZ_SFTSQR
    // The print offered after a confirmation, an audit and (site variant "9") a void:
    // never at site variant "3"; without a question when the user's option
    // WZ_DJQRSFZJDY says to print at once after confirming.
    bool offerPrint = false;
    bool printWithoutAsking = false;
    // WZ_QMTDYDY "Y": a template print right after saving shows its preview first.
    bool previewTemplateAfterSave = true;
    DocumentPrintSettings prints;

    // Site variant "3" stores the stock-in date the confirmer chose as the confirmation
    // date (and offers no prints).
    bool chosenConfirmDate() const { return siteVariant == QStringLiteral("3"); }

    static StockInFlowSettings current();
};

struct StockInVoidResult
{
    enum class Outcome { NotAllowed, Declined, Voided, Failed };
    Outcome outcome = Outcome::NotAllowed;
    DocumentFlowError error;
};

struct StockInAfterSaveResult
{
    bool confirmed = false;
    bool audited = false;
    bool failed = false;
    DocumentFlowError error;
};

// The texts of the workflow.
QString StockInAskCaption();
QString ConfirmStockInQuestion(const QString &number);
QString AuditStockInQuestion(const QString &number);
QString VoidStockInQuestion(const QString &number);
QString ConfirmAfterSaveQuestion();

// Documents that came back from a department ("退库" in the remark) belong to the return
// that made them: they are neither voided nor edited from the confirmation list.
bool StockInFromDeptReturn(const QString &remark);

// Confirming, auditing and voiding stock-in documents of the login storeroom, as the
// confirmation and audit windows and the input window do it. Every status change is
// the guarded one of StockInWorkflow: it changes the document only from the status the
// list showed, so a document that another workstation changed meanwhile is reported
// and nothing of it is written. Questions go through the presenter; errors come back
// for the window to show.
class StockInFlow
{
public:
    StockInFlow(TfrmDB &dm, StockInFlowSettings settings);

    // Called with the index of the document about to be asked for, so that the window
    // makes its row current first.
    using MakeCurrent = std::function<void(int index)>;

    // Confirms the documents one by one, each after its own question and in its own
    // transaction (status '2', stamp and posting), then audits it when the switch says
    // so or the user agrees. The first No or the first error ends the run.
    DocumentRunResult confirmDocuments(const QList<FlowDocument> &docs,
                                      const MakeCurrent &makeCurrent = {});
    // Audits the documents one by one, each after its own question and in its own
    // transaction. The first No or the first error ends the run.
    DocumentRunResult auditDocuments(const QList<FlowDocument> &docs,
                                    const MakeCurrent &makeCurrent = {});
    // Voids one document after the question; nothing at all for a department return.
    StockInVoidResult voidDocument(const FlowDocument &doc);

    // The input window's offer right after it saved a new document: when the user's
    // option says to ask and the user agrees, the document is confirmed and then audited
    // as after any confirmation. The document stays saved whatever fails here; a failed
    // confirmation leaves it unconfirmed, a failed audit leaves it confirmed.
    // confirmDate is the stock-in date chosen in site variant "3" ('YYYYMMDD').
    // Then the document's print is offered, confirmed or not, unless the confirmation
    // failed; typeName is the document's type name.
    StockInAfterSaveResult confirmAfterSave(qint64 docId, const QString &confirmDate = {},
                                            const QString &typeName = {});

    // What prints a document once a print is chosen (RunStockInPrint unless replaced).
    using Printer = std::function<void(qint64 docId, const StockInPrintCall &call)>;
    void setPrinter(Printer printer) { m_printer = std::move(printer); }

private:
    // Changes one document after its question; false when it failed (the error is in
    // the result).
    using DocumentStep = std::function<bool(const FlowDocument &doc, DocumentRunResult &result)>;
    // Asks for each document in turn and runs the step on it; the first No or the first
    // failed step ends the run.
    DocumentRunResult runDocuments(const QList<FlowDocument> &docs, const MakeCurrent &makeCurrent,
                                  QString (*question)(const QString &number),
                                  const DocumentStep &step);

    // Confirms one document; the stock-in date ('YYYYMMDD') counts only where the
    // confirmer chooses it. False when it failed (the error is set).
    bool confirm(qint64 docId, const QString &stockInDate, DocumentFlowError &error);

    enum class AuditStep { None, Audited, Failed };
    AuditStep auditAfterConfirm(qint64 docId, DocumentFlowError &error);

    // Offers the print after a step: asks the question unless asking is switched off,
    // then prints the call. Nothing when prints are not offered.
    void offerPrint(qint64 docId, const QString &question, bool ask, const StockInPrintCall &call);

    TfrmDB &m_dm;
    StockInFlowSettings m_settings;
    Printer m_printer;
};
