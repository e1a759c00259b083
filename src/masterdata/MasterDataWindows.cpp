/*
 * Binds the master data window classes to text keys in the registry passed in, so that a window
 * can be asked for by its key instead of its type. The registry is the only thing changed; nothing
 * is kept here.
 */
#include "components/WindowRegistry.h"
#include "masterdata/TFrmWZ_PZWHWH.h"
#include "masterdata/TfrmGDZC_CJ0000_ZD0000.h"
#include "masterdata/TfrmWZ_GHDWWH.h"
#include "masterdata/TfrmWZ_KCKSWH.h"
#include "masterdata/TfrmWZ_KSSFWZWH.h"
#include "masterdata/TfrmWZ_PZDEWH.h"
#include "masterdata/TfrmWZ_SCCJWH.h"
#include "masterdata/TfrmWZ_SFDYWH.h"
#include "masterdata/TfrmWZ_SMWH.h"
#include "masterdata/TfrmWZ_WZEJFL.h"
#include "masterdata/TfrmWZ_WZLBWH.h"
#include "masterdata/TfrmWZ_WZYJFL.h"
#include "masterdata/TfrmWZ_WZZDDR_xls.h"
#include "masterdata/TfrmWZ_WZZDFP.h"
#include "masterdata/TfrmWZ_WZZDWH.h"
#include "masterdata/TfrmWZ_ZBQWH.h"

using namespace Qt::StringLiterals;

// The windows of the master data that the main window opens by name.
void registerMasterDataWindows(WindowRegistry &registry)
{
    // Each key repeats the class name letter for letter. The compiler checks the class in the
    // angle brackets but not the text, so a renamed class keeps its old key until the text is
    // changed too.
    registry.registerWindow<TfrmWZ_WZZDWH>(u"TfrmWZ_WZZDWH"_s);
    registry.registerWindow<TfrmWZ_WZZDFP>(u"TfrmWZ_WZZDFP"_s);
    registry.registerWindow<TfrmWZ_SMWH>(u"TfrmWZ_SMWH"_s);
    registry.registerWindow<TfrmWZ_WZLBWH>(u"TfrmWZ_WZLBWH"_s);
    registry.registerWindow<TfrmWZ_WZYJFL>(u"TfrmWZ_WZYJFL"_s);
    registry.registerWindow<TfrmWZ_WZEJFL>(u"TfrmWZ_WZEJFL"_s);
    registry.registerWindow<TfrmWZ_GHDWWH>(u"TfrmWZ_GHDWWH"_s);
    registry.registerWindow<TfrmWZ_SCCJWH>(u"TfrmWZ_SCCJWH"_s);
    registry.registerWindow<TfrmGDZC_CJ0000_ZD0000>(u"TfrmGDZC_CJ0000_ZD0000"_s);
    registry.registerWindow<TfrmWZ_KCKSWH>(u"TfrmWZ_KCKSWH"_s);
    registry.registerWindow<TfrmWZ_PZDEWH>(u"TfrmWZ_PZDEWH"_s);
    registry.registerWindow<TfrmWZ_ZBQWH>(u"TfrmWZ_ZBQWH"_s);
    // Class and key start with TFrm here, where the other keys start with Tfrm.
    registry.registerWindow<TFrmWZ_PZWHWH>(u"TFrmWZ_PZWHWH"_s);
    registry.registerWindow<TfrmWZ_SFDYWH>(u"TfrmWZ_SFDYWH"_s);
    registry.registerWindow<TfrmWZ_KSSFWZWH>(u"TfrmWZ_KSSFWZWH"_s);
    registry.registerWindow<TfrmWZ_WZZDDR_xls>(u"TfrmWZ_WZZDDR_xls"_s);
}
