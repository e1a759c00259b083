#include "components/WindowRegistry.h"
#include "transfers/TfrmWZ_CKDBDQR.h"
#include "transfers/TfrmWZ_CKDBDSH.h"

using namespace Qt::StringLiterals;

// The windows of transfers between storerooms that the main window opens by name.
void registerTransferWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_CKDBDQR>(u"TfrmWZ_CKDBDQR"_s);
    registry.registerWindow<TfrmWZ_CKDBDSH>(u"TfrmWZ_CKDBDSH"_s);
}
