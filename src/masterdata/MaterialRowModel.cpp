#include "masterdata/MaterialRowModel.h"

#include "common/AmountRounding.h"
#include "common/SqlSession.h"
#include "components/GridColumn.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList kPriceFields = {u"RKDJ00"_s, u"CKDJ00"_s, u"LSJ000"_s, u"BZBHSL"_s, u"WZJCL0"_s};

// Numbers typed as they are, without a derivation.
const QSet<QString> kNumberFields = {u"LSJ000"_s, u"ZBDJ00"_s, u"KCSX00"_s, u"KCXX00"_s};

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

MaterialRowModel::MaterialRowModel(QObject *parent) : QAbstractTableModel(parent) { }

void MaterialRowModel::load(SqlSession &db, const Statement &statement)
{
    QSqlQuery q = db.select(statement.sql, statement.params);
    const QSqlRecord record = q.record();
    QStringList fields;
    QList<QMetaType> types;
    for (int i = 0; i < record.count(); ++i) {
        fields << record.fieldName(i).toUpper();
        types << record.field(i).metaType();
    }
    QList<Row> rows;
    while (q.next()) {
        Row r;
        for (int i = 0; i < fields.size(); ++i)
            r.values.insert(fields[i], q.value(i).isNull() ? QString() : q.value(i).toString());
        rows.append(r);
    }
    beginResetModel();
    m_fields = fields;
    m_types = types;
    m_columns.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_columns.insert(m_fields[i], i);
    m_rows = rows;
    endResetModel();
}

void MaterialRowModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int MaterialRowModel::fieldColumn(const QString &field) const
{
    return m_columns.value(field.toUpper(), -1);
}

QString MaterialRowModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].values.value(field.toUpper());
}

void MaterialRowModel::rowChanged(int row)
{
    if (!m_fields.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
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
    r.edited = true;
    rowChanged(row);
    Q_EMIT rowEdited(row);
    return {};
}

void MaterialRowModel::applyPick(int row, const QList<QPair<QString, QString>> &values)
{
    if (row < 0 || row >= m_rows.size())
        return;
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

void MaterialRowModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    if (!m_rows.isEmpty() && !m_fields.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_fields.size()) - 1));
}

void MaterialRowModel::setCheckField(const QString &field, const QString &checked,
                                     const QString &unchecked)
{
    m_checks.insert(field.toUpper(), {checked, unchecked});
}

void MaterialRowModel::setChargeColours(bool on)
{
    m_chargeColours = on;
}

int MaterialRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MaterialRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant MaterialRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    const QString &field = m_fields[index.column()];
    const QString value = m_rows[index.row()].values.value(field);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (const auto check = m_checks.find(field); check != m_checks.end())
            return value.trimmed() == check->first ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        if (m_chargeColours) {
            return m_rows[index.row()].values.value(u"XMMC00"_s).trimmed().isEmpty()
                ? unchargedRowColour()
                : chargedRowColour();
        }
        return {};
    default:
        return {};
    }
}

bool MaterialRowModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const QString &field = m_fields[index.column()];
    if (role == Qt::CheckStateRole) {
        const auto check = m_checks.constFind(field);
        if (check == m_checks.cend())
            return false;
        const bool on = value.toInt() == Qt::Checked;
        return typeValue(index.row(), field, on ? check->first : check->second).isEmpty();
    }
    if (role != Qt::EditRole)
        return false;
    return typeValue(index.row(), field, value.toString()).isEmpty();
}

QVariant MaterialRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == GridRole::FieldName)
        return m_fields[section];
    if (role == GridRole::FieldType)
        return m_types.value(section, QMetaType::fromType<QString>()).id();
    return {};
}

Qt::ItemFlags MaterialRowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_fields.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QString &field = m_fields[index.column()];
    if (!m_editable || m_readOnly.contains(field))
        return f;
    if (m_checks.contains(field))
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}
