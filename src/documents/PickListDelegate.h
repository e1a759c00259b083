#pragma once

#include "components/GridColumn.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Cells of a column with a list of stored values and shown texts (WzGridColumn::pickList)
// are edited through a drop-down of the texts; the stored value goes into the row. Other
// cells are edited as usual.
class PickListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
};

// The cell of the view being edited, if any, gives its value to the row.
void CommitCellEdit(QAbstractItemView *view);

// The column made editable.
WzGridColumn EditableColumn(WzGridColumn column);
// The valid movement types of a direction ('1' in, '2' out) as a pick list, in code order:
// the codes (RCKBBH) stored, the names (RCKBMC) shown. A database error is shown and
// gives an empty list.
QList<QPair<QString, QString>> DocumentTypeChoices(const QString &direction);
