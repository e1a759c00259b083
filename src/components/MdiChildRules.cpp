#include "components/MdiChildRules.h"

#include "components/StatusText.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

int MdiChildCount(const QWidget *form)
{
    const auto *sub = qobject_cast<const QMdiSubWindow *>(form->parentWidget());
    if (!sub || !sub->mdiArea())
        return 0;
    // A closed window lingers in the area until it is deleted, hidden; it no longer
    // counts.
    int count = 0;
    for (const QMdiSubWindow *w : sub->mdiArea()->subWindowList())
        count += w->isHidden() ? 0 : 1;
    return count;
}

void MdiChildActivated()
{
    ShowStatusText(QString());
}

void MdiChildClosing(const QWidget *form)
{
    if (MdiChildCount(form) == 1)
        ShowStatusText(u"系统准备就绪"_s);
}
