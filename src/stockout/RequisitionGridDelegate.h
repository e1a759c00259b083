#pragma once

#include "components/PendingEditDelegate.h"

// Cell editing of the requisition input's grid: the quantity and the price take digits
// and one decimal point only (no sign, no exponent).
class RequisitionGridDelegate : public PendingEditDelegate
{
    Q_OBJECT
public:
    using PendingEditDelegate::PendingEditDelegate;

protected:
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override;
};
