#pragma once

#include "reports/CrossTabWindow.h"

// 科室一级分类费用统计: issues by department and level-1 category.
class TfrmWZ_YJFYTJ : public CrossTabWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_YJFYTJ(QWidget *parent = nullptr) : CrossTabWindow(CrossTabKind::YJFYTJ, parent)
    {
    }
};
