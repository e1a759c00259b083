#pragma once

#include "reports/ReportGridWindow.h"

class QSqlQueryModel;
class TExpandComboBox;

// 物资库缺预警: the materials of the login storeroom whose stock lies under their lower
// limit or is used up, by category and first-level class; prints the list.
class TfrmWZ_WZKQYJ : public ReportGridWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZKQYJ(QWidget *parent = nullptr);
    ~TfrmWZ_WZKQYJ() override;

    // How many times the list was read (for the tests of the cascades).
    int refreshCount() const { return m_refreshes; }

    void TBtnRefreshClick();
    void BtnPrintClick();
    void BtnPrintSheetClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void categoryChanged();

    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    int m_refreshes = 0;
};
