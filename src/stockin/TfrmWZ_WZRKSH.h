#pragma once

#include "components/UnitOperateModel.h"

#include <memory>

class QDateEdit;
class QLineEdit;
class QSqlQueryModel;
class DocumentFlowPanes;
class WzDataGrid;

// "入库单审核": the storeroom's confirmed stock-ins, audited one by one after a question
// each. Auditing changes only the status and the auditor's stamp; the goods were posted
// when the document was confirmed. The rules live in StockInFlow and StockInFlowLists.
class TfrmWZ_WZRKSH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKSH(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKSH() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }
    QSqlQueryModel *lineModel() const;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    // The current document as its stock-in note.
    void TBtnPrintClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    void readList();
    void currentDocumentChanged();

    std::unique_ptr<DocumentFlowPanes> m_panes;
    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QLineEdit *m_number = nullptr;
};
