#pragma once

#include "stocktake/StocktakeAuditFrame.h"

class QComboBox;
class QLabel;

// 库存物资盘点单审核: one open count sheet of the storeroom at a time; 确认 confirms it
// (confirmer, time, total P&L amount, remark; no stock moves) and offers its P&L table.
class TfrmWZ_PDDSH : public StocktakeAuditFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_PDDSH(QWidget *parent = nullptr);
    ~TfrmWZ_PDDSH() override;

    QComboBox *sheetBox() const { return ECmb_PDDH; }
    // The sheet shown (0 when none is open any more).
    qint64 chosenSheet() const { return m_sheet; }

    void TBtnConfirmClick() override;
    void TBtnRefreshClick() override;

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void fillSheets();

    QComboBox *ECmb_PDDH = nullptr;
    QLabel *LabelRQ = nullptr;
    QLabel *LabelLB = nullptr;
};
