/*
 * Limits the editors of number cells to decimals. The field is found by the column's name in the
 * header data, so the column order does not matter.
 */
#include "stockout/RequisitionGridDelegate.h"

#include "components/GridColumn.h"
#include "stockout/RequisitionLine.h"
#include "stockout/RequisitionLineModel.h"

#include <QLineEdit>

void RequisitionGridDelegate::prepareEditor(QWidget *editor, const QModelIndex &index) const
{
    const auto field = reqFieldByName(
        index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString());
    if (auto *edit = qobject_cast<QLineEdit *>(editor);
        edit && field && RequisitionLineModel::isNumberField(*field))
        acceptDecimalsOnly(edit);
}
