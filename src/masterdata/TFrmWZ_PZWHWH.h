#pragma once

#include "masterdata/DictionaryWindow.h"

// 批准文号（注册证号）维护: the approval or registration numbers, rows of the kind
// "批准文号" of the general dictionary BM_TYZD00, listed by name. A name is one approval
// number; the initials follow the name as it is typed.
class TFrmWZ_PZWHWH : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TFrmWZ_PZWHWH(QWidget *parent = nullptr);

    void SetDictionaryMode(DictionaryMode mode) override;
    void DBGridEh1KeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void TBtnAddClick() override;
    void TBtnEditClick() override;
    void TBtnDeleteClick() override;
    void TBtnSaveClick() override;
    void TBtnCancelClick() override;

protected:
    Statement listStatement() const override;
    bool FormCloseQuery() override { return true; }
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void appendWithCode(const QString &code);
};
