#pragma once

#include "reports/CrossTabWindow.h"

// 科室材料费用统计: issues by department and category.
class TfrmWZ_KSCLFYTJ : public CrossTabWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSCLFYTJ(QWidget *parent = nullptr)
        : CrossTabWindow(CrossTabKind::KSCLFYTJ, parent)
    {
    }
};
