#pragma once

#include "components/UnitOperateModel.h"
#include "masterdata/MaterialImport.h"

class ImportStagingModel;
class MaterialGridDelegate;
class QLabel;
class WzDataGrid;

// 消耗品品名字典导入: creates materials from an Excel sheet. 导入(&I) reads the sheet
// named after the file into the staging rows of this user and workstation, where they
// can be corrected in the grid; 保存(&S) checks them and stores one product and one item
// row per staged row, all or nothing. Closing clears the staged rows.
class TfrmWZ_WZZDDR_xls : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZZDDR_xls(QWidget *parent = nullptr);
    ~TfrmWZ_WZZDDR_xls() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    ImportStagingModel *rows() const { return m_rows; }
    QString pathText() const;
    // The staged rows this window works on; the session's user and workstation unless
    // set otherwise before the window is shown.
    const ImportOwner &owner() const { return m_owner; }
    void setOwner(const ImportOwner &owner) { m_owner = owner; }

    void TBtnImportClick();
    void TBtnSaveClick();
    void TBtnClearClick();
    void TBtnFindClick();
    void TBtnRefreshClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // Removes the staged rows in a transaction of its own; a failure is shown.
    void clearStaging();
    void focusCell(int row, ImportField field);

    ImportOwner m_owner;
    QLabel *LblPath = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    ImportStagingModel *m_rows = nullptr;
    MaterialGridDelegate *m_delegate = nullptr;
};
