#pragma once

#include <QDate>
#include <QString>

// The title, subtitle and footer the document windows hand to PrintGrid.
struct GridPrintTexts
{
    QString title;
    QString subtitle;
    QString footer;
};

// The query window's list print (打印(&T)) over the stock-in dates; site variant "2"
// signs with the four signature blanks.
GridPrintTexts queryListPrintTexts(const QDate &start, const QDate &end,
                                       const QString &siteVariant, const QString &userName,
                                       const QDate &today);
