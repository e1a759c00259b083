#pragma once

#include "documents/GridPrintTexts.h"

#include <QDate>
#include <QString>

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

// The journal window's print.
GridPrintTexts stockInJournalPrintTexts(const QString &hospitalName, const QString &userName,
                                        const QDate &today);
