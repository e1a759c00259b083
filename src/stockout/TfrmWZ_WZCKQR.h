#pragma once

#include "documents/OutDocumentListWindow.h"

// "出库单确认": the storeroom's entered stock-outs for one receiver or all, made in a
// date range; confirmed one by one (the stock goes out), voided, or handed back to the
// input window. At site "1" opening it voids the storeroom's entered out-documents of
// other months. The rules live in StockOutFlow and StockOutWorkflow.
class TfrmWZ_WZCKQR : public OutDocumentListWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKQR(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKQR() override;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();
    void TBtnOptionClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    QList<ComboEntry> receiverEntries() override;
    DocumentListQuery listQuery() const override;
};
