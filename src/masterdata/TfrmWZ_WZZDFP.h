#pragma once

#include "components/UnitOperateModel.h"
#include "masterdata/MaterialCategories.h"

class MaterialRowModel;
class WzDataGrid;

// 消耗品品名字典分配: assigns products to the login storeroom and takes them back. The
// upper list holds the item rows of products that belong to no storeroom, the lower
// one those of the storeroom's own; every move is stored at once.
class TfrmWZ_WZZDFP : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZZDFP(QWidget *parent = nullptr);
    ~TfrmWZ_WZZDFP() override;

    WzDataGrid *freeGrid() const { return DBGridEh1; }
    WzDataGrid *ownGrid() const { return DBGridEh2; }
    MaterialRowModel *freeRows() const { return m_free; }
    MaterialRowModel *ownRows() const { return m_own; }

    void TBtnAddClick();
    void TBtnRemoveClick();
    void TBtnFindClick();
    void TBtnRefreshClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    // Moves the current row of one list to the other after storing the product's new
    // storeroom; nothing moves when the store fails.
    void moveRow(WzDataGrid *fromGrid, MaterialRowModel *from, MaterialRowModel *to, bool assign);

    CategoryCombos m_combos;
    WzDataGrid *DBGridEh1 = nullptr;
    WzDataGrid *DBGridEh2 = nullptr;
    MaterialRowModel *m_free = nullptr;
    MaterialRowModel *m_own = nullptr;
};
