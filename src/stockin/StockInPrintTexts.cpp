/*
 * Assembles the title, subtitle and footer strings of two printed grids, the stock-in document and
 * the journal, from the caller's arguments alone.
 */
#include "stockin/StockInPrintTexts.h"

#include "common/text/HisPublic.h"

using namespace Qt::StringLiterals;

GridPrintTexts stockInInputPrintTexts(const QString &hospitalName, const StockInHeaderTexts &header,
                                      const QString &userName, const QString &serverDate)
{
    GridPrintTexts t;
    t.title = hospitalName + u"物资入库表"_s;
    t.subtitle = u"供货单位:"_s + header.supplier + u"      入库单号:"_s + header.number
        + u"      入库类型:"_s + header.type + u"      入库日期:"_s + DateToYMD(true, header.date)
        + u"      采购员:"_s + header.buyer;
    // The server date is printed exactly as the text passed in, whereas the journal formats its
    // own QDate.
    t.footer = u"制表人:"_s + userName + QString(21, u' ') + u"打印日期:"_s + serverDate;
    return t;
}

GridPrintTexts stockInJournalPrintTexts(const QString &hospitalName, const QString &userName,
                                        const QDate &today)
{
    GridPrintTexts t;
    t.title = hospitalName + u"库存物资流水帐"_s;
    t.subtitle = u"  "_s;
    // An invalid QDate formats to an empty string, leaving the label with nothing after it.
    t.footer = u"   制表人:"_s + userName + u"      制表时间:"_s + today.toString(u"yyyy-MM-dd"_s);
    return t;
}
