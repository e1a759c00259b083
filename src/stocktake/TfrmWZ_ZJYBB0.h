#pragma once

#include "components/UnitQueryModel.h"

class QDateEdit;
class QSqlQueryModel;
class QToolButton;
class WzDataGrid;

// 库存物资增减月报表: the monthly increase/decrease report of the login storeroom by
// category, its preliminary (预结) and formal (正式结转) month close, and the increase and
// decrease details of a line.
class TfrmWZ_ZJYBB0 : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_ZJYBB0(QWidget *parent = nullptr);
    ~TfrmWZ_ZJYBB0() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    WzDataGrid *secondLevelGrid() const { return DBGridEh2; }
    QDateEdit *monthPicker() const { return StartDate; }
    QString shownMonth() const { return m_month; }

    void TBtnRefreshClick();
    void TBtnLocateClick();
    void BtnFormalClick();
    void BtnRetailClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    QDateEdit *StartDate = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    WzDataGrid *DBGridEh2 = nullptr;
    QSqlQueryModel *QueryZJHZ = nullptr;
    QSqlQueryModel *QueryJsmx = nullptr;
    QToolButton *m_locate = nullptr;
    QToolButton *m_formal = nullptr;
    QString m_month;
};
