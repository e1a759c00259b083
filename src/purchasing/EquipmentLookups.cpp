/*
 * Builds the query options behind the staff, asset, vendor and accessory lookups: the view to
 * read, the columns to show with their widths, and the two fields to search in. Each call returns
 * a fresh option, so a window can alter its own without touching another's.
 */
#include "purchasing/EquipmentLookups.h"

using namespace Qt::StringLiterals;

namespace {

// The asset and accessory lookups share this view and these search fields. The columns are left to
// the callers, because the two lists differ in order and length.
TQueryOption assetOption()
{
    TQueryOption o;
    o.TableName = u"vw_SB_SBBM00"_s;
    o.searchIn(u"SBBH00"_s, u"SBMC00"_s);
    return o;
}

} // namespace

TQueryOption EquipmentStaffLookupOption()
{
    TQueryOption o;
    o.TableName = u"vw_SB_YGBM00"_s;
    o.addField(u"ZWXM00"_s, u"姓名"_s, 80);
    o.addField(u"XB0000"_s, u"性别"_s, 40);
    o.addField(u"XKH000"_s, u"胸卡号"_s, 70);
    o.addField(u"YGBH00"_s, u"员工编号"_s, 60, false);
    o.addField(u"PYSM00"_s, u"拼音首码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔首码"_s, 70);
    o.searchIn(u"XKH000"_s, u"ZWXM00"_s);
    return o;
}

TQueryOption EquipmentAssetLookupOption()
{
    TQueryOption o = assetOption();
    o.addField(u"SBMC00"_s, u"资产名称"_s, 130);
    o.addField(u"JLDW00"_s, u"计量单位"_s, 60);
    o.addField(u"GG0000"_s, u"规格"_s, 70);
    o.addField(u"CKDJ00"_s, u"参考单价"_s, 70);
    o.addField(u"XH0000"_s, u"型号"_s, 70);
    o.addField(u"SBBH00"_s, u"资产编号"_s, 70);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 60);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 60);
    o.addField(u"SBID00"_s, u"内部号"_s, 40, false);
    return o;
}

TQueryOption EquipmentVendorLookupOption()
{
    TQueryOption o;
    o.TableName = u"vw_SB_CJ0000"_s;
    o.addField(u"CJMC00"_s, u"厂家名称"_s, 180);
    o.addField(u"CJBH00"_s, u"厂家编号"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 70);
    o.addField(u"GJMC00"_s, u"国别名称"_s, 60);
    o.addField(u"CJID00"_s, u"厂家流水号"_s, 40, false);
    o.searchIn(u"CJBH00"_s, u"CJMC00"_s);
    return o;
}

TQueryOption AccessoryLookupOption()
{
    TQueryOption o = assetOption();
    o.addField(u"SBMC00"_s, u"资产名称"_s, 150);
    o.addField(u"JLDW00"_s, u"计量单位"_s, 60);
    // The code is at position 2 here but at 5 in EquipmentAssetLookupOption, and the id is at 5
    // instead of 8, so the picks of the two lookups cannot be read with the same positions.
    o.addField(u"SBBH00"_s, u"资产编号"_s, 70);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 70);
    o.addField(u"SBID00"_s, u"内部号"_s, 40, false);
    return o;
}
