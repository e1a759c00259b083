/*
 * Holds the designed layout of the material lookup and reads the workstation's ini file for
 * changes to it and for column marks. A layout starts from design(), and LoadStockInInputLayout
 * then overwrites widths and shown flags by position; EnsureStockInInputDefaults has to run before
 * that if a file without entries is to be seeded first. Required and read-only columns share one
 * helper that looks up grid captions as keys. No state is kept between calls.
 */
#include "stockin/StockInGridSettings.h"

#include "common/text/IniFile.h"

using namespace Qt::StringLiterals;

MaterialLookupLayout MaterialLookupLayout::design()
{
    struct Field
    {
        const char16_t *field;
        const char16_t *caption;
        int width;
        bool shown;
    };
    // The row order is a contract: LoadStockInInputLayout addresses fields by index, so moving a
    // row gives it another entry's settings. The size is fixed at 30, and a removed row would
    // leave a null-pointer row at the end for the loop below.
    static constexpr Field kDesign[30] = {
        {u"WZMC00", u"名称", 90, true},        {u"GJMC00", u"国别", 40, false},
        {u"BZDW00", u"单位", 40, true},        {u"BZBHSL", u"转化率", 40, false},
        {u"WZSXMC", u"物资类别", 40, false},   {u"WZGG00", u"规格", 50, true},
        {u"WZXH00", u"型号", 50, true},        {u"RKDJBZ", u"单价", 50, true},
        {u"PYSM00", u"拼音码", 30, true},      {u"WBSM00", u"五笔码", 30, true},
        {u"WZID00", u"", 40, false},           {u"WZDMBM", u"物资编码", 40, false},
        {u"CKPFJ0", u"批发价", 40, false},     {u"CKDJ00", u"出库单价", 40, false},
        {u"WZLBMC", u"物资类别", 120, true},   {u"ZBXH00", u"中标序号", 40, false},
        {u"ZBQNM0", u"中标期", 40, false},     {u"KCSLBZ", u"库存", 40, true},
        {u"CJID00", u"", 40, false},           {u"CJMC00", u"生产厂家", 100, false},
        {u"PH0000", u"批号", 50, true},        {u"WZJCL0", u"加成率", 40, true},
        {u"GGXH00", u"规格+型号", 60, false},  {u"JLDW00", u"计量单位", 20, false},
        {u"XZZD01", u"自由字段01", 30, false}, {u"XZZD02", u"自由字段02", 30, false},
        {u"XZZD03", u"自由字段03", 30, false}, {u"XZZD04", u"自由字段04", 30, false},
        {u"ZBDJ00", u"中标单价", 50, true},    {u"ZBDW00", u"中标单位", 90, true},
    };
    MaterialLookupLayout layout;
    TQueryOption &o = layout.option;
    o.TableName = u"VW_WZ_WZXZ00"_s;
    o.FilterStr = u"SFYX00='Y'"_s;
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    for (const Field &f : kDesign)
        o.addField(QString::fromUtf16(f.field), QString::fromUtf16(f.caption), f.width, f.shown);
    return layout;
}

// The first pair is the pop-up width; pair n after it belongs to field n - 1, so "是,90" in the
// second pair shows field 0 at width 90. Inserting or moving a pair shifts the fields that later
// pairs apply to.
QList<QPair<QString, QString>> defaultStockInInputEntries()
{
    return {
        {u"宽度"_s, u"600"_s},         {u"物资名称"_s, u"是,90"_s},
        {u"国别"_s, u"否,40"_s},       {u"单位"_s, u"是,40"_s},
        {u"包装/计量"_s, u"否,40"_s},  {u"物资属性名称"_s, u"否,40"_s},
        {u"规格"_s, u"是,50"_s},       {u"型号"_s, u"是,50"_s},
        {u"拼音码"_s, u"是,30"_s},     {u"五笔码"_s, u"是,30"_s},
        {u"物质ID"_s, u"否,40"_s},     {u"物资编码"_s, u"否,40"_s},
        {u"批发价"_s, u"否,40"_s},     {u"出库单价"_s, u"否,40"_s},
        {u"物资类别"_s, u"是,120"_s},  {u"中标序号"_s, u"否,40"_s},
        {u"中标期内码"_s, u"否,40"_s}, {u"单价"_s, u"是,50"_s},
        {u"库存"_s, u"是,40"_s},       {u"厂家ID"_s, u"否,40"_s},
        {u"生产厂家"_s, u"否,100"_s},  {u"批号"_s, u"是,50"_s},
        {u"加成率"_s, u"是,40"_s},     {u"规格+型号"_s, u"否,60"_s},
        {u"计量单位"_s, u"否,20"_s},   {u"自由字段1"_s, u"否,30"_s},
        {u"自由字段2"_s, u"否,30"_s},  {u"自由字段3"_s, u"否,30"_s},
        {u"自由字段4"_s, u"否,30"_s},  {u"中标单价"_s, u"是,50"_s},
        {u"中标单位"_s, u"是,90"_s},
    };
}

