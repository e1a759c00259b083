#pragma once

#include "reports/CrossTabDetail.h"

// 科室退货明细: the supplier-return lines of one supplier.
class TFrmWZ_KSTHHZMX : public CrossTabDetail
{
    Q_OBJECT
public:
    explicit TFrmWZ_KSTHHZMX(QWidget *parent = nullptr)
        : CrossTabDetail(CrossTabDetailKind::SupplierReturn, parent)
    {
    }
};
