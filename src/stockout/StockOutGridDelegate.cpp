#include "stockout/StockOutGridDelegate.h"

#include "common/TextRoutines.h"
#include "components/GridColumn.h"
#include "components/WzGridModel.h"
#include "stockout/StockOutLine.h"
#include "stockout/StockOutLineModel.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

std::optional<CkField> fieldOf(const QModelIndex &index)
{
    if (!index.isValid())
        return std::nullopt;
    return ckFieldByName(
        index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
}

} // namespace

StockOutGridDelegate::StockOutGridDelegate(const StockOutLineModel *lines, QObject *parent)
    : QStyledItemDelegate(parent), m_lines(lines)
{
}

bool StockOutGridDelegate::commitPendingEdit()
{
    QWidget *editor = m_editor.data();
    if (!editor)
        return false;
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, NoHint);
    return true;
}

QWidget *StockOutGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    const auto field = fieldOf(index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && field) {
        if (*field == CkField::CRKSL0) {
            static const QRegularExpression number(u"[0-9]*\\.?[0-9]*"_s);
            edit->setValidator(new QRegularExpressionValidator(number, edit));
        } else if (*field == CkField::MJRQ00) {
            edit->setInputMask(u"0000.00.00; "_s);
        }
    }
    m_editor = editor;
    return editor;
}

void StockOutGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (m_editor == editor)
        m_editor.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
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
    const int row = grid ? grid->mapToSource(index).row() : index.row();
    if (m_lines->isZeroLine(row))
        option->backgroundBrush = QColor(Qt::red);
}
