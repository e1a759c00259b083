#pragma once

#include "components/QueryOption.h"

// The lookups of the equipment windows. The order of each lookup's columns is the order
// of its picked values (ResultList), which the windows read by position.

// Staff (vw_SB_YGBM00) keyed by the badge number: 0 name, 1 sex, 2 badge, 3 staff id
// (hidden), 4 pinyin, 5 wubi.
TQueryOption EquipmentStaffLookupOption();
// Assets (vw_SB_SBBM00): 0 name, 1 unit, 2 size, 3 reference price, 4 model, 5 code,
// 6 pinyin, 7 wubi, 8 asset id (hidden).
TQueryOption EquipmentAssetLookupOption();
// Vendors (vw_SB_CJ0000): 0 name, 1 code, 2 pinyin, 3 wubi, 4 country, 5 vendor id
// (hidden).
TQueryOption EquipmentVendorLookupOption();
// Accessories (vw_SB_SBBM00): 0 name, 1 unit, 2 code, 3 pinyin, 4 wubi, 5 asset id
// (hidden).
TQueryOption AccessoryLookupOption();
