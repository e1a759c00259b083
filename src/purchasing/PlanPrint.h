#pragma once

#include "printing/DocumentPrints.h"

#include <QDate>
#include <QString>

class WzDataGrid;

// The prints of the plan windows: the plan document through the document prints
// (PrintPurchasePlanNote, PrintPurchasePlanByTemplate) and the grid print.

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
