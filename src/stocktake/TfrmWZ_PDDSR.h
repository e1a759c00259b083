#pragma once

#include "components/UnitOperateModel.h"

class CountLineModel;
class PendingEditDelegate;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class WzDataGrid;

// 消耗品盘点单生成: a snapshot of the storeroom's stock (one category or first-level
// class, or all), the counted quantities typed per package, saved as a new open count
// sheet; the stocktake state switched by hand; the count sheet, the empty count sheet
// and the grid printed.
class TfrmWZ_PDDSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_PDDSR(QWidget *parent = nullptr);
    ~TfrmWZ_PDDSR() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    CountLineModel *lineModel() const { return m_lines; }
    QComboBox *categoryBox() const { return ECmb_LB; }
    QComboBox *classBox() const { return ECmb_YJFL; }
    QPushButton *switchButton() const { return BtnPDKS; }
    // The current sheet (0: none): the storeroom's open sheet at opening, then the saved one.
    qint64 currentSheet() const { return m_sheet; }
    bool isModifying() const { return m_modifying; }

    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnFindClick();
    void TBtnRefreshClick();
    void TBtnOptionClick();
    void TBtnPrintClick();
    void TBtnPrintGridClick();
    void TBtnEmptyPrintClick();
    void TBtnExitClick();
    void BtnPDKSClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void SetEditState(bool modify);
    void categoryChanged();

    QComboBox *ECmb_LB = nullptr;
    QComboBox *ECmb_YJFL = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *LabelRQ = nullptr;
    QPushButton *BtnPDKS = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    CountLineModel *m_lines = nullptr;
    PendingEditDelegate *m_delegate = nullptr;
    qint64 m_sheet = 0;
    bool m_modifying = false;
};
