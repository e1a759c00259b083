#pragma once

#include "components/UnitOperateModel.h"
#include "losses/LossSettings.h"

#include <memory>

class DocumentFlowPanes;
class TExpandComboBox;
class WzDataGrid;
struct FlowDocument;

// 报损单审核: the entered losses the storeroom owns, one loss department at a time.
// 确认 audits the current one at once ('1' -> '3'), taking its lines out of the stock
// batches in a storeroom, then offers its print and a replacement requisition; 作废
// voids it; 修改 hands it to the loss input.
class TfrmWZ_BSDSH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_BSDSH(QWidget *parent = nullptr);
    ~TfrmWZ_BSDSH() override;

    WzDataGrid *documentGrid() const;
    WzDataGrid *lineGrid() const;
    TExpandComboBox *departmentBox() const { return CmbBSKS; }
    bool isStoreroom() const { return m_storeroom; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();
    void TBtnPrintClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void CmbBSKSChange();
    void currentDocumentChanged();
    FlowDocument currentDocument() const;

    std::unique_ptr<DocumentFlowPanes> m_panes;
    TExpandComboBox *CmbBSKS = nullptr;
    LossSettings m_settings;
    bool m_storeroom = true;
};
