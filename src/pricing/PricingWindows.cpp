#include "components/WindowRegistry.h"
#include "pricing/TFrmWZ_WZPCTJ.h"
#include "pricing/TfrmWZ_PCTJCX.h"
#include "pricing/TfrmWZ_PCTJQR.h"

using namespace Qt::StringLiterals;

// The windows of batch price adjustments that the main window opens by name.
void registerPricingWindows(WindowRegistry &registry)
{
    registry.registerWindow<TFrmWZ_WZPCTJ>(u"TFrmWZ_WZPCTJ"_s);
    registry.registerWindow<TfrmWZ_PCTJQR>(u"TfrmWZ_PCTJQR"_s);
    registry.registerWindow<TfrmWZ_PCTJCX>(u"TfrmWZ_PCTJCX"_s);
}
