/*
 * Controls typing and writing back in a grid whose header data names each column's field.
 * prepareEditor records the field of the cell being edited, and eventFilter puts typed characters
 * for that field to m_keyRule. setModelData writes a line edit's text only if it differs from the
 * cell's.
 */
#include "purchasing/PlanGridDelegate.h"

#include "components/GridColumn.h"

#include <QKeyEvent>
#include <QLineEdit>

PlanGridDelegate::PlanGridDelegate(QObject *parent) : PendingEditDelegate(parent) { }

std::optional<PlanField> PlanGridDelegate::fieldOf(const QModelIndex &index)
{
    if (!index.isValid())
        return std::nullopt;
    return planFieldByName(
        index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
}

void PlanGridDelegate::prepareEditor(QWidget *, const QModelIndex &index) const
{
    m_editorField = fieldOf(index);
}

void PlanGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // An unchanged cell is not typed again.
        if (edit->text() == index.data(Qt::EditRole).toString())
            return;
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool PlanGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == openEditor() && m_editorField
        && m_keyRule) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // A true answer from m_keyRule swallows the key. Backspace, Enter and the arrows carry no
        // printable character, so they skip the rule and reach PendingEditDelegate.
        if (text.size() == 1 && text.at(0).isPrint() && m_keyRule(*m_editorField, text.at(0)))
            return true;
    }
    return PendingEditDelegate::eventFilter(watched, event);
}
