#pragma once

#include "reports/ReportGridWindow.h"
#include "reports/RequisitionReports.h"
#include "reports/RequisitionWindowParts.h"

class QDateEdit;
class QSqlQueryModel;
class TInputEditBDE;

// 领用分布表（单品种）: to which departments one item row was issued between two dates,
// one row per issue line (SP_WZ_LYFBB); prints the rows and the grid.
class TfrmWZ_LYFBB : public ReportGridWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_LYFBB(QWidget *parent = nullptr);
    ~TfrmWZ_LYFBB() override;

    TInputEditBDE *materialEdit() const { return IEdtMC; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    // The run the grid shows (0 before the first).
    qint64 runId() const { return m_runId; }

    void TBtnRefreshClick();
    void BtnPrintClick();
    void ToolButton1Click();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    TInputEditBDE *IEdtMC = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    ItemLabels m_labels;
    QSqlQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
    qint64 m_runItem = 0;
};
