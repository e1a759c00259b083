#include "components/ChildForms.h"

#include "common/Messages.h"

using namespace Qt::StringLiterals;

namespace {

ChildFormOpener &opener()
{
    static ChildFormOpener o;
    return o;
}

} // namespace

QString NotRegisteredMessage(const QString &formName)
{
    return formName + u"没有注册,请在TfrmMain.FormShow中注册! "_s;
}

void OpenChildForm(const QString &formName)
{
    if (opener())
        opener()(formName);
    else
        ShowError(NotRegisteredMessage(formName));
}

ChildFormOpener setChildFormOpener(ChildFormOpener o)
{
    ChildFormOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}
