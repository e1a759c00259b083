/*
 * Presents the lines of a price adjustment as a table whose columns are found by field name.
 * Reading goes through PriceAdjustFieldValue, which returns a stored member or a total computed on
 * the spot. Writing is limited to two prices and a remark; a typed price also brings a new markup,
 * and the line is put back as a whole. Column positions come solely from fields().
 */
#include "pricing/PriceAdjustLineModel.h"

#include "pricing/PriceAdjustRules.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Maps a field name to a member of the given line through a table built once. The pointer leads
// into that line, so it is valid only as long as the line is; null means the field is not stored,
// as with the totals.
QString *fieldOf(PriceAdjustLine &l, const QString &field)
{
    static const QHash<QString, QString PriceAdjustLine::*> members {
        {u"KCID00"_s, &PriceAdjustLine::KCID00}, {u"PH0000"_s, &PriceAdjustLine::PH0000},
        {u"WZID00"_s, &PriceAdjustLine::WZID00}, {u"WZMC00"_s, &PriceAdjustLine::WZMC00},
        {u"GG0000"_s, &PriceAdjustLine::GG0000}, {u"KCSL00"_s, &PriceAdjustLine::KCSL00},
        {u"BZKCSL"_s, &PriceAdjustLine::BZKCSL}, {u"BZBHSL"_s, &PriceAdjustLine::BZBHSL},
        {u"BZDW00"_s, &PriceAdjustLine::BZDW00}, {u"BZDJ00"_s, &PriceAdjustLine::BZDJ00},
        {u"CGJ000"_s, &PriceAdjustLine::CGJ000}, {u"CKPFJ0"_s, &PriceAdjustLine::CKPFJ0},
        {u"CKLSJ0"_s, &PriceAdjustLine::CKLSJ0}, {u"XBZDJ0"_s, &PriceAdjustLine::XBZDJ0},
        {u"XCKLSJ"_s, &PriceAdjustLine::XCKLSJ}, {u"XWZJCL"_s, &PriceAdjustLine::XWZJCL},
        {u"BZ0000"_s, &PriceAdjustLine::BZ0000}, {u"TJLSH0"_s, &PriceAdjustLine::TJLSH0},
        {u"WZXH00"_s, &PriceAdjustLine::WZXH00}, {u"GGXH00"_s, &PriceAdjustLine::GGXH00},
        {u"WZSXMC"_s, &PriceAdjustLine::WZSXMC}, {u"JLDW00"_s, &PriceAdjustLine::JLDW00},
        {u"HGH000"_s, &PriceAdjustLine::HGH000}};
    const auto it = members.constFind(field);
    return it == members.constEnd() ? nullptr : &(l.*(*it));
}

} // namespace

QString PriceAdjustFieldValue(const PriceAdjustLine &line, const QString &field, int decimals)
{
    // fieldOf needs a line it may change, hence the copy. The text is returned by value, so
    // nothing refers to the copy afterwards.
    PriceAdjustLine copy = line;
    if (const QString *v = fieldOf(copy, field))
        return *v;
    // Reached only for names that are not stored members, so plain columns cost no calculation. A
    // name that is no total either gives an empty text.
    const PriceAdjustTotals t = PriceAdjustLineTotals(line, decimals);
    if (field == u"CGJCJ0"_s)
        return t.CGJCJ0;
    if (field == u"LSJCJ0"_s)
        return t.LSJCJ0;
    if (field == u"CGZJE0"_s)
        return t.CGZJE0;
    if (field == u"LSZJE0"_s)
        return t.LSZJE0;
    if (field == u"XCGZJE"_s)
        return t.XCGZJE;
    if (field == u"XLSZJE"_s)
        return t.XLSZJE;
    return {};
}

PriceAdjustLineModel::PriceAdjustLineModel(QObject *parent) : LineListModel(parent) { }

// The order here is the column order: XBZDJ0, for example, is column 8. Some stored fields, such
// as WZID00 and JLDW00, have no column and can be read by name only.
const QStringList &PriceAdjustLineModel::fields()
{
    static const QStringList list {
        u"WZMC00"_s, u"GG0000"_s, u"GGXH00"_s, u"WZXH00"_s, u"PH0000"_s, u"WZSXMC"_s,
        u"BZDW00"_s, u"BZDJ00"_s, u"XBZDJ0"_s, u"CGJCJ0"_s, u"CKLSJ0"_s, u"XCKLSJ"_s,
        u"LSJCJ0"_s, u"BZKCSL"_s, u"XWZJCL"_s, u"BZBHSL"_s, u"CGZJE0"_s, u"LSZJE0"_s,
        u"XCGZJE"_s, u"XLSZJE"_s, u"HGH000"_s, u"BZ0000"_s, u"TJLSH0"_s, u"KCID00"_s};
    return list;
}

void PriceAdjustLineModel::setDecimals(int decimals)
{
    m_decimals = decimals;
    // Totals are computed with m_decimals whenever they are read, so the cells must be announced
    // as changed.
    allCellsChanged();
}

int PriceAdjustLineModel::fieldCount() const
{
    return int(fields().size());
}

QString PriceAdjustLineModel::fieldName(int column) const
{
    // A column out of range gives an empty name, which typedField and numberField then answer with
    // false.
    return fields().value(column);
}

bool PriceAdjustLineModel::typedField(int column) const
{
    const QString f = fieldName(column);
    return f == u"XBZDJ0"_s || f == u"XCKLSJ"_s || f == u"BZ0000"_s;
}

bool PriceAdjustLineModel::numberField(int column) const
{
    static const QStringList numbers {u"BZDJ00"_s, u"XBZDJ0"_s, u"CGJCJ0"_s, u"CKLSJ0"_s,
                                      u"XCKLSJ"_s, u"LSJCJ0"_s, u"BZKCSL"_s, u"XWZJCL"_s,
                                      u"BZBHSL"_s, u"CGZJE0"_s, u"LSZJE0"_s, u"XCGZJE"_s,
                                      u"XLSZJE"_s};
    return numbers.contains(fieldName(column));
}

QVariant PriceAdjustLineModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Display and edit roles return the same text, so an editor opens with exactly what the cell
    // shows.
    return PriceAdjustFieldValue(line(index.row()), fieldName(index.column()), m_decimals);
}

bool PriceAdjustLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index) || role != Qt::EditRole || !typedField(index.column()))
        return false;
    // Changes are made on a copy, so a refused price leaves the line as it was.
    PriceAdjustLine l = line(index.row());
    const QString field = fieldName(index.column());
    const QString typed = value.toString().trimmed();
    if (field == u"BZ0000"_s) {
        // A remark is cut to 200 characters and keeps its outer blanks, unlike the prices, which
        // are trimmed.
        l.BZ0000 = value.toString().left(200);
    } else {
        // The markup depends on both new prices and BZBHSL. The price just typed is combined with
        // the other one from the line: a new XBZDJ0 with the present XCKLSJ, and the other way
        // round.
        const std::optional<QString> markup = field == u"XBZDJ0"_s
                                                  ? MarkupForPackagePrice(typed, l.XCKLSJ, l.BZBHSL)
                                                  : MarkupForRetail(typed, l.XBZDJ0, l.BZBHSL);
        if (!markup) {
            Q_EMIT refused(PriceAdjustPriceRefusal(typed));
            return false;
        }
        (field == u"XBZDJ0"_s ? l.XBZDJ0 : l.XCKLSJ) = typed;
        // Price and markup are set together before setLine, so the model never holds a new price
        // beside the old markup.
        l.XWZJCL = *markup;
    }
    setLine(index.row(), l);
    return true;
}
