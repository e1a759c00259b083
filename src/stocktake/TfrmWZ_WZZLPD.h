#pragma once

#include "components/UnitOperateModel.h"

class CountLineModel;
class PendingEditDelegate;
class QCheckBox;
class QComboBox;
class QLabel;
class WzDataGrid;

// 物资总量盘点: the storeroom's open total stocktake, its counts typed per package and
// saved back, or the whole sheet deleted (which ends the stocktaking state); the count
// sheet and the empty count sheet printed.
class TfrmWZ_WZZLPD : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZZLPD(QWidget *parent = nullptr);
    ~TfrmWZ_WZZLPD() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    CountLineModel *lineModel() const { return m_lines; }
    QComboBox *sheetBox() const { return ECmb_PDDH; }
    QCheckBox *zeroFilter() const { return chk_GLZMSWDWL; }
    qint64 chosenSheet() const;
    bool isModifying() const { return m_modifying; }

    void TBtnRefreshClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnPrintClick();
    void TBtnEmptyPrintClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void SetEditState(bool modify);
    void readLines();

    QComboBox *ECmb_PDDH = nullptr;
    QLabel *StPDRQ = nullptr;
    QLabel *StWZSX = nullptr;
    QLabel *StYJFL = nullptr;
    QLabel *StWZLB = nullptr;
    QCheckBox *chk_GLZMSWDWL = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    CountLineModel *m_lines = nullptr;
    PendingEditDelegate *m_delegate = nullptr;
    bool m_modifying = false;
};
