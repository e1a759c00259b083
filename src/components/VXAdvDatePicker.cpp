/*
 * Sets up a date edit that starts at today; the popup is switched on first because
 * calendarWidget() is null without it.
 */
#include "components/VXAdvDatePicker.h"

#include <QCalendarWidget>

using namespace Qt::StringLiterals;

TVXAdvDatePicker::TVXAdvDatePicker(QWidget *parent)
    : QDateEdit(QDate::currentDate(), parent)
{
    setDisplayFormat(u"yyyy-MM-dd"_s);
    setCalendarPopup(true);
    QCalendarWidget *calendar = calendarWidget();
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
}
