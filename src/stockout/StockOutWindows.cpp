#include "components/WindowRegistry.h"
#include "stockout/TfrmWZ_QLDCL.h"
#include "stockout/TfrmWZ_QLDCX.h"
#include "stockout/TfrmWZ_QLDQR.h"
#include "stockout/TfrmWZ_QLDSR.h"
#include "stockout/TfrmWZ_TQXZ.h"
#include "stockout/TfrmWZ_TSQLSH.h"
#include "stockout/TfrmWZ_WZCKCX.h"
#include "stockout/TfrmWZ_WZCKQR.h"
#include "stockout/TfrmWZ_WZCKSH.h"
#include "stockout/TfrmWZ_WZCKSR.h"
#include "stockout/TfrmWZ_XSQLDXX.h"

using namespace Qt::StringLiterals;

// The windows of stock-out, requisitions and patient retail that the main window opens
// by name.
void registerStockOutWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_QLDSR>(u"TfrmWZ_QLDSR"_s);
    registry.registerWindow<TfrmWZ_QLDQR>(u"TfrmWZ_QLDQR"_s);
    registry.registerWindow<TfrmWZ_QLDCX>(u"TfrmWZ_QLDCX"_s);
    registry.registerWindow<TfrmWZ_WZCKSR>(u"TfrmWZ_WZCKSR"_s);
    registry.registerWindow<TfrmWZ_WZCKQR>(u"TfrmWZ_WZCKQR"_s);
    registry.registerWindow<TfrmWZ_WZCKSH>(u"TfrmWZ_WZCKSH"_s);
    registry.registerWindow<TfrmWZ_WZCKCX>(u"TfrmWZ_WZCKCX"_s);
    registry.registerWindow<TfrmWZ_QLDCL>(u"TfrmWZ_QLDCL"_s);
    registry.registerWindow<TfrmWZ_TSQLSH>(u"TfrmWZ_TSQLSH"_s);
    registry.registerWindow<TfrmWZ_XSQLDXX>(u"TfrmWZ_XSQLDXX"_s);
    registry.registerActionHandler(u"C_QLDTQ"_s, C_QLDTQExecute);
}
