#pragma once

#include "components/UnitQueryModel.h"

class QSqlQueryModel;
class TExpandComboBox;
class WzDataGrid;

// 物资库缺预警: the materials of the login storeroom whose stock lies under their lower
// limit or is used up, by category and first-level class; prints the list.
class TfrmWZ_WZKQYJ : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZKQYJ(QWidget *parent = nullptr);
    ~TfrmWZ_WZKQYJ() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    // How many times the list was read (for the tests of the cascades).
    int refreshCount() const { return m_refreshes; }

    void TBtnLocateClick();
    void TBtnRefreshClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void BtnPrintSheetClick();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void categoryChanged();

    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    int m_refreshes = 0;
};
