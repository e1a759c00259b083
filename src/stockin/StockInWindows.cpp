/*
 * Fills the registry with the eight stock-in windows, tying each class to the text key by which it
 * is opened.
 */
#include "components/WindowRegistry.h"
#include "stockin/TfrmWZ_WZRK.h"
#include "stockin/TfrmWZ_WZRKCX.h"
#include "stockin/TfrmWZ_WZRKHZ.h"
#include "stockin/TfrmWZ_WZRKMX.h"
#include "stockin/TfrmWZ_WZRKQR.h"
#include "stockin/TfrmWZ_WZRKSH.h"
#include "stockin/TfrmWZ_WZRKTR.h"
#include "stockin/TfrmWZ_WZRKXG.h"

using namespace Qt::StringLiterals;

// The windows of stock-in that the main window opens by name.
void registerStockInWindows(WindowRegistry &registry)
{
    // The compiler does not tie the key to the class: renaming a class leaves its text as it was,
    // and callers must spell the key exactly as here.
    registry.registerWindow<TfrmWZ_WZRK>(u"TfrmWZ_WZRK"_s);
    registry.registerWindow<TfrmWZ_WZRKQR>(u"TfrmWZ_WZRKQR"_s);
    registry.registerWindow<TfrmWZ_WZRKSH>(u"TfrmWZ_WZRKSH"_s);
    registry.registerWindow<TfrmWZ_WZRKCX>(u"TfrmWZ_WZRKCX"_s);
    registry.registerWindow<TfrmWZ_WZRKMX>(u"TfrmWZ_WZRKMX"_s);
    registry.registerWindow<TfrmWZ_WZRKHZ>(u"TfrmWZ_WZRKHZ"_s);
    registry.registerWindow<TfrmWZ_WZRKTR>(u"TfrmWZ_WZRKTR"_s);
    registry.registerWindow<TfrmWZ_WZRKXG>(u"TfrmWZ_WZRKXG"_s);
}
