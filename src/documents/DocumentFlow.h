#pragma once

#include <QString>
#include <QList>
#include <QtGlobal>

#include <functional>

// What confirming, auditing and voiding documents of every kind share: the document a
// list hands to a status change, the error a failed step reports and how a run over
// the selected documents ended.

// A document of a workflow list, as the status changes need it.
struct FlowDocument
{
    qint64 id = 0;
    QString number; // RCKDH0, trimmed
    QString typeName; // RCKBMC, trimmed
    QString remark; // BZ0000
    QString stockInDate; // RKRQ00 of the confirmation list ('YYYYMMDD'), site variant "3"
    QString kind; // RCKLX0, trimmed
};

// What the window shows in its error dialog when a step failed.
struct DocumentFlowError
{
    QString caption;
    QString message;
    QString detail;
};
void ShowDocumentFlowError(const DocumentFlowError &error);

// How a run over the selected documents ended. Only a completed run re-reads the list:
// after a No or an error the list stays as it was, so the user sees where it stopped.
struct DocumentRunResult
{
    enum class Outcome { Completed, Declined, Failed };
    Outcome outcome = Outcome::Completed;
    int done = 0; // documents whose status changed before the run ended
    DocumentFlowError error;

    bool rereadList() const { return outcome == Outcome::Completed; }
};

// The texts of the workflow.
QString AuditAfterConfirmQuestion();
QString DocumentDataErrorMessage();
// What the user is told when a save failed.
QString SaveFailedMessage();

// The walk of the confirmation and audit windows over the selected documents: for each
// in turn, makeCurrent(index) (the window shows its row), the question (caption "询问"),
// then the step. The first No ends the run as declined, the first failed step as failed;
// a step that ends the run after reporting its own error returns false and sets the
// outcome to Declined itself.
using DocumentStep = std::function<bool(const FlowDocument &doc, DocumentRunResult &result)>;
DocumentRunResult RunDocumentSteps(const QList<FlowDocument> &docs,
                                   const std::function<void(int index)> &makeCurrent,
                                   const std::function<QString(const QString &number)> &question,
                                   const DocumentStep &step);
