#include "components/WindowRegistry.h"
#include "masterdata/TfrmWZ_KSSFWZWH.h"
#include "masterdata/TfrmWZ_SFDYWH.h"
#include "masterdata/TfrmWZ_SMWH.h"
#include "masterdata/TfrmWZ_WZZDDR_xls.h"
#include "masterdata/TfrmWZ_WZZDFP.h"
#include "masterdata/TfrmWZ_WZZDWH.h"

using namespace Qt::StringLiterals;

// The windows of the master data that the main window opens by name.
void registerMasterDataWindows(WindowRegistry &registry)
{
    registry.registerWindow<TfrmWZ_WZZDWH>(u"TfrmWZ_WZZDWH"_s);
    registry.registerWindow<TfrmWZ_WZZDFP>(u"TfrmWZ_WZZDFP"_s);
    registry.registerWindow<TfrmWZ_SMWH>(u"TfrmWZ_SMWH"_s);
    registry.registerWindow<TfrmWZ_SFDYWH>(u"TfrmWZ_SFDYWH"_s);
    registry.registerWindow<TfrmWZ_KSSFWZWH>(u"TfrmWZ_KSSFWZWH"_s);
    registry.registerWindow<TfrmWZ_WZZDDR_xls>(u"TfrmWZ_WZZDDR_xls"_s);
}
