#pragma once

#include "reports/ReportGridWindow.h"
#include "reports/RequisitionReports.h"
#include "reports/RequisitionWindowParts.h"

class QDateEdit;
class QSqlQueryModel;
class TInputEditBDE;

// 低值易耗品科室明细帐: one low-value item in one department, movement by movement, from
// its balance before the start (SP_WZ_KSFBZ0); prints the ledger and the grid.
class TfrmWZ_KSMXZ : public ReportGridWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSMXZ(QWidget *parent = nullptr);
    ~TfrmWZ_KSMXZ() override;

    TInputEditBDE *departmentEdit() const { return IEdtKS; }
    TInputEditBDE *materialEdit() const { return IEdtMC; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    qint64 runId() const { return m_runId; }

    void TBtnRefreshClick();
    void BtnPrintClick();
    void ToolButton1Click();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    TInputEditBDE *IEdtKS = nullptr;
    TInputEditBDE *IEdtMC = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    ItemLabels m_labels;
    QSqlQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
    qint64 m_runItem = 0;
    QString m_runDepartment;
};
