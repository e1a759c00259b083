#pragma once

#include "components/UnitQueryModel.h"

class QDateEdit;
class QSqlQueryModel;
class QTimeEdit;
class TExpandComboBox;
class WzDataGrid;

// 物资库存查询 at a past instant: the stock the login storeroom held at the chosen date
// and time, per item row (SP_WZ_GWKCCX1). Changing the date or time waits for 刷新(&R).
class TfrmWZ_gwKCCX : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_gwKCCX(QWidget *parent = nullptr);
    ~TfrmWZ_gwKCCX() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    QDateEdit *dateEdit() const { return dtp_kcrq; }
    QTimeEdit *timeEdit() const { return dtp_kcsj; }
    qint64 runId() const { return m_runId; }

    void TBtnLocateClick();
    void TBtnRefreshClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnExitClick();

protected:
    void FormShow() override;

private:
    void fillSecondLevel();

    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    QDateEdit *dtp_kcrq = nullptr;
    QTimeEdit *dtp_kcsj = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
};
