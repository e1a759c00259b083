#pragma once

#include "components/UnitOperateModel.h"

class CountLineModel;
class PendingEditDelegate;
class QCheckBox;
class QComboBox;
class QLabel;
class WzDataGrid;

// 消耗品盘点单修改: an open count sheet of the storeroom reopened, its counted quantities
// and reasons corrected and saved back, or the whole sheet deleted; the count sheet and
// the empty count sheet printed.
class TfrmWZ_PDDXG : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_PDDXG(QWidget *parent = nullptr);
    ~TfrmWZ_PDDXG() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    CountLineModel *lineModel() const { return m_lines; }
    QComboBox *sheetBox() const { return ECmb_PDDH; }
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

    QComboBox *ECmb_PDDH = nullptr;
    QLabel *LabelDQRQ = nullptr;
    QLabel *LabelRQ = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    CountLineModel *m_lines = nullptr;
    PendingEditDelegate *m_delegate = nullptr;
    bool m_modifying = false;
};
