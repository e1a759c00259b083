#pragma once

#include <QDate>
#include <QString>

class WzDataGrid;

// The prints of the plan windows. The plan document prints come with the document
// print routes; until then those entry points do nothing, and the windows already call
// them where a plan is printed.

// The plan as the hand-drawn plan note, with or without its title.
void PrintPurchasePlanNote(const QString &planNo, bool withTitle);
// The plan through the print template of entry 0 of CustomFormatFlags; previewFlag "0"
// previews, any other value prints at once.
void PrintPurchasePlanByTemplate(const QString &planNo, const QString &previewFlag);
// The route the plan windows take: the note when entry 0 of CustomFormatFlags is "N",
// otherwise the template.
void PrintPurchasePlan(const QString &planNo, const QString &previewFlag);
// A grid printed with its title, subtitle and footer through the grid-print window (the
// plan query's 特殊打印).
void PrintPlanGrid(WzDataGrid &grid, const QString &title, const QString &subtitle,
                   const QString &footer);

// The texts of the plan query's 特殊打印: the hospital's plan title, the storeroom, plan
// number and confirmation date ('YYYYMMDD' as stored) above, the signatures below.
struct PlanGridPrintTexts
{
    QString title;
    QString subtitle;
    QString footer;
};
PlanGridPrintTexts PlanGridPrintTextsFor(const QString &hospital, const QString &deptName,
                                         const QString &planNo, const QString &confirmDate,
                                         const QString &userName, const QDate &today);
