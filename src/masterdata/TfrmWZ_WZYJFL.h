#pragma once

#include "masterdata/DictionaryWindow.h"

class TExpandComboBox;

// 物资二级分类码维护: the level-2 categories (BM_WZYJFL) of the level-1 category chosen
// in "类别"; a code is the level-1 code followed by two digits.
class TfrmWZ_WZYJFL : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZYJFL(QWidget *parent = nullptr);

    TExpandComboBox *levelCombo() const { return ECmb_WZLX; }

    void TBtnDeleteClick() override;
    void TBtnRefreshClick() override;
    void ECmb_WZLXChange();

protected:
    Statement listStatement() const override;
    QString firstCode() const override;
    bool canAdd() override;

private:
    TExpandComboBox *ECmb_WZLX = nullptr;
    bool m_comboFilled = false;
};
