/*
 * Enters the six statistics windows in the registry, each class under a string equal to its own
 * name.
 */
#include "reports/CrossTabWindows.h"

#include "components/WindowRegistry.h"
#include "reports/TFrmWZ_KSRKHZB.h"
#include "reports/TFrmWZ_KSSLHZB.h"
#include "reports/TFrmWZ_KSTHHZB.h"
#include "reports/TfrmWZ_CKEJFLTJ.h"
#include "reports/TfrmWZ_KSCLFYTJ.h"
#include "reports/TfrmWZ_YJFYTJ.h"

using namespace Qt::StringLiterals;

void registerCrossTabWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_KSCLFYTJ>(u"TfrmWZ_KSCLFYTJ"_s);
    registry.registerWindow<TfrmWZ_YJFYTJ>(u"TfrmWZ_YJFYTJ"_s);
    registry.registerWindow<TfrmWZ_CKEJFLTJ>(u"TfrmWZ_CKEJFLTJ"_s);
    // The names from here on begin with TFrm, those above with Tfrm; the string has to repeat the
    // spelling of its class.
    registry.registerWindow<TFrmWZ_KSSLHZB>(u"TFrmWZ_KSSLHZB"_s);
    registry.registerWindow<TFrmWZ_KSRKHZB>(u"TFrmWZ_KSRKHZB"_s);
    registry.registerWindow<TFrmWZ_KSTHHZB>(u"TFrmWZ_KSTHHZB"_s);
}
