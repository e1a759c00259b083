#pragma once

#include "components/UnitRootModel.h"

// Base of the document windows (input, confirmation, audit, correction and
// maintenance): an MDI child of the main window that opens maximised and is freed
// when it closes. Descendants that handle FormActivate or FormClose themselves call
// these first.
class TfrmOperateModel : public TfrmRootModel
{
    Q_OBJECT
public:
    explicit TfrmOperateModel(QWidget *parent = nullptr);

protected:
    void FormActivate() override;
    void FormClose() override;
};
