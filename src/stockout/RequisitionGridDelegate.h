#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

// Cell editing of the requisition input's grid: the quantity and the price take digits
// and one decimal point only (no sign, no exponent).
class RequisitionGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Posts the value of the cell being edited to the model and closes its editor, as
    // leaving the cell would; returns whether a cell was being edited.
    bool commitPendingEdit();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

private:
    mutable QPointer<QWidget> m_editor;
};
