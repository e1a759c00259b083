#pragma once

#include "documents/OutDocumentListWindow.h"

// "调拨单确认": the storeroom's entered transfers out for one receiver or all, made in a
// date range; confirmed one by one (the goods leave the batches and arrive in the
// receiver's transfer-in), voided, or handed back to the transfer input. At site "1"
// opening it voids the storeroom's entered out-documents of other months. The rules live
// in TransferFlow and TransferWorkflow.
class TfrmWZ_CKDBDQR : public OutDocumentListWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_CKDBDQR(QWidget *parent = nullptr);
    ~TfrmWZ_CKDBDQR() override;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    QList<ComboEntry> receiverEntries() override;
    DocumentListQuery listQuery() const override;
};
