/*
 * Takes one snapshot of the system parameters and answers questions about its format flags.
 * current() copies fields from the shared parameters, while sterileColumns is looked up through
 * GetCS on every call.
 */
#include "printing/DocumentPrintSettings.h"

#include "common/text/AmountRounding.h"
#include "common/session/Parameters.h"
#include "common/session/WzParams.h"

using namespace Qt::StringLiterals;

bool DocumentPrintSettings::templateSet(int entry) const
{
    // An index outside the array counts as "N", so callers may pass an entry without checking its
    // range first.
    return entry >= 0 && entry < int(formatFlags.size()) && formatFlags[entry] != u"N"_s;
}

QString DocumentPrintSettings::templateOf(int entry) const
{
    return entry >= 0 && entry < int(formatFlags.size()) ? formatFlags[entry] : u"N"_s;
}

DocumentPrintSettings DocumentPrintSettings::current()
{
    const WzParameters &p = wzParams();
    DocumentPrintSettings s;
    s.formatFlags = p.CustomFormatFlags;
    s.amountDecimals = AmountDecimals(p.WZ_SYDJJEBLSWXS);
    s.narrowLayout = p.WZ_DJGS;
    s.siteVariant = p.WZ_YYGXH;
    s.confirmerName = p.WZ_SFDYDJXM;
    s.batchColumns = p.WZ_RKDDKDYSFXSPHHSXRQ;
    s.deptHeadCaption = p.WZ_ZJBBHRKDSPRGD;
    s.sterileColumns = GetCS(u"WZ_WZRKZJMJPHTXM"_s, u"N"_s).trimmed();
    s.layoutFiles = p.WZ_RCKDAEJFLDY;
    return s;
}
