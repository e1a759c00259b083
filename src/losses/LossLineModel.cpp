/*
 * Holds the lines of the loss grid and decides what typing may change in them. setData works on a
 * copy of the line: it checks the text, recomputes the amount, and stores the copy only if it
 * differs. Columns and LossField values are the same numbers, so one is cast straight to the
 * other.
 */
#include "losses/LossLineModel.h"

#include "common/text/AmountRounding.h"

using namespace Qt::StringLiterals;

QString LossLineAmount(const QString &quantity, const QString &price)
{
    // A blank quantity has to give a blank amount, not a calculated zero.
    if (quantity.trimmed().isEmpty())
        return {};
    return FormatNumber(DecimalOrZero(quantity) * DecimalOrZero(price));
}

LossLineModel::LossLineModel(QObject *parent) : LineListModel<LossLine>(parent) { }

bool LossLineModel::isTypedField(LossField field)
{
    return field == LossField::CRKSL0 || field == LossField::BZ0000;
}

QString LossLineModel::value(int row, LossField field) const
{
    // An out-of-range row, such as -1 for no current row, reads as empty text.
    if (row < 0 || row >= lineCount())
        return {};
    return m_lines[size_t(row)][field];
}

QVariant LossLineModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_lines[size_t(index.row())][LossField(index.column())];
}

bool LossLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index) || role != Qt::EditRole || !m_editable)
        return false;
    const LossField field = LossField(index.column());
    if (!isTypedField(field))
        return false;
    QString text = value.toString();
    LossLine line = m_lines[size_t(index.row())];
    if (field == LossField::CRKSL0) {
        text = text.trimmed();
        // A quantity is a plain decimal that is not negative, or nothing.
        long double number = 0.0L;
        // Refusing leaves the line as it was. Empty text passes and clears the amount as well.
        if (!text.isEmpty() && (!ParseDecimal(text, &number) || number < 0.0L))
            return false;
        // Quantity 4 at price 2.5 makes the amount 10, stored in the same step as the quantity.
        line[LossField::ZJE000] = LossLineAmount(text, line[LossField::CKPFJ0]);
    }
    line[field] = text;
    // Entering the same value again counts as accepted but emits nothing.
    if (line == m_lines[size_t(index.row())])
        return true;
    storeChangedFields(index.row(), line);
    // Emitted after storing, so a receiver already reads the new quantity and amount.
    if (field == LossField::CRKSL0)
        Q_EMIT quantityEdited(index.row());
    return true;
}

bool LossLineModel::numberField(int column) const
{
    switch (LossField(column)) {
    case LossField::CKPFJ0:
    case LossField::JCS000:
    case LossField::CRKSL0:
    case LossField::ZJE000:
        return true;
    default:
        return false;
    }
}
