#pragma once

#include "stocktake/StocktakeAuditFrame.h"

class QComboBox;
class QLabel;

// 总量盘点单审核: the storeroom's open total stocktake; 确认 hands it to SP_WZ_ZLPDSH,
// which posts its gains and losses and ends the stocktaking state, and offers the P&L
// table of the site.
class TfrmWZ_ZLPDSH : public StocktakeAuditFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_ZLPDSH(QWidget *parent = nullptr);
    ~TfrmWZ_ZLPDSH() override;

    QComboBox *sheetBox() const { return ECmb_PDDH; }
    // The sheet shown (0 when none).
    qint64 currentSheet() const { return m_sheet; }

    void TBtnConfirmClick() override;
    void TBtnRefreshClick() override;

protected:
    void FormShow() override;

private:
    void fillSheets();
    void showSheet();

    QComboBox *ECmb_PDDH = nullptr;
    QLabel *StPDRQ = nullptr;
    QLabel *StWZSX = nullptr;
    QLabel *StYJFL = nullptr;
    QLabel *StWZLB = nullptr;
};
