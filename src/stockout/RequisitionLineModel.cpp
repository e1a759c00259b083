/*
 * Stores the grid's lines along two paths. setValue takes text from code and reports just the
 * changed cell, while setData takes a view's edit, checks numbers, stores through setValue and
 * then reports the line as edited. The column of a cell is its ReqField as a number.
 */
#include "stockout/RequisitionLineModel.h"

#include "common/text/AmountRounding.h"

using namespace Qt::StringLiterals;

RequisitionLineModel::RequisitionLineModel(QObject *parent)
    : LineListModel<RequisitionLine>(parent)
{
}

bool RequisitionLineModel::isTypedField(ReqField field)
{
    return field == ReqField::GGXH00 || field == ReqField::WZSL00 || field == ReqField::WZDJ00;
}

bool RequisitionLineModel::isNumberField(ReqField field)
{
    return field == ReqField::WZSL00 || field == ReqField::WZDJ00;
}

QString RequisitionLineModel::value(int row, ReqField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return m_lines[size_t(row)][field];
}

void RequisitionLineModel::setValue(int row, ReqField field, const QString &value)
{
    // An equal value returns early, so no dataChanged goes out for it.
    if (row < 0 || row >= lineCount() || m_lines[size_t(row)][field] == value)
        return;
    m_lines[size_t(row)][field] = value;
    const QModelIndex cell = index(row, int(field));
    Q_EMIT dataChanged(cell, cell);
}

QVariant RequisitionLineModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_lines[size_t(index.row())].values[size_t(index.column())];
}

bool RequisitionLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index) || role != Qt::EditRole)
        return false;
    const ReqField field = ReqField(index.column());
    const QString text = value.toString().trimmed();
    // A number field takes a plain decimal that is not negative, or nothing.
    long double number = 0.0L;
    if (isNumberField(field) && !text.isEmpty()
        && (!ParseDecimal(text, &number) || number < 0.0L))
        return false;
    // Numbers are kept trimmed, other text as typed. lineEdited follows even when setValue found
    // the text unchanged.
    setValue(index.row(), field, isNumberField(field) ? text : value.toString());
    Q_EMIT lineEdited(index.row());
    return true;
}
