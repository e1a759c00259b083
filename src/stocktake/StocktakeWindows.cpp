#include "components/WindowRegistry.h"
#include "stocktake/TfrmWZ_PDDCX.h"
#include "stocktake/TfrmWZ_PDDSH.h"
#include "stocktake/TfrmWZ_PDDSR.h"
#include "stocktake/TfrmWZ_PDDXG.h"
#include "stocktake/TfrmWZ_ZJHZB0.h"
#include "stocktake/TfrmWZ_ZJMXB.h"
#include "stocktake/TfrmWZ_ZJYBB0.h"

using namespace Qt::StringLiterals;

// The stocktaking windows that the main window opens by name.
void registerStocktakeWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_PDDSR>(u"TfrmWZ_PDDSR"_s);
    registry.registerWindow<TfrmWZ_PDDXG>(u"TfrmWZ_PDDXG"_s);
    registry.registerWindow<TfrmWZ_PDDSH>(u"TfrmWZ_PDDSH"_s);
    registry.registerWindow<TfrmWZ_PDDCX>(u"TfrmWZ_PDDCX"_s);
    registry.registerWindow<TfrmWZ_ZJYBB0>(u"TfrmWZ_ZJYBB0"_s);
    registry.registerWindow<TfrmWZ_ZJHZB0>(u"TfrmWZ_ZJHZB0"_s);
    registry.registerWindow<TfrmWZ_ZJMXB>(u"TfrmWZ_ZJMXB"_s);
}
