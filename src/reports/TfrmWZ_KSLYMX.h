#pragma once

#include "reports/ReportGridWindow.h"
#include "reports/RequisitionReports.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QSqlQueryModel;
class QToolButton;
class TExpandComboBox;
class TInputEditBDE;

// 科室领用明细表: what one department, or the whole hospital, drew from the login
// storeroom between two dates, line by line with a "小计:" row per department
// (SP_WZ_KSLYMX); prints the lines, their subtotals (site variant "10"), the grid and
// the card of a low-value item.
class TfrmWZ_KSLYMX : public ReportGridWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSLYMX(QWidget *parent = nullptr);
    ~TfrmWZ_KSLYMX() override;

    TInputEditBDE *departmentEdit() const { return IEdtLYKS; }
    QCheckBox *wholeHospital() const { return ChkXZQY; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    // The run the grid shows (0 before the first).
    qint64 runId() const { return m_runId; }
    // What the last run passed for the department ("%" for the whole hospital).
    const QString &runDepartment() const { return m_runDepartment; }

    void TBtnRefreshClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnPrintKPClick();
    void ToolButton2Click();
    void ToolButton3Click();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    // Runs the routine; false when it did not run or failed.
    bool run();
    void wholeHospitalToggled(bool on);
    void printDetail(bool subtotalsOnly);
    RequisitionPrintLabels printLabels() const;
    QString departmentName() const;

    TInputEditBDE *IEdtLYKS = nullptr;
    QCheckBox *ChkXZQY = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    QGroupBox *GroupKP = nullptr;
    QComboBox *ComboBox1 = nullptr;
    TExpandComboBox *ECmbBGY = nullptr;
    QToolButton *BtnPrintKP = nullptr;
    QToolButton *ToolButton2 = nullptr;
    QToolButton *ToolButton3 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
    QString m_runDepartment;
};
