#pragma once

#include "documents/OutDocumentListWindow.h"

class QLineEdit;

// "出库单审核": the storeroom's confirmed stock-outs for one receiver or all, made in a
// date range, optionally one document number; audited one by one. Auditing moves no
// stock.
class TfrmWZ_WZCKSH : public OutDocumentListWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKSH(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKSH() override;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    QList<ComboEntry> receiverEntries() override;
    DocumentListQuery listQuery() const override;

private:
    QLineEdit *EdtRCKDH0 = nullptr;
};
