#pragma once

#include "components/UnitQueryModel.h"

class QDateEdit;
class QStandardItemModel;
class WzDataGrid;

// 调价单查询: the lines of the storeroom's price adjustments confirmed in a date range;
// prints the selected adjustments (each once) and the list as "库存物资调价报表".
class TfrmWZ_PCTJCX : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_PCTJCX(QWidget *parent = nullptr);
    ~TfrmWZ_PCTJCX() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    QDateEdit *startDate() const { return StartDate; }
    QDateEdit *endDate() const { return EndDate; }
    // The ids of the selected rows in selection order, each once, joined by ",".
    QString selectedAdjustments() const;

    void TBtnLocateClick();
    void TBtnRefreshClick();
    void TBtnOptionClick();
    void TBtnPrintClick();
    void TBtnPrintListClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    WzDataGrid *DBGridEh1 = nullptr;
    QStandardItemModel *m_rows = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    int m_decimals = 2;
};
