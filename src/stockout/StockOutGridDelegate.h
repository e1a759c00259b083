#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class StockOutLineModel;

// Cell editing of the stock-out input's grid: the quantity takes digits and one
// decimal point only (no sign, no exponent), the sterilisation date is typed into a
// date mask; lines marked as zero lines are drawn in red.
class StockOutGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    StockOutGridDelegate(const StockOutLineModel *lines, QObject *parent);

    // Posts the value of the cell being edited to the model and closes its editor, as
    // leaving the cell would; returns whether a cell was being edited.
    bool commitPendingEdit();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const StockOutLineModel *m_lines;
    mutable QPointer<QWidget> m_editor;
};
