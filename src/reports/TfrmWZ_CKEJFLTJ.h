#pragma once

#include "reports/CrossTabWindow.h"

// 库存物资出库统计: stock-outs by receiving department and level-2 category.
class TfrmWZ_CKEJFLTJ : public CrossTabWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_CKEJFLTJ(QWidget *parent = nullptr)
        : CrossTabWindow(CrossTabKind::CKEJFLTJ, parent)
    {
    }
};
