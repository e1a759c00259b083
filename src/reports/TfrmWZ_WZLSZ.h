#pragma once

#include "reports/ReportGridWindow.h"

class QDateEdit;
class PagedQueryModel;
class TExpandComboBox;

// 库存物资流水帐: every posted movement line of the storeroom in a range, in date and
// document order, receipts on the debit side and issues on the credit side.
class TfrmWZ_WZLSZ : public ReportGridWindow
{
    Q_OBJECT
public:
    // Reads the filter lists; DbError when they cannot be read.
    explicit TfrmWZ_WZLSZ(QWidget *parent = nullptr);
    ~TfrmWZ_WZLSZ() override;

    QDateEdit *startDate() const { return StartDate; }
    QDateEdit *endDate() const { return EndDate; }

    void TBtnRefreshClick();
    void BtnPrintClick();

private:
    void fillSecondLevel();

    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    PagedQueryModel *m_rows = nullptr;
};
