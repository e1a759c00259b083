/*
 * Opens the cell editors of a plan grid and remembers the open one together with its plan field.
 * createEditor sets that pair and destroyEditor resets it, so the key rule in eventFilter and
 * commitPendingEdit work only between the two calls.
 */
#include "stockin/PlanGridDelegate.h"

#include "components/GridColumn.h"

#include <QKeyEvent>
#include <QLineEdit>

PlanGridDelegate::PlanGridDelegate(QObject *parent) : QStyledItemDelegate(parent) { }

std::optional<PlanField> PlanGridDelegate::fieldOf(const QModelIndex &index)
{
    if (!index.isValid())
        return std::nullopt;
    // The field comes from the column's header under GridRole::FieldName, not from the column
    // number.
    return planFieldByName(
        index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
}

bool PlanGridDelegate::commitPendingEdit()
{
    QWidget *editor = m_editor.data();
    if (!editor)
        return false;
    // The value is posted first, because the view reads it out of the editor that closeEditor then
    // gives up.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, NoHint);
    return true;
}

QWidget *PlanGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    m_editor = editor;
    m_editorField = fieldOf(index);
    return editor;
}

void PlanGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Destroying an editor that is no longer the remembered one must not switch off the key rule
    // of its successor.
    if (m_editor == editor) {
        m_editor.clear();
        m_editorField.reset();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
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
    if (event->type() == QEvent::KeyPress && watched == m_editor && m_editorField && m_keyRule) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Returning true swallows the key before the line edit sees it; arrows (no text) and
        // Backspace (not printable) pass.
        if (text.size() == 1 && text.at(0).isPrint() && m_keyRule(*m_editorField, text.at(0)))
            return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
