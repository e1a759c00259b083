#pragma once

#include "masterdata/DictionaryWindow.h"

// 供货单位维护: the suppliers (BM_WZGHDW). A supplier no longer used is voided with "作废"
// and stays; the initials follow the name as it is typed.
class TfrmWZ_GHDWWH : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_GHDWWH(QWidget *parent = nullptr);

protected:
    Statement listStatement() const override;
};

// The void column of the partner windows: a check box, "1" ticked (void), "0" clear.
WzGridColumn VoidFlagColumn(int width);
