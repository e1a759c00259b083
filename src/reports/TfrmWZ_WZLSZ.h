#pragma once

#include "components/UnitQueryModel.h"

class QDateEdit;
class PagedQueryModel;
class TExpandComboBox;
class WzDataGrid;

// 库存物资流水帐: every posted movement line of the storeroom in a range, in date and
// document order, receipts on the debit side and issues on the credit side.
class TfrmWZ_WZLSZ : public TfrmQueryModel
{
    Q_OBJECT
public:
    // Reads the filter lists; DbError when they cannot be read.
    explicit TfrmWZ_WZLSZ(QWidget *parent = nullptr);
    ~TfrmWZ_WZLSZ() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    QDateEdit *startDate() const { return StartDate; }
    QDateEdit *endDate() const { return EndDate; }

    void TBtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void BtnExitClick();

private:
    void fillSecondLevel();

    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    PagedQueryModel *m_rows = nullptr;
};
