#pragma once

#include "components/UnitQueryModel.h"

#include <memory>

class RequisitionPanes;
class WzDataGrid;

// "请领单确认": the login department's entered and returned requisitions, approved for
// the storeroom, deleted, or handed back to the input window. Each acts on the current
// requisition only.
class TfrmWZ_QLDQR : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_QLDQR(QWidget *parent = nullptr);
    ~TfrmWZ_QLDQR() override;

    WzDataGrid *requisitionGrid() const;
    WzDataGrid *lineGrid() const;
    // The requisition of the current row; 0 for none.
    qint64 currentNumber() const;

    void TBtnConfirmClick();
    void BtnRefreshClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();
    void TBtnOptionClick();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();

    std::unique_ptr<RequisitionPanes> m_panes;
};
