#include "components/WindowRegistry.h"
#include "stockin/TfrmSB_RKDSR.h"
#include "stockin/TfrmWZ_CGJHCX.h"
#include "stockin/TfrmWZ_CGJHHB.h"
#include "stockin/TfrmWZ_CGJHRK.h"
#include "stockin/TfrmWZ_CGJHSH.h"
#include "stockin/TfrmWZ_CGJHSR.h"
#include "stockin/TfrmWZ_WZRK.h"
#include "stockin/TfrmWZ_WZRKCX.h"
#include "stockin/TfrmWZ_WZRKHZ.h"
#include "stockin/TfrmWZ_WZRKMX.h"
#include "stockin/TfrmWZ_WZRKQR.h"
#include "stockin/TfrmWZ_WZRKSH.h"
#include "stockin/TfrmWZ_WZRKTR.h"
#include "stockin/TfrmWZ_WZRKXG.h"

using namespace Qt::StringLiterals;

// The windows of stock-in and purchasing that the main window opens by name.
void registerStockInWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_WZRK>(u"TfrmWZ_WZRK"_s);
    registry.registerWindow<TfrmSB_RKDSR>(u"TfrmSB_RKDSR"_s);
    registry.registerWindow<TfrmWZ_WZRKQR>(u"TfrmWZ_WZRKQR"_s);
    registry.registerWindow<TfrmWZ_WZRKSH>(u"TfrmWZ_WZRKSH"_s);
    registry.registerWindow<TfrmWZ_WZRKCX>(u"TfrmWZ_WZRKCX"_s);
    registry.registerWindow<TfrmWZ_WZRKMX>(u"TfrmWZ_WZRKMX"_s);
    registry.registerWindow<TfrmWZ_WZRKHZ>(u"TfrmWZ_WZRKHZ"_s);
    registry.registerWindow<TfrmWZ_WZRKTR>(u"TfrmWZ_WZRKTR"_s);
    registry.registerWindow<TfrmWZ_WZRKXG>(u"TfrmWZ_WZRKXG"_s);
    registry.registerWindow<TfrmWZ_CGJHSR>(u"TfrmWZ_CGJHSR"_s);
    registry.registerWindow<TfrmWZ_CGJHHB>(u"TfrmWZ_CGJHHB"_s);
    registry.registerWindow<TfrmWZ_CGJHSH>(u"TfrmWZ_CGJHSH"_s);
    registry.registerWindow<TfrmWZ_CGJHRK>(u"TfrmWZ_CGJHRK"_s);
    registry.registerWindow<TfrmWZ_CGJHCX>(u"TfrmWZ_CGJHCX"_s);
}
