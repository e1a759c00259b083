#pragma once

#include "documents/OutDocumentListWindow.h"

// "调拨单审核": the storeroom's confirmed transfers out to one receiver, made in a date
// range, audited one by one with the print offered after each. Auditing moves no stock.
class TfrmWZ_CKDBDSH : public OutDocumentListWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_CKDBDSH(QWidget *parent = nullptr);
    ~TfrmWZ_CKDBDSH() override;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    QList<ComboEntry> receiverEntries() override;
    DocumentListQuery listQuery() const override;
};
