#pragma once

#include "components/UnitOperateModel.h"

#include <memory>

class QDateEdit;
class QLabel;
class QSqlQueryModel;
class DocumentFlowPanes;
class WzDataGrid;

// "入库单确认": the storeroom's entered stock-ins, confirmed (posted to stock), voided or
// handed back to the input window. The rules live in StockInFlow and StockInFlowLists;
// this window reads its widgets, calls them and shows the outcome.
class TfrmWZ_WZRKQR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKQR(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKQR() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }
    QSqlQueryModel *lineModel() const;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnModifyClick();
    void ToolButton1Click();
    void TBtnOptionClick();
    void TBtnHelpClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    // Reads the list; throws DbError.
    void readList();
    void currentDocumentChanged();
    void RKDateChange();

    std::unique_ptr<DocumentFlowPanes> m_panes;
    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QLabel *m_rkDateLabel = nullptr;
    QDateEdit *m_rkDate = nullptr;
    bool m_chosenDate = false; // site variant "3"
};
