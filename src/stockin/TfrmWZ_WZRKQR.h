#pragma once

#include "documents/DocumentFlowWindow.h"

class QDateEdit;
class QLabel;
class QSqlQueryModel;

// "入库单确认": the storeroom's entered stock-ins, confirmed (posted to stock), voided or
// handed back to the input window. The rules live in StockInFlow and StockInFlowLists;
// this window reads its widgets, calls them and shows the outcome.
class TfrmWZ_WZRKQR : public DocumentFlowWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKQR(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKQR() override;

    QSqlQueryModel *lineModel() const;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnModifyClick();
    void ToolButton1Click();
    void TBtnOptionClick();
    void TBtnHelpClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    // Reads the list; throws DbError.
    void readList();
    void currentDocumentChanged();
    void RKDateChange();

    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QLabel *m_rkDateLabel = nullptr;
    QDateEdit *m_rkDate = nullptr;
    bool m_chosenDate = false; // site variant "3"
};
