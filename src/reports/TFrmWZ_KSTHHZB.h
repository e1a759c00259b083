#pragma once

#include "reports/CrossTabWindow.h"

// 科室退货汇总表: supplier returns by supplier and category.
class TFrmWZ_KSTHHZB : public CrossTabWindow
{
    Q_OBJECT
public:
    explicit TFrmWZ_KSTHHZB(QWidget *parent = nullptr)
        : CrossTabWindow(CrossTabKind::KSTHHZB, parent)
    {
    }
};
