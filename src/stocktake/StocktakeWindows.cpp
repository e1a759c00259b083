/*
 * Enters the stocktake windows and menu actions into the registry under fixed names, so that
 * callers can open or run them without knowing the classes.
 */
#include "components/WindowRegistry.h"
#include "stocktake/TFrmWZ_PDDSC.h"
#include "stocktake/TfrmWZ_KSPDSH.h"
#include "stocktake/TfrmWZ_KSPDSR.h"
#include "stocktake/TfrmWZ_PDDCX.h"
#include "stocktake/TfrmWZ_PDDSH.h"
#include "stocktake/TfrmWZ_PDDSR.h"
#include "stocktake/TfrmWZ_PDDXG.h"
#include "stocktake/TfrmWZ_WZZLPD.h"
#include "stocktake/TfrmWZ_ZJHZB0.h"
#include "stocktake/TfrmWZ_ZJMXB.h"
#include "stocktake/TfrmWZ_ZJYBB0.h"
#include "stocktake/TfrmWZ_ZLPDSH.h"

using namespace Qt::StringLiterals;

// The stocktaking windows that the main window opens by name.
void registerStocktakeWindows(WindowRegistry &registry)
{
    // The key is a string independent of the class, so renaming a class does not change the name
    // callers must use.
    registry.registerWindow<TfrmWZ_PDDSR>(u"TfrmWZ_PDDSR"_s);
    registry.registerWindow<TfrmWZ_PDDXG>(u"TfrmWZ_PDDXG"_s);
    registry.registerWindow<TfrmWZ_PDDSH>(u"TfrmWZ_PDDSH"_s);
    registry.registerWindow<TfrmWZ_PDDCX>(u"TfrmWZ_PDDCX"_s);
    registry.registerWindow<TfrmWZ_ZJYBB0>(u"TfrmWZ_ZJYBB0"_s);
    registry.registerWindow<TfrmWZ_ZJHZB0>(u"TfrmWZ_ZJHZB0"_s);
    registry.registerWindow<TfrmWZ_ZJMXB>(u"TfrmWZ_ZJMXB"_s);
    registry.registerWindow<TfrmWZ_WZZLPD>(u"TfrmWZ_WZZLPD"_s);
    registry.registerWindow<TfrmWZ_ZLPDSH>(u"TfrmWZ_ZLPDSH"_s);
    registry.registerWindow<TfrmWZ_KSPDSR>(u"TfrmWZ_KSPDSR"_s);
    registry.registerWindow<TfrmWZ_KSPDSH>(u"TfrmWZ_KSPDSH"_s);
    // These entries run a function instead of creating a window: each checks the storeroom's
    // stocktake state first, and K_WZQXPD opens no window at all.
    registry.registerActionHandler(u"K_WZZLPD"_s, K_WZZLPDExecute);
    registry.registerActionHandler(u"K_ZLPDSH"_s, K_ZLPDSHExecute);
    registry.registerActionHandler(u"K_WZQXPD"_s, K_WZQXPDExecute);
}