bool EnsureStockInInputDefaults(const QString &path)
{
    IniFile ini(path);
    // A file that could not be read keeps what it holds: no defaults over it.
    if (!ini.readable())
        return false;
    const QString section = QString::fromUtf16(kStockInInputSection);
    // One existing entry is enough to leave the section alone; a partly filled section is not
    // topped up.
    if (ini.exists() && !ini.entries(section).isEmpty())
        return true;
    for (const auto &[key, value] : defaultStockInInputEntries())
        ini.writeString(section, key, value);
    return ini.save();
}

void LoadStockInInputLayout(const QString &path, MaterialLookupLayout &layout)
{
    const IniFile ini(path);
    const QList<QPair<QString, QString>> entries
        = ini.entries(QString::fromUtf16(kStockInInputSection));
    // Without entries the layout stays wholly as it was, including its automatic fitting.
    if (entries.isEmpty())
        return;
    // Once the file names a width, the pop-up keeps it instead of fitting its columns.
    layout.autoFit = false;
    bool ok = false;
    // Taken by position, whatever the key says. If it is not a number, the old width stays
    // although fitting is already switched off.
    const int width = entries.first().second.trimmed().toInt(&ok);
    if (!ok)
        return;
    layout.popupWidth = width;
    QStringList &fields = layout.option.FieldList;
    // Bounds the index, so surplus entries in a hand-edited file cannot write past the fields in
    // use.
    const int fieldCount = layout.option.usedFieldCount();
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const int field = int(i - 1);
        if (field >= fieldCount)
            return;
        const QString &value = entries.at(i).second;
        const qsizetype comma = value.indexOf(u',');
        // An entry without a comma changes nothing but still uses up its position, so later
        // entries keep their fields.
        if (comma < 0)
            continue;
        // Each field takes four strings in the list, with the width at offset 2 and the shown flag
        // at offset 3: field 5 has them at 22 and 23. Text other than "是" before the comma hides
        // the field.
        fields[field * 4 + 3] = value.left(comma).trimmed() == u"是"_s ? u"是"_s : u"否"_s;
        // The flag is already stored by now, so "是,abc" shows the field, keeps its old width and
        // ends the reading.
        const int w = value.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok)
            return;
        fields[field * 4 + 2] = QString::number(w);
    }
}

namespace {

// The caption is the key, so the caller must pass the captions under which the file lists the
// columns. The mark is compared exactly after trimming: " N " counts, "n" does not. The result
// keeps the order of gridColumns.
QList<ColumnCaption> markedColumns(const QString &path, const char16_t *section,
                                   const QList<ColumnCaption> &gridColumns)
{
    QList<ColumnCaption> marked;
    const IniFile ini(path);
    if (!ini.exists())
        return marked;
    const QString name = QString::fromUtf16(section);
    for (const ColumnCaption &c : gridColumns) {
        if (ini.readString(name, c.caption).trimmed() == u"N"_s)
            marked << c;
    }
    return marked;
}

} // namespace

QList<ColumnCaption> RequiredColumns(const QString &path, const QList<ColumnCaption> &gridColumns)
{
    return markedColumns(path, kStockInRequiredSection, gridColumns);
}

QSet<LineField> ReadOnlyColumns(const QString &path, const QList<ColumnCaption> &gridColumns)
{
    QSet<LineField> fields;
    for (const ColumnCaption &c : markedColumns(path, kStockInReadOnlySection, gridColumns))
        fields.insert(c.field);
    return fields;
}
