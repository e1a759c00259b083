#pragma once

#include "documents/DocumentFlowWindow.h"

class QDateEdit;
class QLineEdit;
class QSqlQueryModel;

// "入库单审核": the storeroom's confirmed stock-ins, audited one by one after a question
// each. Auditing changes only the status and the auditor's stamp; the goods were posted
// when the document was confirmed. The rules live in StockInFlow and StockInFlowLists.
class TfrmWZ_WZRKSH : public DocumentFlowWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKSH(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKSH() override;

    QSqlQueryModel *lineModel() const;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    // The current document as its stock-in note.
    void TBtnPrintClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    void readList();
    void currentDocumentChanged();

    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QLineEdit *m_number = nullptr;
};
