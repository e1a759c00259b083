#pragma once

#include "components/UnitQueryModel.h"

class WzDataGrid;

// A stock query window over one result grid (DBGridEh1): 查找 filters the grid by the
// column the user is in, 选项 offers its columns to show or hide, 退出 closes the window.
class ReportGridWindow : public TfrmQueryModel
{
    Q_OBJECT
public:
    using TfrmQueryModel::TfrmQueryModel;

    WzDataGrid *grid() const { return DBGridEh1; }

    void TBtnLocateClick();
    void BtnSelectClick();
    void BtnExitClick();

protected:
    WzDataGrid *DBGridEh1 = nullptr;
};
