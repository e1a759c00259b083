#include "components/WindowRegistry.h"
#include "losses/TfrmWZ_BSDCX.h"
#include "losses/TfrmWZ_BSDSH.h"
#include "losses/TfrmWZ_BSDSR.h"
#include "losses/TfrmWZ_DZYHFBZ.h"

using namespace Qt::StringLiterals;

// The windows of losses and the low-value ledger that the main window opens by name.
void registerLossWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_BSDSR>(u"TfrmWZ_BSDSR"_s);
    registry.registerWindow<TfrmWZ_BSDSH>(u"TfrmWZ_BSDSH"_s);
    registry.registerWindow<TfrmWZ_BSDCX>(u"TfrmWZ_BSDCX"_s);
    registry.registerWindow<TfrmWZ_DZYHFBZ>(u"TfrmWZ_DZYHFBZ"_s);
}
