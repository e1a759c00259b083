/*
 * Ties each LineField to its column name and design caption through one table, kFields, indexed by
 * the enum value. The name and caption lookups, the reading of a query record and the list of
 * design columns go through it, so its rows must stand in the enum's order. The static_assert
 * checks the number of rows, not their order.
 */
#include "stockin/StockInLine.h"

#include <QSqlRecord>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

struct FieldInfo
{
    const char16_t *name;
    const char16_t *caption;
};

// Indexed by LineField.
// clang-format off
constexpr FieldInfo kFields[] = {
    {u"FPH000", u"发票号"},
    {u"PZWH00", u"批准文号"},
    {u"WZMC00", u"物资名称"},
    {u"GGXH00", u"规格+型号"},
    {u"GG0000", u"规格"},
    {u"WZXH00", u"型号"},
    {u"BZDW00", u"单位"},
    {u"BZSL00", u"数量"},
    {u"CGJBZ0", u"单价(元)"},
    {u"WZJCL0", u"加成率"},
    {u"LSJ000", u"零售单价"},
    {u"ZJE000", u"总金额"},
    {u"FPDWQK", u"发票情况"},
    {u"FPRQ00", u"发票日期"},
    {u"CJMC00", u"厂家名称"},
    {u"PH0000", u"批号"},
    {u"SCRQ00", u"生产日期"},
    {u"YXQ000", u"有效期(月)"},
    {u"SXRQ00", u"失效日期"},
    {u"GJMC00", u"国别"},
    {u"ZBXH00", u"中标序号"},
    {u"ZBQNM0", u"中标期"},
    {u"QGKSMC", u"请购科室"},
    {u"BZ0000", u"备注"},
    {u"XZZD01", u"自由字段1"},
    {u"XZZD02", u"自由字段2"},
    {u"XZZD03", u"自由字段3"},
    {u"XZZD04", u"自由字段4"},
    {u"MJPH00", u"灭菌批号"},
    {u"TXM000", u"条形码"},
    {u"ZBDW00", u"中标单位"},
    {u"ZBDJ00", u"中标单价"},
    {u"RCKMXH", u"明细号"},
    {u"WZID00", u"物资ID"},
    {u"WZDMID", u"品名ID"},
    {u"WZSXMC", u"物资类别"},
    {u"WZDW00", u"计量单位"},
    {u"CJID00", u"厂家ID"},
    {u"QGKSBH", u"请购科室ID"},
    {u"KL0000", u"扣率"},
    {u"BZBHSL", u"转化率"},
};
// clang-format on
static_assert(std::size(kFields) == size_t(kLineFieldCount));

} // namespace

QString lineFieldName(LineField field)
{
    // LineField::Count has no row in kFields, so it must not be passed here or to
    // lineFieldCaption.
    return QString::fromUtf16(kFields[size_t(field)].name);
}

std::optional<LineField> lineFieldByName(const QString &name)
{
    for (int i = 0; i < kLineFieldCount; ++i) {
        if (name.compare(QString::fromUtf16(kFields[i].name), Qt::CaseInsensitive) == 0)
            return LineField(i);
    }
    // Callers must expect that a name matches no field; StockInLineEntry::currentField turns this
    // into LineField::Count.
    return std::nullopt;
}

QString lineFieldCaption(LineField field)
{
    return QString::fromUtf16(kFields[size_t(field)].caption);
}

bool isDerivedLineField(LineField field)
{
    switch (field) {
    case LineField::WZMC00:
    case LineField::BZDW00:
    case LineField::WZJCL0:
    case LineField::LSJ000:
    case LineField::ZJE000:
    case LineField::GJMC00:
        return true;
    default:
        // Fields from RCKMXH on have no column to type into, so they count as derived too: WZID00
        // gives true here, while BZSL00, which stands before RCKMXH and is not listed above, gives
        // false.
        return int(field) >= kLineColumnCount;
    }
}

bool isDateLineField(LineField field)
{
    return field == LineField::SCRQ00 || field == LineField::SXRQ00 || field == LineField::FPRQ00;
}

StockInLine StockInLine::fromRecord(const QSqlRecord &record)
{
    StockInLine line;
    for (int i = 0; i < kLineFieldCount; ++i) {
        // Found by name, so the order of the record's columns does not matter and columns unknown
        // to kFields are ignored.
        const int at = record.indexOf(QString::fromUtf16(kFields[i].name));
        if (at < 0)
            continue;
        const QVariant v = record.value(at);
        line.values[size_t(i)] = v.isNull() ? QString() : v.toString();
    }
    return line;
}

QList<ColumnCaption> designColumnCaptions()
{
    QList<ColumnCaption> columns;
    for (int i = 0; i < kLineColumnCount; ++i)
        columns << ColumnCaption {LineField(i), QString::fromUtf16(kFields[i].caption)};
    return columns;
}
