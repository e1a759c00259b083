/*
 * Ties the fields of a processing line to their names and gives a grid the lines by cell. The
 * column number is the PrField value itself, so reading is plain indexing. An edit passes setData,
 * which admits typed fields alone, checks a quantity and leaves the storing to storeChangedFields.
 */
#include "stockout/ProcessingLine.h"

#include "common/text/AmountRounding.h"

using namespace Qt::StringLiterals;

namespace {

// Indexed by the enum value, so the order must be that of PrField. A name left out at the end
// would still compile and leave a null pointer there.
constexpr std::array<const char16_t *, kPrFieldCount> kNames = {
    u"WZMC00", u"GGXH00", u"WZGG00", u"WZXH00", u"WZSXMC", u"WZDW00", u"WZDJ00", u"WZSL00",
    u"MRSFSL", u"KCSL00", u"PH0000", u"XZZD01", u"XZZD02", u"XZZD03", u"XZZD04", u"QLMXID",
    u"WZID00",
};

} // namespace

QString prFieldName(PrField field)
{
    return QString::fromUtf16(kNames[size_t(field)]);
}

std::optional<PrField> prFieldByName(const QString &name)
{
    for (int i = 0; i < kPrFieldCount; ++i) {
        if (name.compare(QString::fromUtf16(kNames[size_t(i)]), Qt::CaseInsensitive) == 0)
            return PrField(i);
    }
    return std::nullopt;
}

// Counts on XZZD01 to XZZD04 being consecutive: slot 2 gives XZZD03. The slot is not checked, and
// 4 would give QLMXID.
PrField prExtField(int slot)
{
    return PrField(int(PrField::XZZD01) + slot);
}

ProcessingLineModel::ProcessingLineModel(QObject *parent) : LineListModel<ProcessingLine>(parent)
{
    setEditable(true);
}

bool ProcessingLineModel::isTypedField(PrField field)
{
    return field == PrField::MRSFSL || field == PrField::PH0000
        || (field >= PrField::XZZD01 && field <= PrField::XZZD04);
}

bool ProcessingLineModel::isNumberField(PrField field)
{
    return field == PrField::WZDJ00 || field == PrField::WZSL00 || field == PrField::MRSFSL
        || field == PrField::KCSL00;
}

QString ProcessingLineModel::value(int row, PrField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return m_lines[size_t(row)][field];
}

QVariant ProcessingLineModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_lines[size_t(index.row())].values[size_t(index.column())];
}

bool ProcessingLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index) || role != Qt::EditRole || !isTypedField(PrField(index.column())))
        return false;
    const PrField field = PrField(index.column());
    QString text = value.toString();
    if (isNumberField(field)) {
        text = text.trimmed();
        long double number = 0.0L;
        // Blank text passes and empties the quantity; "-1" or "abc" is refused and the line stays
        // as it was.
        if (!text.isEmpty() && (!ParseDecimal(text, &number) || number < 0.0L))
            return false;
    }
    ProcessingLine line = m_lines[size_t(index.row())];
    line[field] = text;
    storeChangedFields(index.row(), line);
    return true;
}
