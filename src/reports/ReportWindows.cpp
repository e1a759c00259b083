#include "components/WindowRegistry.h"
#include "reports/CrossTabWindows.h"
#include "reports/TfrmWZ_WZKCCX.h"
#include "reports/TfrmWZ_WZKQYJ.h"
#include "reports/TfrmWZ_WZXQGL.h"
#include "reports/TfrmWZ_gwKCCX.h"

using namespace Qt::StringLiterals;

// The stock queries that the main window opens by name.
void registerReportWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_WZKCCX>(u"TfrmWZ_WZKCCX"_s);
    registry.registerWindow<TfrmWZ_gwKCCX>(u"TfrmWZ_gwKCCX"_s);
    registry.registerWindow<TfrmWZ_WZKQYJ>(u"TfrmWZ_WZKQYJ"_s);
    registry.registerWindow<TfrmWZ_WZXQGL>(u"TfrmWZ_WZXQGL"_s);
    registerCrossTabWindows(registry);
}
