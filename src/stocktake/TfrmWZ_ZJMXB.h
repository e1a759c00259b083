/*
 * Ties two category boxes, two date pickers and a check box to one grid: they are the filters of
 * TBtnRefreshClick, which fills m_rows for DBGridEh1.
 */
#pragma once

#include "components/UnitOperateModel.h"

class QCheckBox;
class QDateEdit;
class QSqlQueryModel;
class TExpandComboBox;
class WzDataGrid;

// 库存物资增减明细表: what the login storeroom received and issued per material and
// price over two dates, narrowed by category and to tendered materials.
class TfrmWZ_ZJMXB : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_ZJMXB(QWidget *parent = nullptr);
    ~TfrmWZ_ZJMXB() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    TExpandComboBox *categoryList() const { return ECmb_WZSX; }
    TExpandComboBox *secondLevelList() const { return ECmb_EJLB; }
    QDateEdit *startDate() const { return DateStart; }
    QDateEdit *endDate() const { return DateEnd; }

    void TBtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnExitClick();

protected:
    // Fills both category boxes and then runs the first query.
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    // Depends on the first-level choice, so ECmb_WZSX must be filled and set before it is called.
    void fillSecondLevel();

    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    QDateEdit *DateStart = nullptr;
    QDateEdit *DateEnd = nullptr;
    // Carries the object name "CheckBox1", not the name of this member.
    QCheckBox *m_tenderedOnly = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    // A child of the window, which deletes it.
    QSqlQueryModel *m_rows = nullptr;
};
