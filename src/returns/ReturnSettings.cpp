/*
 * Gathers what the return rules need from the session, the system parameters and the user's
 * options into one value. The rules then work on that copy, so a parameter changed later shows
 * only after current() is called again.
 */
#include "returns/ReturnSettings.h"

#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"

using namespace Qt::StringLiterals;

// The caption doubles as the switch: "N" turns the field off, while other text, even empty, leaves
// it on. The slot must be 0 to 3, as it indexes the array directly.
bool ReturnSettings::extFieldInUse(int slot) const
{
    return extFieldCaptions[size_t(slot)].trimmed() != u"N"_s;
}

ReturnSettings ReturnSettings::current()
{
    ReturnSettings s;
    const SessionValues &sv = session();
    s.userId = sv.UserId;
    s.deptId = sv.DeptId;
    s.deptName = sv.DeptName.trimmed();
    s.sysCode = sv.SysCode;

    const WzParameters &p = wzParams();
    s.returnMode = p.WZ_WZTKZHTKXS;
    s.siteVariant = p.WZ_YYGXH;
    s.decimals = AmountDecimals(p.WZ_SYDJJEBLSWXS);
    s.lineCap = p.WZ_CRKDSR_XZJLS;
    s.numbersPerStoreroom = p.WZ_DJHSFACKFL;
    s.deptStores = p.WZ_SFQYEJKF;
    s.mixedCategories = p.WZ_RKSFYXSRBTLBWZ;
    s.defaultReturner = p.WZ_CGYMRBH;
    s.materialsPerStoreroom = p.WZ_SFKFGL;
    s.applicationsOut = p.WZ_TKSQ_FCKJL;
    s.showRetail = p.WZ_SFXSLSJ;
    s.extFieldCaptions = p.ExtFieldCaptions;
    s.storeReturnTemplate = p.CustomFormatFlags[7];
    s.lossTemplate = p.CustomFormatFlags[5];
    // The index counts from 0, as with the template flags above.
    s.autoAudit = p.AutoAuditFlags[4] == u"Y"_s;

    s.loans = GetCS(u"WZ_SFQYWZJY"_s, u"N"_s);
    s.strictEntryChecks = GetCS(u"StrictEntryChecks"_s, u"N"_s);
    s.ledgerOnReturn = GetCS(u"WZ_QYEJKFTKJSKC"_s, u"Y"_s).trimmed();

    const UserOptions &o = userOptions();
    s.askConfirmAfterSave = o.WZ_SFTSQR;
    s.askAudit = o.WZ_SFTSSH;
    s.printWithoutAsking = o.WZ_DJQRSFZJDY;
    return s;
}
