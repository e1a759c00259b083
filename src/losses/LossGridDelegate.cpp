/*
 * Limits the quantity editor of the loss grid to decimals, finding the column by its field name in
 * the header data and not by its position.
 */
#include "losses/LossGridDelegate.h"

#include "components/GridColumn.h"
#include "losses/LossLine.h"

#include <QLineEdit>

void LossGridDelegate::prepareEditor(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit || !index.isValid())
        return;
    const QString field
        = index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString();
    if (lossFieldByName(field) == LossField::CRKSL0)
        acceptDecimalsOnly(edit);
}
