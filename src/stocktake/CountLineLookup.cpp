/*
 * Builds the query behind the material pick and turns a picked row into a count line. The row
 * arrives as plain texts without names, so the two halves are tied together solely by column
 * position. LinesWithMaterial later drops the lines whose material id is still 0.
 */
#include "stocktake/CountLineLookup.h"

#include "common/db/SqlHelpers.h"
#include "documents/LineEntryRules.h"

using namespace Qt::StringLiterals;

namespace {

// Positions of CountMaterialLookup's columns in a picked row.
enum LookupColumn {
    // These positions must follow the order of the addField calls in CountMaterialLookup. Thirteen
    // fields are added before the extra ones, so kExtFields is 13 and the extra fields are read
    // from 13 to 16. A column inserted in one place alone shifts each value after it into the
    // wrong member.
    kName, kSize, kPackageUnit, kPackagePrice, kPinyin, kWubi, kModel, kMaterial, kCategory,
    kUnit, kUnitPrice, kJoinedSize, kCode, kExtFields
};

QString at(const QStringList &values, int i)
{
    return values.value(i).trimmed();
}

} // namespace

TQueryOption CountMaterialLookup(const QString &categoryName,
                                 const std::array<QString, 4> &extFieldCaptions)
{
    TQueryOption o;
    o.TableName = u"VW_WZ_WZXX00"_s;
    o.FilterStr = u"SFYX00 = 'Y' and WZSXMC like ?"_s;
    o.FilterParams = {likePrefixPattern(categoryName.trimmed())};
    o.addField(u"WZMC00"_s, u"名称"_s, 150);
    o.addField(u"WZGG00"_s, u"规格"_s, 100);
    o.addField(u"BZDW00"_s, u"单位"_s, 40);
    o.addField(u"CKDJBZ"_s, u"单价"_s, 70);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 60);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 60);
    o.addField(u"WZXH00"_s, u"型号"_s, 60);
    o.addField(u"WZID00"_s, u"物资ID"_s, 40, false);
    o.addField(u"WZSXMC"_s, u"类别"_s, 60, false);
    o.addField(u"JLDW00"_s, u"计量单位"_s, 40, false);
    o.addField(u"CKDJ00"_s, u"计量单价"_s, 60, false);
    o.addField(u"GGXH00"_s, u"规格+型号"_s, 100, false);
    o.addField(u"WZDMBM"_s, u"编码"_s, 80, false);
    AddExtFieldColumns(o);
    ShowExtFieldColumns(o, kExtFields, extFieldCaptions);
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    return o;
}

bool FillCountLineFromLookup(CountLine &line, const QStringList &values,
                             const std::array<QString, 4> &extFieldCaptions)
{
    bool numeric = false;
    // The id is checked before anything is written, so a refused row leaves the line as it was.
    const qint64 material = at(values, kMaterial).toLongLong(&numeric);
    if (!numeric || material == 0)
        return false;
    line.wzid = material;
    line.WZMC00 = at(values, kName);
    line.WZGG00 = at(values, kSize);
    line.WZXH00 = at(values, kModel);
    line.WZSXMC = at(values, kCategory);
    line.WZDW00 = at(values, kUnit);
    line.BZDW00 = at(values, kPackageUnit);
    line.packagePrice = at(values, kPackagePrice);
    line.DJ0000 = at(values, kUnitPrice);
    line.PYSM00 = at(values, kPinyin);
    line.WBSM00 = at(values, kWubi);
    line.GGXH00 = at(values, kJoinedSize);
    line.WZDMBM = at(values, kCode);
    QString *ext[] = {&line.XZZD01, &line.XZZD02, &line.XZZD03, &line.XZZD04};
    // An extra field that is not in use keeps what the line already holds.
    for (int k = 0; k < 4; ++k)
        if (ExtFieldInUse(extFieldCaptions[size_t(k)]))
            *ext[k] = at(values, kExtFields + k);
    // Nothing of it is on the books: what is counted is a gain at the issue price.
    line.ZMS000 = u"0"_s;
    // With 0 booked, EnterCount makes the whole count the difference: 3 packages at 2.50 give a
    // difference of 3 and an amount of 7.50.
    line.bookPackages = u"0"_s;
    line.ZMJE00 = u"0"_s;
    line.ZMJE01.clear();
    line.packageRetail.clear();
    line.DJ0001.clear();
    line.counted.clear();
    line.differencePackages.clear();
    line.SWJE00.clear();
    line.YKJE00.clear();
    line.SWJE01.clear();
    line.YKJE01.clear();
    // An earlier typed count belonged to the previous material, so the line is uncounted again.
    line.countEdited = false;
    return true;
}

QList<CountLine> LinesWithMaterial(const QList<CountLine> &lines)
{
    QList<CountLine> kept;
    for (const CountLine &l : lines)
        if (l.wzid != 0)
            kept << l;
    return kept;
}
