/*
 * Registers the window class TFrmBB_FORM in the registry under its own name.
 */
#include "components/WindowRegistry.h"
#include "printing/UnitBB_FORM.h"

using namespace Qt::StringLiterals;

void registerPrintingWindows(WindowRegistry &registry)
{
    registry.registerWindow<TFrmBB_FORM>(u"TFrmBB_FORM"_s);
}
