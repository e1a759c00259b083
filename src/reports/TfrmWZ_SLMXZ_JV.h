#pragma once

#include "reports/TfrmWZ_SLMXZ.h"

// The quantity ledger of the site variant (WZ_YYGXH "9"): the list holds the stock
// batches, the ledger and its page (TFrmWZ_SLZDY_JV) those of the current batch.
class TfrmWZ_SLMXZ_JV : public TfrmWZ_SLMXZ
{
    Q_OBJECT
public:
    explicit TfrmWZ_SLMXZ_JV(QWidget *parent = nullptr) : TfrmWZ_SLMXZ(parent, true)
    {
        setObjectName(QStringLiteral("frmWZ_SLMXZ_JV"));
    }
};
