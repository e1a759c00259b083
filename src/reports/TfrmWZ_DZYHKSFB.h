#pragma once

#include "components/UnitOperateModel.h"
#include "reports/RequisitionReports.h"

class QDateEdit;
class QRadioButton;
class QSqlQueryModel;
class TInputEditBDE;
class WzDataGrid;

// 低值易耗分布帐（按科室）: for one department, per low-value item and day, month or year
// what it gained and gave up and what it held (SP_WZ_DHKSFB); prints the ledger and the
// grid.
class TfrmWZ_DZYHKSFB : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_DZYHKSFB(QWidget *parent = nullptr);
    ~TfrmWZ_DZYHKSFB() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    TInputEditBDE *departmentEdit() const { return IEdtMC; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    QRadioButton *monthButton() const { return rbMonth; }
    qint64 runId() const { return m_runId; }
    // "1" by day, "2" by month, "3" by year, as the radio buttons stand.
    QString displayKind() const;

    void TBtnRefreshClick();
    void TBtnPrintClick();
    void ToolButton1Click();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    TInputEditBDE *IEdtMC = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    QRadioButton *rbDay = nullptr;
    QRadioButton *rbMonth = nullptr;
    QRadioButton *rbYear = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
    QString m_runDepartment;
};
