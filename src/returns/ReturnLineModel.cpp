/*
 * Serves the return lines to the grid as plain text and takes edits back into them. An edit passes
 * the typed-field check, is worked out on a copy by TypeIntoLine, and is stored only if the copy
 * differs.
 */
#include "returns/ReturnLineModel.h"

#include "returns/ReturnRules.h"

ReturnLineModel::ReturnLineModel(QObject *parent) : LineListModel<ReturnLine>(parent)
{
    setTypedFields({RtField::BZSL00, RtField::CRKSL0, RtField::CGJBZ0, RtField::CKPFJ0,
                    RtField::PH0000, RtField::YXQ000, RtField::BZ0000});
}

// Replaces the whole set rather than adding to it, so a caller lists each field that is to stay
// typed.
void ReturnLineModel::setTypedFields(std::initializer_list<RtField> fields)
{
    m_typed.fill(false);
    for (RtField f : fields)
        m_typed[size_t(f)] = true;
}

// A row outside the list gives an empty string, so a caller with no current row needs no check.
QString ReturnLineModel::value(int row, RtField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return m_lines[size_t(row)][field];
}

QVariant ReturnLineModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_lines[size_t(index.row())][RtField(index.column())];
}

bool ReturnLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index) || role != Qt::EditRole || !m_editable)
        return false;
    const RtField field = RtField(index.column());
    if (!isTypedField(field))
        return false;
    // Working on a copy lets the comparison below see whether anything changed, dependent values
    // included; an unchanged line counts as accepted but stores and signals nothing.
    ReturnLine line = m_lines[size_t(index.row())];
    const bool amount = field == RtField::BZSL00 || field == RtField::CRKSL0
                        || field == RtField::CGJBZ0 || field == RtField::CKPFJ0;
    TypeIntoLine(line, field, value.toString(), m_decimals);
    if (line == m_lines[size_t(index.row())])
        return true;
    storeChangedFields(index.row(), line);
    if (amount)
        Q_EMIT amountEdited(index.row());
    return true;
}

bool ReturnLineModel::numberField(int column) const
{
    switch (RtField(column)) {
    case RtField::BZSL00:
    case RtField::CRKSL0:
    case RtField::CGJBZ0:
    case RtField::CKPFJ0:
    case RtField::LSJ000:
    case RtField::ZJE000:
        return true;
    default:
        return false;
    }
}
