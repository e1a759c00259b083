/*
 * Serves the lines to the grid as text, one column per field, and takes typed values back. Reads
 * through data() and value() meet in shown(), which works the two amounts out of the line each
 * time, so they follow the quantity without being stored. Edits go through setData(), which tests
 * the field and the quantity before it stores anything and then tells the window.
 */
#include "documents/OutDocumentLineModel.h"

#include "common/text/AmountRounding.h"
#include "common/text/TextRoutines.h"
#include "documents/OutDocumentRules.h"

using namespace Qt::StringLiterals;

namespace {

bool isNumberField(CkField field)
{
    switch (field) {
    case CkField::CRKSL0:
    case CkField::JCS000:
    case CkField::CKPFJ0:
    case CkField::C_CKJE:
    case CkField::LSJE00:
    case CkField::WZJCL0:
    case CkField::LSJ000:
        return true;
    default:
        return false;
    }
}

} // namespace

OutDocumentLineModel::OutDocumentLineModel(QObject *parent) : LineListModel<OutDocumentLine>(parent) { }

bool OutDocumentLineModel::isTypedField(CkField field)
{
    // The columns the window lets the user change: the batch number, the remark and the
    // sterilisation date are stored with the line; size and model only show.
    switch (field) {
    case CkField::GGXH00:
    case CkField::WZXH00:
    case CkField::CRKSL0:
    case CkField::PH0000:
    case CkField::BZ0000:
    case CkField::MJRQ00:
        return true;
    default:
        return false;
    }
}

void OutDocumentLineModel::setDecimals(int decimals)
{
    // The stored lines stay untouched; the cells are announced as changed because both amounts are
    // rounded to these decimals when read.
    m_decimals = decimals;
    allCellsChanged();
}

void OutDocumentLineModel::setZeroLinesMarked(bool marked)
{
    if (m_zeroMarked == marked)
        return;
    m_zeroMarked = marked;
    allCellsChanged({Qt::BackgroundRole});
}

bool OutDocumentLineModel::isZeroLine(int row) const
{
    // The bounds are tested before the line is reached, so a row of -1 is simply no zero line.
    return m_zeroMarked && row >= 0 && row < lineCount()
        && QuantityRoundsToZero(m_lines[size_t(row)][CkField::CRKSL0]);
}

QString OutDocumentLineModel::value(int row, CkField field) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return shown(row, field);
}

QString OutDocumentLineModel::shown(int row, CkField field) const
{
    const OutDocumentLine &l = m_lines[size_t(row)];
    if (field == CkField::C_CKJE)
        return LineAmount(l, m_decimals);
    if (field == CkField::LSJE00)
        return LineRetailAmount(l, m_decimals);
    return l[field];
}

QVariant OutDocumentLineModel::data(const QModelIndex &index, int role) const
{
    if (!validCell(index))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return shown(index.row(), CkField(index.column()));
}

bool OutDocumentLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validCell(index) || role != Qt::EditRole || !m_editable)
        return false;
    const CkField field = CkField(index.column());
    if (!isTypedField(field))
        return false;
    QString text = value.toString();
    if (field == CkField::CRKSL0) {
        // Examples: " 5 " is stored as "5", "0" is accepted, an empty text clears the quantity,
        // and "-1" or "abc" is refused with the old value kept.
        text = text.trimmed();
        // A quantity is a plain decimal that is not negative, or nothing.
        long double number = 0.0L;
        if (!text.isEmpty() && (!ParseDecimal(text, &number) || number < 0.0L))
            return false;
        // Sent before the comparison below, so typing the quantity the line already holds still
        // reports it as the last one typed.
        if (!text.isEmpty())
            Q_EMIT quantityTyped(text);
    } else if (field == CkField::MJRQ00) {
        text = DigitsOf(text);
    }
    OutDocumentLine &l = m_lines[size_t(index.row())];
    // The same text again counts as accepted but sends no lineEdited, so an edit that changes
    // nothing does not mark the document unsaved.
    if (l[field] == text)
        return true;
    l[field] = text;
    lineChanged(index.row());
    Q_EMIT lineEdited(index.row());
    return true;
}

bool OutDocumentLineModel::numberField(int column) const
{
    return isNumberField(CkField(column));
}
