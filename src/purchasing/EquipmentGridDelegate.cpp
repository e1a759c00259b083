/*
 * Drops unwanted characters before the cell editor gets them, judging each by the field that
 * prepareEditor noted for the open cell.
 */
#include "purchasing/EquipmentGridDelegate.h"

#include "components/GridColumn.h"

#include <QKeyEvent>

EquipmentGridDelegate::EquipmentGridDelegate(QObject *parent) : PendingEditDelegate(parent) { }

void EquipmentGridDelegate::prepareEditor(QWidget *, const QModelIndex &index) const
{
    m_editorField = index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName)
                        .toString();
}

bool EquipmentGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == openEditor()) {
        // Only a single printable character is judged; Backspace, Enter and arrow keys carry none
        // and pass on to the base.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() == 1 && text.at(0).isPrint() && !accepts(m_editorField, text.at(0)))
            return true;
    }
    return PendingEditDelegate::eventFilter(watched, event);
}
