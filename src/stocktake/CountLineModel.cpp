/*
 * Serves count-sheet lines to a grid and takes typed values back. A column number becomes a field
 * name through fieldNames, and fieldOf turns that name into a member of the line; data and setData
 * both go this way. Edits are made on a copy of the line that replaces the stored one once the
 * value is accepted.
 */
#include "stocktake/CountLineModel.h"

using namespace Qt::StringLiterals;

namespace {

// The line's text of a field; nullptr for a field the line does not hold.
QString *fieldOf(CountLine &l, const QString &f)
{
    // Keys are the grid's field names and differ from the members in places: GG0000 is kept in
    // WZGG00, JLDW00 in WZDW00, KCSL00 in bookPackages. A field added to fieldNames needs an entry
    // here too, or its cells show empty.
    static const QHash<QString, QString CountLine::*> members {
        {u"WZSXMC"_s, &CountLine::WZSXMC}, {u"WZMC00"_s, &CountLine::WZMC00},
        {u"GGXH00"_s, &CountLine::GGXH00}, {u"GG0000"_s, &CountLine::WZGG00},
        {u"WZXH00"_s, &CountLine::WZXH00}, {u"PH0000"_s, &CountLine::PH0000},
        {u"XZZD01"_s, &CountLine::XZZD01}, {u"XZZD02"_s, &CountLine::XZZD02},
        {u"XZZD03"_s, &CountLine::XZZD03}, {u"XZZD04"_s, &CountLine::XZZD04},
        {u"BZDW00"_s, &CountLine::BZDW00}, {u"JLDW00"_s, &CountLine::WZDW00},
        {u"PFJBZ0"_s, &CountLine::packagePrice}, {u"LSJBZ0"_s, &CountLine::packageRetail},
        {u"KCSL00"_s, &CountLine::bookPackages}, {u"KCZJE0"_s, &CountLine::ZMJE00},
        {u"SWS000"_s, &CountLine::counted}, {u"SWJE00"_s, &CountLine::SWJE00},
        {u"YKS000"_s, &CountLine::differencePackages}, {u"YKJE00"_s, &CountLine::YKJE00},
        {u"WBSM00"_s, &CountLine::WBSM00}, {u"PYSM00"_s, &CountLine::PYSM00},
        {u"BZ0000"_s, &CountLine::BZ0000}, {u"LSZJE0"_s, &CountLine::ZMJE01},
        {u"SWJE01"_s, &CountLine::SWJE01}, {u"YKJE01"_s, &CountLine::YKJE01},
        {u"HGH000"_s, &CountLine::HGH000}, {u"WZDMBM"_s, &CountLine::WZDMBM},
    };
    const auto it = members.constFind(f);
    return it == members.constEnd() ? nullptr : &(l.*(*it));
}

} // namespace

CountLineModel::CountLineModel(QObject *parent) : LineListModel<CountLine>(parent) { }

const QStringList &CountLineModel::fieldNames()
{
    // The position in this list is the column number, so reordering it moves the columns.
    static const QStringList names {
        u"WZSXMC"_s, u"WZMC00"_s, u"GGXH00"_s, u"GG0000"_s, u"WZXH00"_s, u"PH0000"_s,
        u"XZZD01"_s, u"XZZD02"_s, u"XZZD03"_s, u"XZZD04"_s, u"BZDW00"_s, u"JLDW00"_s,
        u"PFJBZ0"_s, u"LSJBZ0"_s, u"KCSL00"_s, u"KCZJE0"_s, u"SWS000"_s, u"SWJE00"_s,
        u"YKS000"_s, u"YKJE00"_s, u"WBSM00"_s, u"PYSM00"_s, u"BZ0000"_s, u"LSZJE0"_s,
        u"SWJE01"_s, u"YKJE01"_s, u"HGH000"_s, u"WZDMBM"_s};
    return names;
}

QList<CountLine> CountLineModel::countLines() const
{
    return QList<CountLine>(m_lines.begin(), m_lines.end());
}

int CountLineModel::fieldCount() const
{
    return int(fieldNames().size());
}

QString CountLineModel::fieldName(int column) const
{
    // A column out of range gives an empty name, which is neither a typed nor a number field.
    return fieldNames().value(column);
}

bool CountLineModel::typedField(int column) const
{
    const QString f = fieldName(column);
    if (f == u"SWS000"_s || f == u"BZ0000"_s)
        return true;
    return m_detailsTyped && (f == u"PH0000"_s || f.startsWith(u"XZZD"_s));
}

bool CountLineModel::numberField(int column) const
{
    static const QStringList numbers {u"PFJBZ0"_s, u"LSJBZ0"_s, u"KCSL00"_s, u"KCZJE0"_s,
                                      u"SWS000"_s, u"SWJE00"_s, u"YKS000"_s, u"YKJE00"_s,
                                      u"LSZJE0"_s, u"SWJE01"_s, u"YKJE01"_s};
    return numbers.contains(fieldName(column));
}

QVariant CountLineModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // fieldOf needs a line it may change, so this const method hands it a copy.
    CountLine line = m_lines[size_t(index.row())];
    const QString *v = fieldOf(line, fieldName(index.column()));
    return v ? *v : QString();
}

bool CountLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index) || role != Qt::EditRole || !m_editable || !typedField(index.column()))
        return false;
    const QString f = fieldName(index.column());
    CountLine line = m_lines[size_t(index.row())];
    if (f == u"SWS000"_s) {
        // Retyping the shown count changes nothing, unless the shown count is only the
        // placeholder of a line nobody has counted yet (see setUncountedShownAsZero).
        if ((!m_uncountedShownAsZero || line.countEdited)
            && value.toString().trimmed() == line.counted.trimmed())
            return true;
        QString message;
        // EnterCount works on the copy; a refused text leaves the stored line and its amounts
        // untouched.
        if (!EnterCount(line, value.toString(), m_decimals, &message)) {
            Q_EMIT countRefused(message);
            return false;
        }
    } else {
        QString text = value.toString();
        // A reason is cut to its first 30 characters without a message.
        if (f == u"BZ0000"_s)
            text = text.left(30);
        *fieldOf(line, f) = text;
    }
    // The line is stored before lineChanged is called, so that whoever reads it on that call finds
    // the new values.
    m_lines[size_t(index.row())] = line;
    lineChanged(index.row());
    return true;
}
