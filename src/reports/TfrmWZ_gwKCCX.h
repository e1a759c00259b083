#pragma once

#include "reports/ReportGridWindow.h"

class QDateEdit;
class QSqlQueryModel;
class QTimeEdit;
class TExpandComboBox;

// 物资库存查询 at a past instant: the stock the login storeroom held at the chosen date
// and time, per item row (SP_WZ_GWKCCX1). Changing the date or time waits for 刷新(&R).
class TfrmWZ_gwKCCX : public ReportGridWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_gwKCCX(QWidget *parent = nullptr);
    ~TfrmWZ_gwKCCX() override;

    QDateEdit *dateEdit() const { return dtp_kcrq; }
    QTimeEdit *timeEdit() const { return dtp_kcsj; }
    qint64 runId() const { return m_runId; }

    void TBtnRefreshClick();
    void BtnPrintClick();
    void ToolButton1Click();

protected:
    void FormShow() override;

private:
    void fillSecondLevel();

    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    QDateEdit *dtp_kcrq = nullptr;
    QTimeEdit *dtp_kcsj = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
};
