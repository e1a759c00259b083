#pragma once

#include "reports/CrossTabWindow.h"

// 科室申领汇总表: requisitions by department and category.
class TFrmWZ_KSSLHZB : public CrossTabWindow
{
    Q_OBJECT
public:
    explicit TFrmWZ_KSSLHZB(QWidget *parent = nullptr)
        : CrossTabWindow(CrossTabKind::KSSLHZB, parent)
    {
    }
};
