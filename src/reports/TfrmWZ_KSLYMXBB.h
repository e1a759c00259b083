#pragma once

#include "components/UnitQueryModel.h"
#include "reports/RequisitionReports.h"

class QDateEdit;
class QSqlQueryModel;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// 科室领用明细报表: the login storeroom's issues between two dates to one department or
// all, by category, read straight from vw_wz_kslymx_BB; with WZ_KSLYMXBBSFYHJ "Y" a
// "合计：" row closes each department and one "总计：" row the report.
class TfrmWZ_KSLYMXBB : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSLYMXBB(QWidget *parent = nullptr);
    ~TfrmWZ_KSLYMXBB() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    TInputEditBDE *departmentEdit() const { return IEdtLYKS; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    // The filter of the next run (dates swapped when reversed) or of the print (dates as
    // picked).
    RequisitionReportFilter currentFilter(bool forPrint);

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
    void fillSecondLevel();
    bool withTotals() const;
    QString departmentName() const;

    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    TInputEditBDE *IEdtLYKS = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
};
