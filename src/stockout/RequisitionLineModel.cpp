#include "stockout/RequisitionLineModel.h"

#include "common/AmountRounding.h"
#include "components/GridColumn.h"

#include <QMetaType>

#include <algorithm>

using namespace Qt::StringLiterals;

RequisitionLineModel::RequisitionLineModel(QObject *parent) : QAbstractTableModel(parent) { }

bool RequisitionLineModel::isTypedField(ReqField field)
{
    return field == ReqField::GGXH00 || field == ReqField::WZSL00 || field == ReqField::WZDJ00;
}

bool RequisitionLineModel::isNumberField(ReqField field)
{
    return field == ReqField::WZSL00 || field == ReqField::WZDJ00;
}

void RequisitionLineModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    if (!m_lines.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void RequisitionLineModel::setLines(std::vector<RequisitionLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

QString RequisitionLineModel::value(int row, ReqField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return m_lines[size_t(row)][field];
}

void RequisitionLineModel::setValue(int row, ReqField field, const QString &value)
{
    if (row < 0 || row >= lineCount() || m_lines[size_t(row)][field] == value)
        return;
    m_lines[size_t(row)][field] = value;
    const QModelIndex cell = index(row, int(field));
    Q_EMIT dataChanged(cell, cell);
}

void RequisitionLineModel::setLine(int row, const RequisitionLine &line)
{
    if (row < 0 || row >= lineCount())
        return;
    m_lines[size_t(row)] = line;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int RequisitionLineModel::insertLine(int row, const RequisitionLine &line)
{
    row = std::clamp(row, 0, lineCount());
    beginInsertRows({}, row, row);
    m_lines.insert(m_lines.begin() + row, line);
    endInsertRows();
    return row;
}

int RequisitionLineModel::appendLine(const RequisitionLine &line)
{
    return insertLine(lineCount(), line);
}

void RequisitionLineModel::removeLine(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    beginRemoveRows({}, row, row);
    m_lines.erase(m_lines.begin() + row);
    endRemoveRows();
}

void RequisitionLineModel::clear()
{
    setLines({});
}

int RequisitionLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : lineCount();
}

int RequisitionLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kReqFieldCount;
}

QVariant RequisitionLineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_lines[size_t(index.row())].values[size_t(index.column())];
}

bool RequisitionLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || role != Qt::EditRole)
        return false;
    const ReqField field = ReqField(index.column());
    const QString text = value.toString().trimmed();
    // A number field takes a plain decimal that is not negative, or nothing.
    long double number = 0.0L;
    if (isNumberField(field) && !text.isEmpty()
        && (!ParseDecimal(text, &number) || number < 0.0L))
        return false;
    setValue(index.row(), field, isNumberField(field) ? text : value.toString());
    Q_EMIT lineEdited(index.row());
    return true;
}

QVariant RequisitionLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < lineCount())
            return section + 1;
        return {};
    }
    if (section < 0 || section >= kReqFieldCount)
        return {};
    const ReqField field = ReqField(section);
    if (role == Qt::DisplayRole || role == GridRole::FieldName)
        return reqFieldName(field);
    if (role == GridRole::FieldType)
        return isNumberField(field) ? int(QMetaType::Double) : int(QMetaType::QString);
    return {};
}

Qt::ItemFlags RequisitionLineModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_editable && isTypedField(ReqField(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}
