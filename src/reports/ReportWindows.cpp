/*
 * Fills the window registry with the report windows, pairing each class with its own name as a
 * string. The cross-tab windows are added through their own registration function, called between
 * the stock group and the requisition group.
 */
#include "components/WindowRegistry.h"
#include "reports/CrossTabWindows.h"
#include "reports/TfrmWZ_DZYHKSFB.h"
#include "reports/TfrmWZ_KSLYMX.h"
#include "reports/TfrmWZ_KSLYMXBB.h"
#include "reports/TfrmWZ_KSMXZ.h"
#include "reports/TfrmWZ_LYFBB.h"
#include "reports/TfrmWZ_SLMXZ.h"
#include "reports/TfrmWZ_SLMXZ_JV.h"
#include "reports/TfrmWZ_WZKCCX.h"
#include "reports/TfrmWZ_WZKQYJ.h"
#include "reports/TfrmWZ_WZLSZ.h"
#include "reports/TfrmWZ_WZMXZ_JV.h"
#include "reports/TfrmWZ_WZXQGL.h"
#include "reports/TfrmWZ_WZZZ00.h"
#include "reports/TfrmWZ_gwKCCX.h"

using namespace Qt::StringLiterals;

// The stock queries, ledgers and journal that the main window opens by name.
void registerReportWindows(WindowRegistry &registry)
{
    // The string repeats the template argument by hand and the compiler cannot compare the two, so
    // a misspelt name still builds but registers the window under a key that differs from its
    // class.
    registry.registerWindow<TfrmWZ_WZKCCX>(u"TfrmWZ_WZKCCX"_s);
    registry.registerWindow<TfrmWZ_gwKCCX>(u"TfrmWZ_gwKCCX"_s);
    registry.registerWindow<TfrmWZ_WZKQYJ>(u"TfrmWZ_WZKQYJ"_s);
    registry.registerWindow<TfrmWZ_WZXQGL>(u"TfrmWZ_WZXQGL"_s);
    // This class has no include under its own name; it arrives through one of the other headers
    // above.
    registry.registerWindow<TfrmWZ_WZMXZ>(u"TfrmWZ_WZMXZ"_s);
    registry.registerWindow<TfrmWZ_WZMXZ_JV>(u"TfrmWZ_WZMXZ_JV"_s);
    registry.registerWindow<TfrmWZ_SLMXZ>(u"TfrmWZ_SLMXZ"_s);
    registry.registerWindow<TfrmWZ_SLMXZ_JV>(u"TfrmWZ_SLMXZ_JV"_s);
    registry.registerWindow<TfrmWZ_WZZZ00>(u"TfrmWZ_WZZZ00"_s);
    registry.registerWindow<TfrmWZ_WZLSZ>(u"TfrmWZ_WZLSZ"_s);
    registerCrossTabWindows(registry);
    // Requisition reports and the low-value ledgers by department.
    registry.registerWindow<TfrmWZ_KSLYMX>(u"TfrmWZ_KSLYMX"_s);
    registry.registerWindow<TfrmWZ_KSLYMXBB>(u"TfrmWZ_KSLYMXBB"_s);
    registry.registerWindow<TfrmWZ_LYFBB>(u"TfrmWZ_LYFBB"_s);
    registry.registerWindow<TfrmWZ_KSMXZ>(u"TfrmWZ_KSMXZ"_s);
    registry.registerWindow<TfrmWZ_DZYHKSFB>(u"TfrmWZ_DZYHKSFB"_s);
}
