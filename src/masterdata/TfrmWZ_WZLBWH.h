#pragma once

#include "masterdata/DictionaryWindow.h"

// 物资类别维护: the level-1 categories (BM_WZSX00), one character each. A category that
// a valid product's code begins with cannot be deleted.
class TfrmWZ_WZLBWH : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZLBWH(QWidget *parent = nullptr);

    void TBtnDeleteClick() override;

protected:
    Statement listStatement() const override;
};
