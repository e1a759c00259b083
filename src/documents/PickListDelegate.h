#pragma once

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
