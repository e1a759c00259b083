#include "app/AppWiring.h"

#include "common/widgets/HisPublicWidgets.h"
#include "common/widgets/WidgetPresenter.h"

void installWidgetPresenter()
{
    static WidgetPresenter presenter;
    setPresenter(&presenter);
}

StartupHooks defaultStartupHooks()
{
    StartupHooks hooks;
    // No newer program is offered yet: the update check answers "no update".
    hooks.checkForUpdate = [](const QString &, int) { return false; };
    hooks.applyUserSkin = [] { ApplyUserSkin(); };
    return hooks;
}
