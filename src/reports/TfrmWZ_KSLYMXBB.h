#pragma once

#include "reports/ReportGridWindow.h"
#include "reports/RequisitionReports.h"

class QDateEdit;
class QSqlQueryModel;
class TExpandComboBox;
class TInputEditBDE;

// 科室领用明细报表: the login storeroom's issues between two dates to one department or
// all, by category, read straight from vw_wz_kslymx_BB; with WZ_KSLYMXBBSFYHJ "Y" a
// "合计：" row closes each department and one "总计：" row the report.
class TfrmWZ_KSLYMXBB : public ReportGridWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSLYMXBB(QWidget *parent = nullptr);
    ~TfrmWZ_KSLYMXBB() override;

    TInputEditBDE *departmentEdit() const { return IEdtLYKS; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    // The filter of the next run (dates swapped when reversed) or of the print (dates as
    // picked).
    RequisitionReportFilter currentFilter(bool forPrint);

    void TBtnRefreshClick();
    void BtnPrintClick();
    void ToolButton1Click();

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
    QSqlQueryModel *m_rows = nullptr;
};
