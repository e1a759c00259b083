#pragma once

#include "purchasing/PlanListFrame.h"

// 采购计划单确认: the entered plans of the login department, as planning department or
// as purchasing storeroom; the current plan is confirmed (and audited at once where
// the automatic audit is on), deleted, or handed to the input window for modification.
class TfrmWZ_CGJHHB : public PlanListFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_CGJHHB(QWidget *parent = nullptr);

    void TBtnConfirmClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();

protected:
    ListQuery listQuery() const override;
};
