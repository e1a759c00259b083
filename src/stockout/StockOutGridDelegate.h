#pragma once

#include "components/PendingEditDelegate.h"

class StockOutLineModel;

// Cell editing of the stock-out input's grid: the quantity takes digits and one
// decimal point only (no sign, no exponent), the sterilisation date is typed into a
// date mask; lines marked as zero lines are drawn in red.
class StockOutGridDelegate : public PendingEditDelegate
{
    Q_OBJECT
public:
    StockOutGridDelegate(const StockOutLineModel *lines, QObject *parent);

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const StockOutLineModel *m_lines;
};
