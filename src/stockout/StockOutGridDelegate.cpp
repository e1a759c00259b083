/*
 * Adapts editors and painting to the field behind a column, which fieldOf() finds by name through
 * the header, so column order plays no part. Dates are shown in the editor through FormatDate8,
 * and the model strips the mask's dots again when the text is stored.
 */
#include "stockout/StockOutGridDelegate.h"

#include "common/text/TextRoutines.h"
#include "components/GridColumn.h"
#include "components/WzGridModel.h"
#include "stockout/StockOutLine.h"
#include "stockout/StockOutLineModel.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Gives nullopt for an invalid index; comparing that with a field is simply false, so callers fall
// through to the default handling.
std::optional<CkField> fieldOf(const QModelIndex &index)
{
    if (!index.isValid())
        return std::nullopt;
    return ckFieldByName(
        index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
}

} // namespace

StockOutGridDelegate::StockOutGridDelegate(const StockOutLineModel *lines, QObject *parent)
    : PendingEditDelegate(parent), m_lines(lines)
{
}

void StockOutGridDelegate::prepareEditor(QWidget *editor, const QModelIndex &index) const
{
    const auto field = fieldOf(index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && field) {
        if (*field == CkField::CRKSL0)
            acceptDecimalsOnly(edit);
        else if (*field == CkField::MJRQ00)
            edit->setInputMask(u"0000.00.00; "_s);
    }
}

void StockOutGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (edit && fieldOf(index) == CkField::MJRQ00) {
        edit->setText(FormatDate8(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void StockOutGridDelegate::initStyleOption(QStyleOptionViewItem *option,
                                           const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *grid = qobject_cast<const WzGridModel *>(index.model());
    // The grid's model may order its rows differently from the line model, so the row is mapped
    // back before isZeroLine() is asked; otherwise the wrong line could turn red.
    const int row = grid ? grid->mapToSource(index).row() : index.row();
    if (m_lines->isZeroLine(row))
        option->backgroundBrush = QColor(Qt::red);
}
