/*
 * Ties each window class to the string under which it can be asked for, so that a caller needs the
 * name and not the class. The function only fills the registry it is handed and keeps no state of
 * its own, so the names exist from the moment it has run.
 */
#include "components/WindowRegistry.h"
#include "stockout/TFrmWZ_BRGMHC.h"
#include "stockout/TfrmWZ_BRLSQR.h"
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
#include "stockout/TfrmWZ_WZCKTC.h"
#include "stockout/TfrmWZ_WZCKXG.h"
#include "stockout/TfrmWZ_XSQLDXX.h"

using namespace Qt::StringLiterals;

// The windows of stock-out, requisitions and patient retail that the main window opens
// by name.
void registerStockOutWindows(WindowRegistry &registry)
{
    // The compiler checks the class but not the string, so a misspelt name still builds and the
    // window is then registered under the wrong one.
    registry.registerWindow<TfrmWZ_QLDSR>(u"TfrmWZ_QLDSR"_s);
    registry.registerWindow<TfrmWZ_QLDQR>(u"TfrmWZ_QLDQR"_s);
    registry.registerWindow<TfrmWZ_QLDCX>(u"TfrmWZ_QLDCX"_s);
    registry.registerWindow<TfrmWZ_WZCKSR>(u"TfrmWZ_WZCKSR"_s);
    registry.registerWindow<TfrmWZ_WZCKQR>(u"TfrmWZ_WZCKQR"_s);
    registry.registerWindow<TfrmWZ_WZCKSH>(u"TfrmWZ_WZCKSH"_s);
    registry.registerWindow<TfrmWZ_WZCKCX>(u"TfrmWZ_WZCKCX"_s);
    registry.registerWindow<TfrmWZ_WZCKTC>(u"TfrmWZ_WZCKTC"_s);
    registry.registerWindow<TfrmWZ_WZCKXG>(u"TfrmWZ_WZCKXG"_s);
    registry.registerWindow<TfrmWZ_QLDCL>(u"TfrmWZ_QLDCL"_s);
    registry.registerWindow<TfrmWZ_TSQLSH>(u"TfrmWZ_TSQLSH"_s);
    registry.registerWindow<TfrmWZ_XSQLDXX>(u"TfrmWZ_XSQLDXX"_s);
    registry.registerWindow<TFrmWZ_BRGMHC>(u"TFrmWZ_BRGMHC"_s);
    registry.registerWindow<TfrmWZ_BRLSQR>(u"TfrmWZ_BRLSQR"_s);
    // No window class stands behind this name: it leads to a function, hence the other kind of
    // registration.
    registry.registerActionHandler(u"C_QLDTQ"_s, C_QLDTQExecute);
}
