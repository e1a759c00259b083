#pragma once

#include "documents/DocumentModificationFrame.h"

// "出库单修改": the storeroom's confirmed stock-outs; the type of a document, and per line
// the issued quantity and the remark. 修改 saves the type in a transaction of its own,
// then, after a question, the lines in one transaction that carries every quantity change
// into stock (StockOutCorrection).
class TfrmWZ_WZCKXG : public DocumentModificationFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKXG(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKXG() override;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();

protected:
    void FormActivate() override;
    bool acceptQuantity(int row, const QString &typed) override;
    QString modifiedAmount(int row) const override;
    DocumentListQuery linesQuery(qint64 docId) const override;

private:
    // The lines of the current document.
    void readCurrentLines();
    int currentRow() const;

    int m_decimals = 2;
};
