/*
 * Takes one copy of the session values and system parameters and answers the yes/no questions
 * asked of them. A later change of a parameter does not reach a copy already taken. Flags are
 * compared trimmed and in exact case.
 */
#include "losses/LossSettings.h"

#include "common/text/AmountRounding.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"

using namespace Qt::StringLiterals;

bool LossSettings::variant(const char16_t *code) const
{
    return siteVariant.trimmed() == QString::fromUtf16(code);
}

// The slot indexes the array unchecked, so it must be 0 to 3. An empty caption counts as in use.
bool LossSettings::extFieldInUse(int slot) const
{
    return extFieldCaptions[size_t(slot)].trimmed() != u"N"_s;
}

bool LossSettings::yes(const QString &flag)
{
    return flag.trimmed() == u"Y"_s;
}

bool LossSettings::no(const QString &flag)
{
    return flag.trimmed() == u"N"_s;
}

LossSettings LossSettings::current()
{
    LossSettings s;
    const SessionValues &sv = session();
    s.userId = sv.UserId;
    s.userName = sv.UserName;
    s.deptId = sv.DeptId;
    s.deptName = sv.DeptName;
    s.hospitalName = sv.HospitalName;

    const WzParameters &p = wzParams();
    s.siteVariant = p.WZ_YYGXH;
    s.decimals = AmountDecimals(p.WZ_SYDJJEBLSWXS);
    s.newOnOpen = p.WZ_BSDSRSFLLZT;
    s.chooseStoreroom = p.WZ_BSDSRSFXZKS;
    s.lossDepartment = GetCS(u"WZ_SFQYWZJY"_s, u"N"_s);
    s.extFieldCaptions = p.ExtFieldCaptions;
    s.lossTemplate = p.CustomFormatFlags[5];
    return s;
}
