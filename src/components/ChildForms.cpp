/*
 * Passes requests to open a window by name to one replaceable function, and closes windows by
 * searching the application's widgets for a matching object name.
 */
#include "components/ChildForms.h"

#include "common/messages/Messages.h"
#include "components/UnitRootModel.h"

#include <QApplication>
#include <QPointer>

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

void CloseChildForms(const QString &formName)
{
    // Collected first and closed afterwards, because closing may delete windows and change the
    // widget list. The QPointer turns null if closing one window destroys another still waiting
    // here.
    QList<QPointer<TfrmRootModel>> windows;
    for (QWidget *w : QApplication::allWidgets()) {
        auto *form = qobject_cast<TfrmRootModel *>(w);
        if (form && form->isVisible()
            && form->objectName().compare(formName, Qt::CaseInsensitive) == 0)
            windows << form;
    }
    for (const QPointer<TfrmRootModel> &form : windows) {
        if (form)
            form->close();
    }
}

ChildFormOpener setChildFormOpener(ChildFormOpener o)
{
    ChildFormOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}
