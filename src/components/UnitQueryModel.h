#pragma once

#include "components/UnitRootModel.h"

// Base of the query, ledger and statistics windows: an MDI child of the main window,
// freed when it closes. It has no window state of its own; a descendant that opens
// maximised says so (setStartMaximized). Descendants that handle FormActivate or
// FormClose themselves call these first.
class TfrmQueryModel : public TfrmRootModel
{
    Q_OBJECT
public:
    explicit TfrmQueryModel(QWidget *parent = nullptr);

protected:
    void FormActivate() override;
    void FormClose() override;
};
