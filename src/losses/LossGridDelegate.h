#pragma once

#include "components/PendingEditDelegate.h"

// Cell editing of the loss input's grid: the quantity takes digits and one decimal
// point only (no sign, no exponent).
class LossGridDelegate : public PendingEditDelegate
{
    Q_OBJECT
public:
    using PendingEditDelegate::PendingEditDelegate;

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override;
};
