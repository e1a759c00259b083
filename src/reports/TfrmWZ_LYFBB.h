#pragma once

#include "components/UnitQueryModel.h"
#include "reports/RequisitionReports.h"
#include "reports/RequisitionWindowParts.h"

class QDateEdit;
class QSqlQueryModel;
class TInputEditBDE;
class WzDataGrid;

// 领用分布表（单品种）: to which departments one item row was issued between two dates,
// one row per issue line (SP_WZ_LYFBB); prints the rows and the grid.
class TfrmWZ_LYFBB : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_LYFBB(QWidget *parent = nullptr);
    ~TfrmWZ_LYFBB() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    TInputEditBDE *materialEdit() const { return IEdtMC; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    // The run the grid shows (0 before the first).
    qint64 runId() const { return m_runId; }

    void TBtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    TInputEditBDE *IEdtMC = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    ItemLabels m_labels;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
    qint64 m_runItem = 0;
};
