#pragma once

#include "components/UnitQueryModel.h"
#include "documents/OutDocumentLists.h"
#include "documents/OutDocumentSettings.h"

class QCheckBox;
class QDateEdit;
class QSqlQueryModel;
class TExpandComboBox;
class WzDataGrid;

// "调拨出库查询": line by line, the storeroom's transfers out confirmed in a date range
// (whatever they became since), narrowed by category; prints the current row's
// document and the list. Read only.
class TfrmWZ_CKDBDCX : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_CKDBDCX(QWidget *parent = nullptr);
    ~TfrmWZ_CKDBDCX() override;

    WzDataGrid *lineGrid() const { return DBGridEh1; }
    QSqlQueryModel *lineModel() const { return m_lines; }
    StockOutQueryFilter currentFilter() const;

    void BtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnExitClick();
    // Distinct document numbers of the rows shown, into the number column's footer.
    void TJCKDHGS();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildControls();
    QString currentValue(const QString &field) const;
    bool lineReversed(int row) const;

    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    TExpandComboBox *ECmb_SJLB = nullptr;
    QCheckBox *ChkCxbz = nullptr;
    QCheckBox *ChkXS0 = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_lines = nullptr;
    OutDocumentSettings m_settings;
};
