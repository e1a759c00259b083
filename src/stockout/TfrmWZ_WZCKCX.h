#pragma once

#include "components/UnitQueryModel.h"
#include "documents/OutDocumentLists.h"
#include "documents/OutDocumentSettings.h"

class QCheckBox;
class QDateEdit;
class PagedQueryModel;
class QToolButton;
class TExpandComboBox;
class WzDataGrid;

// "消耗品出库查询": line by line, the storeroom's out-documents confirmed in a date range
// (whatever they became since), narrowed by category and type; prints the list, the
// current row's document and the return approval. Read only.
class TfrmWZ_WZCKCX : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKCX(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKCX() override;

    WzDataGrid *lineGrid() const { return DBGridEh1; }
    PagedQueryModel *lineModel() const { return m_lines; }
    // The filter as the controls stand (the category prefix read from the dictionaries).
    StockOutQueryFilter currentFilter() const;

    void BtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void BtnSPDYClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnExitClick();
    // Distinct document numbers of the rows shown, into the number column's footer
    // (once every line of the list is read).
    void TJCKDHGS();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildControls();
    void ECmb_WZSXChange();
    void ECmb_EJLBChange();
    void DS_WZKCXXDataChange();
    // The current row's value of a field; empty without rows.
    QString currentValue(const QString &field) const;
    bool lineReversed(int row) const;

    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    TExpandComboBox *ECmb_SJLB = nullptr;
    TExpandComboBox *ECmbRKLX = nullptr;
    QCheckBox *ChkCxbz = nullptr;
    QCheckBox *ChkXS0 = nullptr;
    QToolButton *BtnSPDY = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    PagedQueryModel *m_lines = nullptr;
    OutDocumentSettings m_settings;
};
