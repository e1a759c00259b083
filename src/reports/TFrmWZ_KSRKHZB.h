#pragma once

#include "reports/CrossTabWindow.h"

// 科室入库汇总表: stock-ins by supplier and category.
class TFrmWZ_KSRKHZB : public CrossTabWindow
{
    Q_OBJECT
public:
    explicit TFrmWZ_KSRKHZB(QWidget *parent = nullptr)
        : CrossTabWindow(CrossTabKind::KSRKHZB, parent)
    {
    }
};
