/*
 * Adapts editing and painting of the stock-out grid to the field under each cell. The field is
 * found through the column's header data and not its position, so columns may be moved or hidden
 * freely.
 */
#include "documents/OutDocumentGridDelegate.h"

#include "common/text/TextRoutines.h"
#include "components/GridColumn.h"
#include "components/WzGridModel.h"
#include "documents/OutDocumentLine.h"
#include "documents/OutDocumentLineModel.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Gives no value for an invalid index or an unknown field name; such a cell then gets the default
// editor behaviour.
std::optional<CkField> fieldOf(const QModelIndex &index)
{
    if (!index.isValid())
        return std::nullopt;
    return ckFieldByName(
        index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
}

} // namespace

OutDocumentGridDelegate::OutDocumentGridDelegate(const OutDocumentLineModel *lines, QObject *parent)
    : PendingEditDelegate(parent), m_lines(lines)
{
}

void OutDocumentGridDelegate::prepareEditor(QWidget *editor, const QModelIndex &index) const
{
    const auto field = fieldOf(index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && field) {
        // The mask allows digits to be left out and shows a blank for each one missing.
        if (*field == CkField::CRKSL0)
            acceptDecimalsOnly(edit);
        else if (*field == CkField::MJRQ00)
            edit->setInputMask(u"0000.00.00; "_s);
    }
}

void OutDocumentGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (edit && fieldOf(index) == CkField::MJRQ00) {
        edit->setText(FormatDate8(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void OutDocumentGridDelegate::initStyleOption(QStyleOptionViewItem *option,
                                           const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *grid = qobject_cast<const WzGridModel *>(index.model());
    // isZeroLine counts rows of the line model, while the view may show them in another order, so
    // the row is mapped back first.
    const int row = grid ? grid->mapToSource(index).row() : index.row();
    if (m_lines->isZeroLine(row))
        option->backgroundBrush = QColor(Qt::red);
}
