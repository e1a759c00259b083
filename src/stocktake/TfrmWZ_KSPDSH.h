#pragma once

#include "stocktake/StocktakeAuditFrame.h"

class QLabel;

// 科室盘点单审核: the login department's open department sheet; 确认 confirms it with
// the remark (nothing moves in stock) and offers its P&L table.
class TfrmWZ_KSPDSH : public StocktakeAuditFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSPDSH(QWidget *parent = nullptr);
    ~TfrmWZ_KSPDSH() override;

    qint64 shownSheet() const { return m_sheet; }

    void TBtnConfirmClick() override;
    void TBtnRefreshClick() override;

protected:
    void FormShow() override;

private:
    QLabel *StPDDH = nullptr;
    QLabel *StPDRQ = nullptr;
    QLabel *stSX = nullptr;
};
