#pragma once

#include "components/UnitRootModel.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSqlQueryModel;
class WzDataGrid;

// 消耗品盘点查询: the storeroom's sheets confirmed within a date range, the chosen one's
// lines and header, and its prints: the P&L table, the summary by category, the gains
// and the losses tables, the print template and the grid.
class TfrmWZ_PDDCX : public TfrmRootModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_PDDCX(QWidget *parent = nullptr);
    ~TfrmWZ_PDDCX() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    QComboBox *sheetBox() const { return CmbPDLX; }
    QDateEdit *startDate() const { return DTPStart; }
    QDateEdit *endDate() const { return DTPEnd; }
    QCheckBox *zeroBox() const { return CheckBox1; }
    qint64 chosenSheet() const;

    void TBtnRefreshClick();
    void PDMXRefresh();
    void PrintProfitLoss();
    void PrintSummary();
    void PrintGains();
    void PrintLosses();
    void PrintPDDEx();
    void TBtnPrintGridClick();
    void TBtnFindClick();
    void TBtnOptionClick();
    void TBtnExitClick();

protected:
    void FormShow() override;

private:
    void previewProfitLoss(int form);

    QDateEdit *DTPStart = nullptr;
    QDateEdit *DTPEnd = nullptr;
    QComboBox *CmbPDLX = nullptr;
    QLineEdit *EdtRQ = nullptr;
    QLineEdit *EdtLB = nullptr;
    QLineEdit *EdtYKJE = nullptr;
    QLineEdit *EdtBZ = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_lines = nullptr;
};
