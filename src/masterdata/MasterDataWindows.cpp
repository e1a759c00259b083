#include "components/WindowRegistry.h"
#include "masterdata/TfrmWZ_WZZDWH.h"

using namespace Qt::StringLiterals;

// The windows of the master data that the main window opens by name.
void registerMasterDataWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_WZZDWH>(u"TfrmWZ_WZZDWH"_s);
}
