#pragma once

#include "documents/DocumentModificationFrame.h"

// "入库单修改": the storeroom's confirmed stock-ins; the type of a document, and per line
// the quantity, invoice number, invoice state and remark. A quantity change goes into
// stock at once (StockInModification). Changes are kept while the user stays on a
// document and saved by 修改, when he leaves the document (silently) and when the window
// closes (after a question).
class TfrmWZ_WZRKXG : public DocumentModificationFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKXG(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKXG() override;

    void TBtnConfirmClick();
    void TBtnRefreshClick();

    // Whether the save of the lines asks first.
    bool askOnSave() const { return m_askOnSave; }

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *event) override;
    bool acceptQuantity(int row, const QString &typed) override;
    QString modifiedAmount(int row) const override;
    DocumentListQuery linesQuery(qint64 docId) const override;

private:
    void documentLeft(int previousRow);
    void listClicked();
    // Saves what is pending for the document in row (type, then lines).
    void save(int row);

    bool m_askOnSave = true;
};
