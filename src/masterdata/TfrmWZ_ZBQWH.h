#pragma once

#include "masterdata/DictionaryWindow.h"

// 中标期维护: the tender periods (WZ_ZBQZD0), always open for typing: rows are added with
// the grid's Down and Ins keys and removed with Ctrl+Del, and 保存 stores everything
// (no check) and reads the list again.
class TfrmWZ_ZBQWH : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_ZBQWH(QWidget *parent = nullptr);

    void TBtnSaveClick() override;
    void TBtnRefreshClick() override;

protected:
    Statement listStatement() const override;
    void FormShow() override;
    bool FormCloseQuery() override { return true; }
};
