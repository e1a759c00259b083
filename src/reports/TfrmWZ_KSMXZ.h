#pragma once

#include "components/UnitQueryModel.h"
#include "reports/RequisitionReports.h"
#include "reports/RequisitionWindowParts.h"

class QDateEdit;
class QSqlQueryModel;
class TInputEditBDE;
class WzDataGrid;

// 低值易耗品科室明细帐: one low-value item in one department, movement by movement, from
// its balance before the start (SP_WZ_KSFBZ0); prints the ledger and the grid.
class TfrmWZ_KSMXZ : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSMXZ(QWidget *parent = nullptr);
    ~TfrmWZ_KSMXZ() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    TInputEditBDE *departmentEdit() const { return IEdtKS; }
    TInputEditBDE *materialEdit() const { return IEdtMC; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    qint64 runId() const { return m_runId; }

    void TBtnLocateClick();
    void TBtnRefreshClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    TInputEditBDE *IEdtKS = nullptr;
    TInputEditBDE *IEdtMC = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    ItemLabels m_labels;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
    qint64 m_runItem = 0;
    QString m_runDepartment;
};
