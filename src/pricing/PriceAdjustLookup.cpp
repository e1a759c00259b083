/*
 * Describes the batch lookup and turns the row picked in it into an adjustment line. The two
 * halves are tied by lookupFields(): the option adds its fields in that order, and the picked
 * values are read back by position in the same list. A field added, removed or moved there
 * therefore changes both sides together.
 */
#include "pricing/PriceAdjustLookup.h"

using namespace Qt::StringLiterals;

namespace {

// The lookup's fields in the order the pick returns their values.
const QStringList &lookupFields()
{
    static const QStringList fields {
        u"WZMC00"_s, u"GG0000"_s, u"WZXH00"_s, u"JLDW00"_s, u"KCZSL0"_s, u"PH0000"_s,
        u"CKLSJ0"_s, u"CJMC00"_s, u"WZSXMC"_s, u"WZJCL0"_s, u"KCSL00"_s, u"PYSM00"_s,
        u"WBSM00"_s, u"WZID00"_s, u"GJMC00"_s, u"CJID00"_s, u"KCID00"_s, u"WZLBMC"_s,
        u"GGXH00"_s, u"CGJ000"_s, u"CKPFJ0"_s, u"BZBHSL"_s, u"BZDW00"_s, u"CGJBZ0"_s};
    return fields;
}

// An unknown field (index -1) or a pick with too few values gives an empty string, since
// QStringList::value() tolerates an index out of range.
QString valueOf(const QStringList &values, const QString &field)
{
    return values.value(int(lookupFields().indexOf(field))).trimmed();
}

} // namespace

TQueryOption PriceAdjustBatchLookupOption(qint64 storeroom)
{
    TQueryOption o;
    o.TableName = u"VW_WZ_CKKCCX"_s;
    // These captions belong to the first 11 entries of lookupFields() by position. The fields
    // after them are added hidden, so that the pick still returns ids, units and prices.
    const QList<std::pair<QString, int>> shown {
        {u"名称"_s, 170}, {u"规格"_s, 80}, {u"型号"_s, 60},  {u"单位"_s, 40},
        {u"库存数"_s, 60}, {u"批号"_s, 80}, {u"零售价"_s, 60}, {u"生产厂家"_s, 120},
        {u"物资类别"_s, 70}, {u"加成率"_s, 50}, {u"库存数(包装)"_s, 80}};
    const QStringList &fields = lookupFields();
    for (int i = 0; i < fields.size(); ++i) {
        if (i < shown.size())
            o.addField(fields[i], shown[i].first, shown[i].second);
        else
            o.addField(fields[i], fields[i], 0, false);
    }
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.RecordNumber = 30;
    o.FilterStr = u"KCBMBH=?"_s;
    o.FilterParams = {storeroom};
    return o;
}

bool FillAdjustLineFromBatch(PriceAdjustLine &line, const QStringList &values)
{
    if (values.size() <= 4 || valueOf(values, u"WZMC00"_s).isEmpty())
        return false;
    // The line is built apart and assigned at the end, so what the pick does not give, such as
    // TJLSH0 and HGH000, is blank rather than left over from the previous batch.
    PriceAdjustLine l;
    l.WZMC00 = valueOf(values, u"WZMC00"_s);
    l.GG0000 = valueOf(values, u"GG0000"_s);
    l.WZXH00 = valueOf(values, u"WZXH00"_s);
    l.JLDW00 = valueOf(values, u"JLDW00"_s);
    l.WZID00 = valueOf(values, u"WZID00"_s);
    l.WZSXMC = valueOf(values, u"WZSXMC"_s);
    l.PH0000 = valueOf(values, u"PH0000"_s);
    l.KCID00 = valueOf(values, u"KCID00"_s);
    l.GGXH00 = valueOf(values, u"GGXH00"_s);
    l.CGJ000 = valueOf(values, u"CGJ000"_s);
    l.CKPFJ0 = valueOf(values, u"CKPFJ0"_s);
    l.CKLSJ0 = valueOf(values, u"CKLSJ0"_s);
    l.BZBHSL = valueOf(values, u"BZBHSL"_s);
    l.BZDW00 = valueOf(values, u"BZDW00"_s);
    // The names cross over here: the lookup's KCZSL0 is the stock count and its KCSL00 the stock
    // in packages, which the line keeps in BZKCSL.
    l.KCSL00 = valueOf(values, u"KCZSL0"_s);
    l.BZKCSL = valueOf(values, u"KCSL00"_s);
    l.BZDJ00 = valueOf(values, u"CGJBZ0"_s);
    // New prices start equal to the old ones, so a fresh line shows differences of zero until a
    // price is typed.
    l.XBZDJ0 = l.BZDJ00;
    l.XCKLSJ = l.CKLSJ0;
    l.XWZJCL = valueOf(values, u"WZJCL0"_s);
    // The remark is the one value carried over when another batch is picked for the line.
    l.BZ0000 = line.BZ0000;
    line = l;
    return true;
}
