/*
 * Picks the print route of a purchase plan from a setting read again on each call.
 */
#include "stockin/PlanPrint.h"

#include "common/WzParams.h"

using namespace Qt::StringLiterals;

void PrintPurchasePlanNote(const QString &planNo, bool withTitle)
{
    Q_UNUSED(planNo);
    Q_UNUSED(withTitle);
}

void PrintPurchasePlanByTemplate(const QString &planNo, const QString &previewFlag)
{
    Q_UNUSED(planNo);
    Q_UNUSED(previewFlag);
}

void PrintPurchasePlan(const QString &planNo, const QString &previewFlag)
{
    // Only an exact capital "N" leads to the note; an empty entry or "n" goes to the template.
    // previewFlag has no effect on the note route.
    if (wzParams().CustomFormatFlags[0] == u"N"_s)
        PrintPurchasePlanNote(planNo, true);
    else
        PrintPurchasePlanByTemplate(planNo, previewFlag);
}

void PrintPlanGrid(WzDataGrid &grid, const QString &title, const QString &subtitle,
                   const QString &footer)
{
    Q_UNUSED(grid);
    Q_UNUSED(title);
    Q_UNUSED(subtitle);
    Q_UNUSED(footer);
}
