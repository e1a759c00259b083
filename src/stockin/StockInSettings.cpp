/*
 * Gathers the stock-in settings into one value from the session, the system parameters and the
 * deployment settings. Texts are taken over as they come, so the checks trim them before
 * comparing.
 */
#include "stockin/StockInSettings.h"

#include "common/text/AmountRounding.h"
#include "common/session/DeploymentSettings.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"

using namespace Qt::StringLiterals;

StockInSettings StockInSettings::current()
{
    StockInSettings s;
    const SessionValues &sv = session();
    s.userId = sv.UserId;
    s.deptId = sv.DeptId;
    s.deptName = sv.DeptName;

    const WzParameters &p = wzParams();
    s.decimals = AmountDecimals(p.WZ_SYDJJEBLSWXS);
    s.siteVariant = p.WZ_YYGXH;
    s.buyerInputMode = p.WZ_RKLYRSRFS;
    s.lineLimit = p.WZ_CRKDSR_XZJLS;
    s.mixedCategories = p.WZ_RKSFYXSRBTLBWZ;
    s.numbersPerStoreroom = p.WZ_DJHSFACKFL;
    s.extFieldFromMaterial = p.ExtFieldFromMaterial;
    s.extFieldNumeric = p.ExtFieldNumeric;
    s.invoiceArrivalDefault = GetCS(u"WZ_RKFPDWQKMRZ"_s, u"2"_s);
    s.takeLatestSupplier = GetCS(u"WZ_RKDSRQZXGHDWSCCJ"_s, QString());

    const QString strict = deployment().StockInStrictPartiesHospital;
    // Without the empty test, an unset hospital name would equal an empty session name and switch
    // the strict checks on.
    s.strictParties = !strict.isEmpty() && strict == sv.HospitalName;
    return s;
}
