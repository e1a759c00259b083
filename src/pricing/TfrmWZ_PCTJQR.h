#pragma once

#include "components/UnitOperateModel.h"

class QDateEdit;
class QSqlQueryModel;
class QStandardItemModel;
class WzDataGrid;

// 调价单确认: the storeroom's open price adjustments entered in a date range, with the
// lines of the current one; confirms the selected ones at once (SP_WZ_PCTJQR, all or
// none) and prints them, or opens one in the adjustment input.
class TfrmWZ_PCTJQR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_PCTJQR(QWidget *parent = nullptr);
    ~TfrmWZ_PCTJQR() override;

    WzDataGrid *listGrid() const { return DBGridEh1; }
    WzDataGrid *lineGrid() const { return DBGridEh2; }
    QDateEdit *startDate() const { return StartDate; }
    QDateEdit *endDate() const { return EndDate; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnModifyClick();
    void TBtnOptionClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    qint64 currentId() const;
    void currentChanged();

    WzDataGrid *DBGridEh1 = nullptr;
    WzDataGrid *DBGridEh2 = nullptr;
    QSqlQueryModel *m_list = nullptr;
    QStandardItemModel *m_lines = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    int m_decimals = 2;
};
