#pragma once

#include "components/UnitQueryModel.h"

#include <memory>

class DbError;
class RequisitionPanes;
class WzDataGrid;

// "特殊请领审核": the stock-outs that requisition processing held for the special audit,
// of every storeroom, listed by their requisitions with the lines below. 通过 releases the
// current one as an ordinary entered stock-out; 退回 voids it and gives the requisition
// back to the storeroom's processing. The rules live in SpecialRequisitionAudit.
class TfrmWZ_TSQLSH : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_TSQLSH(QWidget *parent = nullptr);
    ~TfrmWZ_TSQLSH() override;

    WzDataGrid *requisitionGrid() const;
    WzDataGrid *lineGrid() const;
    // The requisition of the current row and its held stock-out; 0 for none.
    qint64 currentNumber() const;
    qint64 currentStockOut() const;

    void TBtnConfirmClick();
    void ToolButton1Click();
    void TBtnLocateClick();
    void BtnRefreshClick();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    bool haveRequisition() const;
    void toQuantities();
    static void showChangeError(const DbError &error);

    std::unique_ptr<RequisitionPanes> m_panes;
};
