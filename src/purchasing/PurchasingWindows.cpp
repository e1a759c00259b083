#include "components/WindowRegistry.h"
#include "purchasing/TfrmSB_RKDSR.h"
#include "purchasing/TfrmWZ_CGJHCX.h"
#include "purchasing/TfrmWZ_CGJHHB.h"
#include "purchasing/TfrmWZ_CGJHRK.h"
#include "purchasing/TfrmWZ_CGJHSH.h"
#include "purchasing/TfrmWZ_CGJHSR.h"

using namespace Qt::StringLiterals;

// The windows of purchase plans and equipment stock-in that the main window opens by
// name. The stock-in window opens 资产录入 (TfrmSB_RKDSR) through the registry too.
void registerPurchasingWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmSB_RKDSR>(u"TfrmSB_RKDSR"_s);
    registry.registerWindow<TfrmWZ_CGJHSR>(u"TfrmWZ_CGJHSR"_s);
    registry.registerWindow<TfrmWZ_CGJHHB>(u"TfrmWZ_CGJHHB"_s);
    registry.registerWindow<TfrmWZ_CGJHSH>(u"TfrmWZ_CGJHSH"_s);
    registry.registerWindow<TfrmWZ_CGJHRK>(u"TfrmWZ_CGJHRK"_s);
    registry.registerWindow<TfrmWZ_CGJHCX>(u"TfrmWZ_CGJHCX"_s);
}
