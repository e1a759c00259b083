#include "stockout/RequisitionGridDelegate.h"

#include "components/GridColumn.h"
#include "stockout/RequisitionLine.h"
#include "stockout/RequisitionLineModel.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

bool RequisitionGridDelegate::commitPendingEdit()
{
    QWidget *editor = m_editor.data();
    if (!editor)
        return false;
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, NoHint);
    return true;
}

QWidget *RequisitionGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    const auto field = reqFieldByName(
        index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
    if (auto *edit = qobject_cast<QLineEdit *>(editor);
        edit && field && RequisitionLineModel::isNumberField(*field)) {
        static const QRegularExpression number(u"[0-9]*\\.?[0-9]*"_s);
        edit->setValidator(new QRegularExpressionValidator(number, edit));
    }
    m_editor = editor;
    return editor;
}

void RequisitionGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (m_editor == editor)
        m_editor.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}
