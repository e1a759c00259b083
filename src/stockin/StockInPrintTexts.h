#pragma once

#include <QDate>
#include <QString>

// The title, subtitle and footer the stock-in windows hand to PrintGrid.
struct GridPrintTexts
{
    QString title;
    QString subtitle;
    QString footer;
};

// The input window's 打印: the document shown, as its header reads.
struct StockInHeaderTexts
{
    QString supplier;
    QString number;
    QString type;
    QDate date;
    QString buyer;
};
GridPrintTexts stockInInputPrintTexts(const QString &hospitalName, const StockInHeaderTexts &header,
                                      const QString &userName, const QString &serverDate);

// The query window's list print (打印(&T)) over the stock-in dates; site variant "2"
// signs with the four signature blanks.
GridPrintTexts stockInReportPrintTexts(const QDate &start, const QDate &end,
                                       const QString &siteVariant, const QString &userName,
                                       const QDate &today);

// The journal window's print.
GridPrintTexts stockInJournalPrintTexts(const QString &hospitalName, const QString &userName,
                                        const QDate &today);
