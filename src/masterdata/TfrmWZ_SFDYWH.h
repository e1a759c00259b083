#pragma once

#include "components/UnitOperateModel.h"
#include "masterdata/MaterialCategories.h"

class MaterialRowModel;
class TInputEditBDE;
class WzDataGrid;

// 收费对应项目维护: links the valid item rows of a category to the hospital's charge
// items. A blank, digit or letter typed in the "对应收费项目" column opens the lookup
// of the charge items in use over the cell; 保存(&S) stores the links of the changed
// rows (nothing else of them) in one transaction.
class TfrmWZ_SFDYWH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_SFDYWH(QWidget *parent = nullptr);
    ~TfrmWZ_SFDYWH() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    MaterialRowModel *rows() const { return m_rows; }
    TInputEditBDE *lookup() const { return IEdtSFXM; }
    bool isSaved() const;

    void TBtnRefreshClick();
    void TBtnSaveClick();
    void TBtnFindClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    int currentRow() const;
    QString currentField() const;
    void openLookup(const QString &text);
    // Takes the pick of the lookup into its row and hides it; with byEnter the cursor
    // goes back to the charge-item column.
    void lookupLeft(bool byEnter);

    CategoryCombos m_combos;
    WzDataGrid *DBGridEh1 = nullptr;
    MaterialRowModel *m_rows = nullptr;
    TInputEditBDE *IEdtSFXM = nullptr;
    int m_lookupRow = -1;
    bool m_leavingLookup = false;
};
