/*
 * Ties each transfer window class to the text name it is registered under. The name is a plain
 * string that repeats the class name, so renaming a class does not change it and the compiler
 * reports no mismatch.
 */
#include "components/WindowRegistry.h"
#include "transfers/TfrmWZ_CKDBDCX.h"
#include "transfers/TfrmWZ_CKDBDQR.h"
#include "transfers/TfrmWZ_CKDBDSH.h"
#include "transfers/TfrmWZ_CKDBDSR.h"
#include "transfers/TfrmWZ_CKDBDTC.h"
#include "transfers/TfrmWZ_DBDRKCX.h"

using namespace Qt::StringLiterals;

// The windows of transfers between storerooms that the main window opens by name.
void registerTransferWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_CKDBDSR>(u"TfrmWZ_CKDBDSR"_s);
    registry.registerWindow<TfrmWZ_CKDBDQR>(u"TfrmWZ_CKDBDQR"_s);
    registry.registerWindow<TfrmWZ_CKDBDSH>(u"TfrmWZ_CKDBDSH"_s);
    registry.registerWindow<TfrmWZ_CKDBDTC>(u"TfrmWZ_CKDBDTC"_s);
    registry.registerWindow<TfrmWZ_CKDBDCX>(u"TfrmWZ_CKDBDCX"_s);
    registry.registerWindow<TfrmWZ_DBDRKCX>(u"TfrmWZ_DBDRKCX"_s);
}
