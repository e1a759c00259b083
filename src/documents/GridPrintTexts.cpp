/*
 * Composes the three texts around a printed stock-in list; the dates appear in the order given,
 * without being swapped.
 */
#include "documents/GridPrintTexts.h"

#include "common/text/HisPublic.h"

using namespace Qt::StringLiterals;

GridPrintTexts queryListPrintTexts(const QDate &start, const QDate &end,
                                       const QString &siteVariant, const QString &userName,
                                       const QDate &today)
{
    GridPrintTexts t;
    t.title = u"消耗品入库报表"_s;
    t.subtitle = u"入库日期:"_s + DateToYMD(true, start) + u"至"_s + DateToYMD(true, end);
    // This variant leaves blanks to sign by hand, so userName and today affect just the other
    // footer.
    if (siteVariant == u"2"_s)
        t.footer = u"科主任:_________ 科会计:_________ 保管:_________ 采购:_________"_s;
    else
        t.footer = u"审核人:_________    制表人: "_s + userName + u"   制表时间:"_s
            + today.toString(u"yyyy-MM-dd"_s);
    return t;
}
