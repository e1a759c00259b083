/*
 * Defines the material lookup and reads its result back by position, so the order of the addField
 * calls and the indexes in PickedMaterialFromLookup must change together.
 */
#include "documents/MaterialPick.h"

using namespace Qt::StringLiterals;

TQueryOption MaterialPickLookupOption(bool lowValueOnly)
{
    TQueryOption o;
    o.TableName = u"VW_WZ_WZXX00"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 170);
    o.addField(u"WZGG00"_s, u"规格"_s, 100);
    o.addField(u"JLDW00"_s, u"计量单位"_s, 60);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 70);
    o.addField(u"WZID00"_s, u"WZID00"_s, 0, false);
    o.addField(u"WZXH00"_s, u"型号"_s, 0, false);
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    if (lowValueOnly)
        o.FilterStr = u"SXDM00='1'"_s;
    return o;
}

PickedMaterial PickedMaterialFromLookup(const QStringList &values)
{
    // Index 5 is WZID00 and index 6 WZXH00, hence at least seven values; a blank id counts as no
    // pick.
    if (values.size() < 7 || values.value(5).trimmed().isEmpty())
        return {};
    return {values.value(5).trimmed(), values.value(0).trimmed(), values.value(1).trimmed(),
            values.value(6).trimmed(), values.value(2).trimmed()};
}
