/*
 * Keeps track of the open cell editor and its field name, so that a pending edit can be committed
 * from outside and typed characters checked per field. createEditor records both, destroyEditor
 * forgets them, and eventFilter relies on them.
 */
#include "stockin/EquipmentGridDelegate.h"

#include "components/GridColumn.h"

#include <QKeyEvent>

EquipmentGridDelegate::EquipmentGridDelegate(QObject *parent) : QStyledItemDelegate(parent) { }

bool EquipmentGridDelegate::commitPendingEdit()
{
    QWidget *editor = m_editor.data();
    if (!editor)
        return false;
    // The value must be committed before the editor closes, or the typed text would be lost.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, NoHint);
    return true;
}

QWidget *EquipmentGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    m_editor = editor;
    m_editorField = index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName)
                        .toString();
    return editor;
}

void EquipmentGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // A newer editor may already be recorded, and its entry must survive the end of an older one.
    if (m_editor == editor) {
        m_editor.clear();
        m_editorField.clear();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool EquipmentGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_editor) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys such as Backspace give no printable character and pass through unchecked.
        if (text.size() == 1 && text.at(0).isPrint() && !accepts(m_editorField, text.at(0)))
            return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
