#pragma once

#include "reports/ReportGridWindow.h"
#include "reports/StockQueries.h"

class QCheckBox;
class PagedQueryModel;
class TExpandComboBox;
class TInputEditBDE;

// 物资库存查询: the stock the login storeroom holds now, per item row or per batch, by
// category, second-level category, manufacturer and supplier (SP_WZ_KCCX00, or
// SP_WZ_KCCXJY with the stock lent out when WZ_SFQYWZJY is on).
class TfrmWZ_WZKCCX : public ReportGridWindow
{
    Q_OBJECT
public:
    // Reads the filter lists; DbError when they cannot be read.
    explicit TfrmWZ_WZKCCX(QWidget *parent = nullptr);
    ~TfrmWZ_WZKCCX() override;

    // The run the grid shows (0 before the first).
    qint64 runId() const { return m_runId; }
    // The choices of the next refresh as the controls stand.
    StockOnHandChoice currentChoice();

    void TBtnRefreshClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void ToolButton1Click();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillSecondLevel();
    void showLookup(TInputEditBDE *lookup, TExpandComboBox *combo);
    // The lookup's pick chooses the combo item of its id, then refreshes.
    void takeLookup(TInputEditBDE *lookup, TExpandComboBox *combo);
    bool withLoans() const;

    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    TExpandComboBox *EcombSCCJ = nullptr;
    TExpandComboBox *EcombGHDW = nullptr;
    QCheckBox *ChkPH = nullptr;
    TInputEditBDE *IedtSCCJ = nullptr;
    TInputEditBDE *IedtGHDW = nullptr;
    PagedQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
};
