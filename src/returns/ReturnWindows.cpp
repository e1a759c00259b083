#include "components/WindowRegistry.h"
#include "returns/TfrmWZ_WZTH.h"
#include "returns/TfrmWZ_WZTK.h"
#include "returns/TfrmWZ_WZTKSQ.h"

using namespace Qt::StringLiterals;

// The windows of returns to stock and to suppliers that the main window opens by name.
void registerReturnWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_WZTK>(u"TfrmWZ_WZTK"_s);
    registry.registerWindow<TfrmWZ_WZTKSQ>(u"TfrmWZ_WZTKSQ"_s);
    registry.registerWindow<TfrmWZ_WZTH>(u"TfrmWZ_WZTH"_s);
}
