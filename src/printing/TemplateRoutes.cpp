/*
 * Builds the master and detail statements for the template print of a stock document or a purchase
 * plan and passes them on to PrintByTemplate. The job functions only fill a TemplatePrintJob;
 * nothing is printed until RunTemplatePrint gets it.
 */
#include "printing/TemplateRoutes.h"

#include "common/text/HisPublic.h"
#include "printing/DocumentPrintText.h"

using namespace Qt::StringLiterals;

namespace {

// The to_char format of a detail amount: as many decimals as amounts have, at least one
// digit before the point.
QString amountFormat(int decimals)
{
    // Decimals other than 3 and 4 count as 2: 4 gives "99999990.9999", while 0 gives
    // "99999990.99".
    return u"99999990."_s + QString(decimals == 4 ? 4 : decimals == 3 ? 3 : 2, u'9');
}

} // namespace

TotalTexts DocumentTotalTexts(qint64 tenThousandths)
{
    TotalTexts t;
    t.figures = TenThousandthsText(tenThousandths, 2);
    // The words are made from the finished figures, not from the raw amount, so both texts name
    // the same sum: 123400 gives "12.34" and the words for 12.34.
    t.words = SignedAmountWords(t.figures);
    return t;
}

TemplatePrintJob DocumentTemplateJob(qint64 docId, const QString &detailView,
                                     const QString &mode, const QString &templateNo,
                                     int amountDecimals)
{
    const CategoryBreakdown b = BuildCategoryBreakdown(ReadCategorySums({docId}), amountDecimals);
    const TotalTexts total = DocumentTotalTexts(b.total);
    TemplatePrintJob job;
    job.mode = mode;
    job.templateNo = templateNo;
    job.master.sql = u"select ?::text as QZ0000, ?::text as QZ0001, ?::text as ZJEXX0,"
                     " ?::text as ZJEDX0, B.* from VW_WZ_RCK000_MSQL B where B.RCKID0 = ?"_s;
    job.master.values = {QString(u"其中："_s + b.text + u")"_s), QString(b.text + u")"_s),
                         total.figures, total.words, docId};
    // The view's name is one of the fixed detail views, never a value from outside.
    job.detail.sql = u"select trim(to_char(B.ZJE000, ?)) as ZJE000, B.* from "_s + detailView
        + u" B where B.RCKID0 = ? order by B.RCKMXH"_s;
    // The values follow the order of the question marks: the to_char format stands in the select
    // list, before the document id of the where clause. The trim is needed because to_char pads
    // with leading blanks.
    job.detail.values = {amountFormat(amountDecimals), docId};
    return job;
}

TemplatePrintJob PlanTemplateJob(qint64 planNo, const QString &mode, const QString &templateNo)
{
    TemplatePrintJob job;
    job.mode = mode;
    job.templateNo = templateNo;
    job.master = {u"select * from VW_WZ_CGJH00_MSQL where CGJHDH = ?"_s, {planNo}};
    job.detail = {u"select * from VW_WZ_CGJH00_DSQL where CGJHDH = ? order by CGMXID"_s, {planNo}};
    return job;
}

void RunTemplatePrint(const TemplatePrintJob &job)
{
    PrintByTemplate(job.master, job.detail, job.mode, job.templateNo);
}
