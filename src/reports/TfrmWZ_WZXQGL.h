#pragma once

#include "reports/ReportGridWindow.h"
#include "reports/StockQueries.h"

class QDateEdit;
class QRadioButton;
class QSqlQueryModel;
class TExpandComboBox;

// 消耗品有效期管理: the batches of the login storeroom with stock whose expiry date lies
// from a start date on, up to an end date, or between both, by category; prints the list.
class TfrmWZ_WZXQGL : public ReportGridWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZXQGL(QWidget *parent = nullptr);
    ~TfrmWZ_WZXQGL() override;

    QDateEdit *startEdit() const { return DTPStart; }
    QDateEdit *endEdit() const { return DTPEnd; }
    // The radio button of the bound: 起始, 结束 or 起始+结束.
    QRadioButton *boundButton(ExpiryBound bound) const;
    ExpiryBound currentBound() const;

    void TBtnRefreshClick();
    void BtnPrintClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void boundChosen();

    TExpandComboBox *ECmb_WZSX = nullptr;
    QDateEdit *DTPStart = nullptr;
    QDateEdit *DTPEnd = nullptr;
    QRadioButton *RBStart = nullptr;
    QRadioButton *RBEnd = nullptr;
    QRadioButton *RBBoth = nullptr;
    QSqlQueryModel *m_rows = nullptr;
};
