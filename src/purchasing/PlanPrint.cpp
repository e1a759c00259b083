/*
 * Chooses whether a purchase plan is printed as a note or through the template, and composes
 * title, subtitle and footer texts in the form PrintPlanGrid takes.
 */
#include "purchasing/PlanPrint.h"

#include "common/session/WzParams.h"
#include "components/WzDataGrid.h"
#include "printing/TfrmPrintGrid.h"

using namespace Qt::StringLiterals;

void PrintPurchasePlan(const QString &planNo, const QString &previewFlag)
{
    // The entry is compared untrimmed, and previewFlag matters only on the template route.
    if (wzParams().CustomFormatFlags[0] == u"N"_s)
        PrintPurchasePlanNote(planNo, true);
    else
        PrintPurchasePlanByTemplate(planNo, previewFlag);
}

void PrintPlanGrid(WzDataGrid &grid, const QString &title, const QString &subtitle,
                   const QString &footer)
{
    PrintGrid(&grid, title, subtitle, footer);
}

PlanGridPrintTexts PlanGridPrintTextsFor(const QString &hospital, const QString &deptName,
                                         const QString &planNo, const QString &confirmDate,
                                         const QString &userName, const QDate &today)
{
    PlanGridPrintTexts t;
    t.title = hospital + u"采购计划单"_s;
    // confirmDate is not reformatted, so 20240315 prints as it stands, while the printing date
    // below comes out as 2024-03-15.
    t.subtitle = u"仓库:"_s + deptName + u"     采购计划单号:"_s + planNo.trimmed()
        + u"    确认日期:"_s + confirmDate.trimmed() + u"    "_s;
    t.footer = u"审核人:_________      制表人: "_s + userName + u"     制表时间:"_s
        + today.toString(u"yyyy-MM-dd"_s);
    return t;
}
