#pragma once

#include "components/UnitOperateModel.h"
#include "stocktake/DepartmentStocktake.h"

class PendingEditDelegate;
class QLabel;
class TInputEditBDE;
class WzDataGrid;

// 科室盘点单输入: the low-value consumables the login department holds, counted in
// measuring units and saved as its open department sheet (replacing the one it had);
// Ins adds a row that the material lookup over the name cell fills. The saved sheet
// and an empty count sheet print.
class TfrmWZ_KSPDSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSPDSR(QWidget *parent = nullptr);
    ~TfrmWZ_KSPDSR() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    DepartmentCountModel *lineModel() const { return m_lines; }
    TInputEditBDE *materialLookup() const { return IEdtWZMC; }
    bool isModifying() const { return m_modifying; }
    // The sheet saved last (0 before the first save).
    qint64 savedSheet() const { return m_saved; }

    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    void TBtnEmptyPrintClick();
    // The material picked in the lookup goes into the row it was opened on.
    void FillRowFromLookup(bool byEnter);

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetEditState(bool modify);
    void openLookup(const QString &text);

    QLabel *StPDRQ = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;
    DepartmentCountModel *m_lines = nullptr;
    PendingEditDelegate *m_delegate = nullptr;
    bool m_modifying = false;
    qint64 m_saved = 0;
    int m_lookupRow = -1;
};
