#pragma once

#include "reports/CrossTabDetail.h"

// 科室出库汇总明细: the stock-out lines of one receiving department.
class TFrmWZ_KSCKHZMX : public CrossTabDetail
{
    Q_OBJECT
public:
    explicit TFrmWZ_KSCKHZMX(QWidget *parent = nullptr)
        : CrossTabDetail(CrossTabDetailKind::StockOut, parent)
    {
    }
};
