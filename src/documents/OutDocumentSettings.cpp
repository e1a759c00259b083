/*
 * Gathers one snapshot of values from four sources: the login session, the loaded WZ parameters,
 * parameters fetched by name through GetCS, and the user's options. current() copies them into a
 * plain struct, so a later change in any source reaches a caller only through a new call. Most
 * parameters stay as raw text, and the small predicates interpret them when asked, trimming first.
 */
#include "documents/OutDocumentSettings.h"

#include "common/text/AmountRounding.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/session/UserOptions.h"
#include "common/session/WzParams.h"

using namespace Qt::StringLiterals;

bool OutDocumentSettings::variant(const char16_t *code) const
{
    // The codes are compared as text, not as numbers: " 3 " matches u"3", but "03" does not.
    return siteVariant.trimmed() == QString::fromUtf16(code);
}

bool OutDocumentSettings::extFieldInUse(int slot) const
{
    // Only "N" switches a slot off, so an empty caption counts as in use. The slot is not
    // range-checked; callers must pass 0 to 3.
    return extFieldCaptions[size_t(slot)].trimmed() != u"N"_s;
}

bool OutDocumentSettings::recipientFromList() const
{
    return recipientInput.trimmed() == u"1"_s;
}

bool OutDocumentSettings::yes(const QString &flag)
{
    // Case matters: "Y " is yes, while "y", "1" and an empty text are all no.
    return flag.trimmed() == u"Y"_s;
}

OutDocumentSettings OutDocumentSettings::current()
{
    OutDocumentSettings s;
    const SessionValues &sv = session();
    s.userId = sv.UserId;
    s.userCode = sv.UserCode;
    s.userName = sv.UserName;
    s.deptId = sv.DeptId;
    s.deptName = sv.DeptName;
    s.hospitalName = sv.HospitalName;
    s.hospitalId = sv.HospitalId;

    const WzParameters &p = wzParams();
    s.siteVariant = p.WZ_YYGXH;
    s.recipientInput = p.WZ_LYRSRFS;
    s.decimals = AmountDecimals(p.WZ_SYDJJEBLSWXS);
    s.lineCap = p.WZ_CRKDSR_XZJLS;
    s.numbersPerStoreroom = p.WZ_DJHSFACKFL;
    s.deptStores = p.WZ_SFQYEJKF;
    s.showMarkup = p.WZ_SFXSJCL;
    s.showRetail = p.WZ_SFXSLSJ;
    s.templatePreview = p.WZ_QMTDYDY;
    s.reportTemplatePrint = p.WZ_RCKDAEJFLDY;
    s.returnApprovalPrint = p.WZ_CKDQRDYTHSPD;
    s.recipientCheck = p.WZ_QLDCKQRSFYZ;
    s.requisitionConfirmer = p.WZ_CKCXSFXSQLQRR;
    s.extFieldCaptions = p.ExtFieldCaptions;
    s.extFieldFromMaterial = p.ExtFieldFromMaterial;
    s.stockOutTemplate = p.CustomFormatFlags[2];
    s.storeReturnTemplate = p.CustomFormatFlags[7];
    s.vendorReturnTemplate = p.CustomFormatFlags[8];
    s.autoAudit = p.AutoAuditFlags[2] == u"Y"_s;
    s.transferAutoAudit = p.AutoAuditFlags[3] == u"Y"_s;

    s.hideBatchAndMarkup = GetCS(u"WZ_RKDSRYCPHJCL"_s, u"N"_s);
    s.lookupManufacturer = GetCS(u"WZ_WZRCKDSFXZSCCJ"_s, u"N"_s);
    s.receiversPerDept = GetCS(u"WZ_WZSCCJGHDWSFBMXZ"_s, u"N"_s);
    s.oneCategoryOnly = GetCS(u"WZ_SFXSCKBTLBWZ"_s, u"N"_s);
    s.sterilisationDate = GetCS(u"WZ_WZRKZJMJPHTXM"_s, u"N"_s);
    s.storeReceipt = GetCS(u"WZ_WZCKSFZJQLCKKC"_s, u"N"_s);
    s.applicantFocusHospitalId = GetCS(u"ApplicantFocusHospitalId"_s, QString());

    const UserOptions &o = userOptions();
    s.askConfirmAfterSave = o.WZ_SFTSQR;
    s.askAudit = o.WZ_SFTSSH;
    s.printWithoutAsking = o.WZ_DJQRSFZJDY;
    return s;
}
