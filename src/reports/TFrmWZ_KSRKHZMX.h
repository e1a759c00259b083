#pragma once

#include "reports/CrossTabDetail.h"

// 科室入库明细: the stock-in lines of one supplier.
class TFrmWZ_KSRKHZMX : public CrossTabDetail
{
    Q_OBJECT
public:
    explicit TFrmWZ_KSRKHZMX(QWidget *parent = nullptr)
        : CrossTabDetail(CrossTabDetailKind::StockIn, parent)
    {
    }
};
