/*
 * Walks the selected documents one by one, asking before each step and stopping at the first No or
 * failure; the shared message texts are here too. Steps already carried out are not undone when
 * the run stops.
 */
#include "documents/DocumentFlow.h"

#include "common/messages/Messages.h"

using namespace Qt::StringLiterals;

void ShowDocumentFlowError(const DocumentFlowError &error)
{
    ShowErrorDialog(error.caption, error.message, error.detail);
}

QString AuditAfterConfirmQuestion()
{
    return u"是否直接审核？"_s;
}

QString DocumentDataErrorMessage()
{
    return u"数据出错,可能是数据重复.*"_s;
}

QString SaveFailedMessage()
{
    return u"数据出错,可能是数据重复.*"_s;
}

DocumentRunResult RunDocumentSteps(const QList<FlowDocument> &docs,
                                   const std::function<void(int index)> &makeCurrent,
                                   const std::function<QString(const QString &number)> &question,
                                   const DocumentStep &step)
{
    DocumentRunResult result;
    for (int i = 0; i < docs.size(); ++i) {
        const FlowDocument &doc = docs[i];
        // Only makeCurrent may be left empty; question and step are called untested.
        if (makeCurrent)
            makeCurrent(i);
        if (!AskYesNo(question(doc.number), u"询问"_s)) {
            result.outcome = DocumentRunResult::Outcome::Declined;
            return result;
        }
        if (!step(doc, result)) {
            // An outcome the step has set itself is kept. The loop never counts done, so the step
            // must: if two documents succeed and the third fails, done is 2 only when the step
            // raised it.
            if (result.outcome == DocumentRunResult::Outcome::Completed)
                result.outcome = DocumentRunResult::Outcome::Failed;
            return result;
        }
    }
    return result;
}
