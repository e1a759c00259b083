#pragma once

#include "components/UnitOperateModel.h"
#include "stocktake/CountSheets.h"

class CountLineModel;
class PendingEditDelegate;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TInputEditBDE;
class WzDataGrid;

// 消耗品盘点单生成: a snapshot of the storeroom's stock (one category or first-level
// class, or all), the counted quantities typed per package, saved as a new open count
// sheet; the stocktake state switched by hand; the count sheet, the empty count sheet
// and the grid printed. While counting, Ins inserts an empty line whose material is
// picked with the lookup over its name cell.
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
    TInputEditBDE *materialLookup() const { return IEdtWZMC; }
    // The current sheet (0: none): the storeroom's open sheet at opening, then the saved one.
    qint64 currentSheet() const { return m_sheet; }
    bool isModifying() const { return m_modifying; }

    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    void TBtnPrintGridClick();
    void TBtnEmptyPrintClick();
    void BtnPDKSClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetEditState(bool modify);
    void categoryChanged();
    // A character typed into the grid: in the name cell of a line without a material it
    // opens the lookup. True when the key is used up.
    bool DBGridEh1KeyPress(QChar key);
    void BeginNameLookupEdit(const QString &text);
    // The lookup is left (by Enter, Escape or the focus moving on): a pick fills the line
    // (FillRowFromLookup) and the counted quantity becomes current.
    void lookupLeft(bool byEnter);

    QComboBox *ECmb_LB = nullptr;
    QComboBox *ECmb_YJFL = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *LabelRQ = nullptr;
    QPushButton *BtnPDKS = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    CountLineModel *m_lines = nullptr;
    PendingEditDelegate *m_delegate = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    int m_lookupRow = -1; // the line the lookup lies over; -1 while it is closed
    CountLine m_lineBeforeLookup;
    bool m_leavingLookup = false;
    qint64 m_sheet = 0;
    bool m_modifying = false;
};
