/*
 * Holds the editor's rows in memory and sends each typed text to the rule its field needs: linked
 * prices through MaterialPrices, plain numbers through a parse, other texts unchanged. An accepted
 * text marks the row edited, refreshes it and emits rowEdited; a refused one leaves the row alone
 * and emits editRefused. Values set by the program come in through separate methods that skip
 * these rules, and those differ in whether the row then counts as edited.
 */
#include "masterdata/MaterialRowModel.h"

#include "common/text/AmountRounding.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// LSJ000 is in this list and in kNumberFields, and typeValue lets the number list win. A typed
// retail price therefore leaves the other prices alone and stands until a change of package price,
// units or markup derives it again.
const QStringList kPriceFields = {u"RKDJ00"_s, u"CKDJ00"_s, u"LSJ000"_s, u"BZBHSL"_s, u"WZJCL0"_s};

// Numbers typed as they are, without a derivation.
const QSet<QString> kNumberFields = {u"LSJ000"_s, u"ZBDJ00"_s, u"KCSX00"_s, u"KCXX00"_s};

// The last branch answers for KCXX00 by elimination, so a field added to kNumberFields needs a
// branch of its own here.
QString numberCaption(const QString &field)
{
    if (field == u"LSJ000"_s)
        return u"零售价"_s;
    if (field == u"ZBDJ00"_s)
        return u"中标单价"_s;
    return field == u"KCSX00"_s ? u"库存上限"_s : u"库存下限"_s;
}

} // namespace

QColor chargedRowColour()
{
    return QColor(0xC4, 0xC4, 0xFF);
}

QColor unchargedRowColour()
{
    return QColor(0x44, 0xEF, 0xFF);
}

MaterialRowModel::MaterialRowModel(QObject *parent) : TextRowTable(parent) { }

void MaterialRowModel::load(SqlSession &db, const Statement &statement)
{
    const TextRows read = readTextRows(db, statement);
    // Reading and converting both finish before the reset starts, so an exception from the read
    // cannot leave the views inside a half-done reset.
    const QList<Row> rows = RowsOfValues<Row>(read);
    beginResetModel();
    setFields(read.fields, read.types);
    m_rows = rows;
    endResetModel();
}

void MaterialRowModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString MaterialRowModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].values.value(field.toUpper());
}

void MaterialRowModel::setValue(int row, const QString &field, const QString &value)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].values[field.toUpper()] = value;
    rowChanged(row);
}

void MaterialRowModel::setStoredValues(int row, const MaterialValues &values)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The whole hash is replaced, not merged: a field missing from values reads as empty
    // afterwards. The appended mark is left as it was.
    m_rows[row].values = values;
    m_rows[row].edited = false;
    m_rows[row].pendingPrice = MaterialPrices::Pending::None;
    rowChanged(row);
}

void MaterialRowModel::setEdited(int row, bool edited)
{
    if (row >= 0 && row < m_rows.size())
        m_rows[row].edited = edited;
}

bool MaterialRowModel::hasEditedRows() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return r.edited; });
}

QString MaterialRowModel::typeValue(int row, const QString &fieldName, const QString &text)
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QString field = fieldName.toUpper();
    Row &r = m_rows[row];
    QString refused;
    if (kPriceFields.contains(field) && !kNumberFields.contains(field)) {
        // The rules work on a copy, filled by position in the member order of MaterialPrices. It
        // is copied back whole on success because one text can move several values: with 10 units,
        // a package price of 25 also sets the unit price to 2.5 and a new retail price.
        MaterialPrices p {r.values.value(u"RKDJ00"_s), r.values.value(u"CKDJ00"_s),
                          r.values.value(u"LSJ000"_s), r.values.value(u"BZBHSL"_s),
                          r.values.value(u"WZJCL0"_s), r.pendingPrice};
        if (field == u"RKDJ00"_s)
            refused = p.typePackagePrice(text, m_decimals);
        else if (field == u"CKDJ00"_s)
            refused = p.typeUnitPrice(text, m_decimals);
        else if (field == u"BZBHSL"_s)
            refused = p.typeUnits(text, m_decimals);
        else
            refused = p.typeMarkup(text, m_decimals);
        if (refused.isEmpty()) {
            r.values[u"RKDJ00"_s] = p.RKDJ00;
            r.values[u"CKDJ00"_s] = p.CKDJ00;
            r.values[u"LSJ000"_s] = p.LSJ000;
            r.values[u"BZBHSL"_s] = p.BZBHSL;
            r.values[u"WZJCL0"_s] = p.WZJCL0;
            r.pendingPrice = p.pending;
        }
    } else if (kNumberFields.contains(field)) {
        long double number = 0;
        // An empty text is accepted and clears the number.
        if (!text.trimmed().isEmpty() && !ParseDecimal(text, &number))
            refused = numberCaption(field) + u"必须是数字!"_s;
        else
            r.values[field] = text.trimmed();
    } else {
        r.values[field] = text;
    }
    if (!refused.isEmpty()) {
        Q_EMIT editRefused(row, field, refused);
        return refused;
    }
    // Set even when the typed text equals the old value, as nothing is compared.
    r.edited = true;
    rowChanged(row);
    Q_EMIT rowEdited(row);
    return {};
}

void MaterialRowModel::applyPick(int row, const QList<QPair<QString, QString>> &values)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Price fields in a pick are stored without deriving the others, and the whole pick causes one
    // refresh and one rowEdited.
    for (const auto &[field, value] : values)
        m_rows[row].values[field.toUpper()] = value;
    m_rows[row].edited = true;
    rowChanged(row);
    Q_EMIT rowEdited(row);
}

int MaterialRowModel::appendRow(const MaterialValues &values)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    Row r;
    r.values = values;
    // edited stays false, so hasEditedRows does not count a new row until something is typed or
    // picked in it.
    r.appended = true;
    m_rows.append(r);
    endInsertRows();
    return row;
}

void MaterialRowModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void MaterialRowModel::setChargeColours(bool on)
{
    m_chargeColours = on;
}

int MaterialRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString MaterialRowModel::textAt(int row, const QString &field) const
{
    // Unlike value(), this checks no range and does not change the case: the row must exist and
    // the field name must be upper case.
    return m_rows[row].values.value(field);
}

QVariant MaterialRowModel::extraData(int row, const QString &, int role) const
{
    if (role != Qt::BackgroundRole || !m_chargeColours)
        return {};
    return m_rows[row].values.value(u"XMMC00"_s).trimmed().isEmpty() ? unchargedRowColour()
                                                                       : chargedRowColour();
}

bool MaterialRowModel::typeText(int row, const QString &field, const QString &text)
{
    return typeValue(row, field, text).isEmpty();
}
