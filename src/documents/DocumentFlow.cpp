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
