#pragma once

#include "reports/TfrmWZ_WZMXZ.h"

// The detail ledger of the site variant (WZ_YYGXH "9"): no status, the list through
// SP_WZ_KCCX00's seven arguments, the ledger through SP_WZ_WZMXZ0_JV.
class TfrmWZ_WZMXZ_JV : public TfrmWZ_WZMXZ
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZMXZ_JV(QWidget *parent = nullptr) : TfrmWZ_WZMXZ(parent, true)
    {
        setObjectName(QStringLiteral("frmWZ_WZMXZ_JV"));
    }
};
