#pragma once

#include "masterdata/DictionaryWindow.h"

// 生产厂家维护: the manufacturers (BM_WZSCCJ), the twin of the supplier window. Rows are
// found by their code; codes run on past "99999" to "100000".
class TfrmWZ_SCCJWH : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_SCCJWH(QWidget *parent = nullptr);

protected:
    Statement listStatement() const override;
    void FormClose() override;
};
