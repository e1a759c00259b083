/*
 * Builds the SQL text and bound values for the confirmation and audit windows; nothing is run
 * here. The two list queries read VW_WZ_RCK000 and pass through CustomPlanned, while the two line
 * queries read VW_WZ_RCKMX0 by document id and are returned as built. Values are bound by
 * position, so each list must keep the order of the question marks in its text.
 */
#include "stockin/StockInFlowLists.h"

using namespace Qt::StringLiterals;

DocumentListQuery ConfirmListQuery(qint64 deptId, const DocumentListDates &dates)
{
    // A QRRQBC of only blanks trims to '', nullif turns that into null, and coalesce then takes
    // the server's date.
    return CustomPlanned(
        {u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, FHBMMC, CGYGXM, BZ0000, RCKID0, KFBMBH,\n"
         "       coalesce(nullif(trim(QRRQBC), ''), to_char(clock_timestamp(), 'YYYYMMDD'))"
         " as RKRQ00\n"
         "  from VW_WZ_RCK000\n"
         " where KFBMBH = ? and KDRQ00 >= ? and KDRQ00 <= ?\n"
         "   and RCKLB0 = '1' and ZTBZ00 = '1' and RCKLX0 <> '07'\n"
         " order by RCKDH0 desc"_s,
         {deptId, dates.start, dates.end}});
}

DocumentListQuery AuditListQuery(qint64 deptId, const DocumentListDates &dates,
                                const QString &number)
{
    DocumentListQuery q;
    q.sql = u"select RCKDH0, BMMC00, RCKBMC, KDRQ00, CGYGXM, BZ0000, RCKID0, KFBMBH, QRRQ00,"
            " FHBMMC\n"
            "  from VW_WZ_RCK000\n"
            " where KFBMBH = ? and KDRQ00 >= ? and KDRQ00 <= ?\n"
            "   and RCKLB0 = '1' and ZTBZ00 = '2' and RCKLX0 <> '07'\n"_s;
    q.params = {deptId, dates.start, dates.end};
    const QString wanted = number.trimmed();
    if (!wanted.isEmpty()) {
        q.sql += u"   and RCKDH0 = ?\n"_s;
        // Appended after the three fixed values because its question mark is the fourth in the
        // text.
        q.params << wanted;
    }
    // Added last because the optional number condition has to stand before the ORDER BY.
    q.sql += u" order by RCKDH0 desc"_s;
    return CustomPlanned(q);
}

DocumentListQuery ConfirmLinesQuery(qint64 docId)
{
    return {u"select *\n"
            "  from VW_WZ_RCKMX0\n"
            " where RCKID0 = ?\n"
            " order by RCKMXH"_s,
            {docId}};
}

DocumentListQuery AuditLinesQuery(qint64 docId)
{
    return {u"select RCKMXH, RCKID0, KCID00, FPH000, FPRQ00, WZDMID, WZMC00, WZSXMC, WZID00,"
            " CJMC00, CJID00, GJMC00, GGXH00, GG0000, PH0000, YXQ000, WZXH00, SXRQ00, BZSL00,"
            " BZDW00, CGJBZ0, CKJBZ0, KL0000, CRCJ00, CXBZ00, CXMXID, ZJE000, JCS000, WZLBMC,"
            " WZJCL0, LSJ000, ZBXH00, QGKSMC, XZZD01, XZZD02, XZZD03, XZZD04\n"
            "  from VW_WZ_RCKMX0\n"
            " where RCKID0 = ?\n"
            " order by RCKMXH"_s,
            {docId}};
}
