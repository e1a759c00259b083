#pragma once

#include "components/UnitOperateModel.h"

class MaterialRowModel;
class WzDataGrid;

// 库存物资首码维护: corrects the pinyin and wubi initials of the valid products, which
// the initials routine produced from their names.
class TfrmWZ_SMWH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_SMWH(QWidget *parent = nullptr);
    ~TfrmWZ_SMWH() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    MaterialRowModel *rows() const { return m_rows; }
    bool isSaved() const;

    void TBtnRefreshClick();
    void TBtnSaveClick();
    void TBtnFindClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    bool FormCloseQuery() override;

private:
    WzDataGrid *DBGridEh1 = nullptr;
    MaterialRowModel *m_rows = nullptr;
};
