/*
 * Sets up the date field once in the constructor: calendar popup, Hungarian locale with weeks
 * starting on Monday, no date before 1900, and today when the given date is invalid.
 */
#include "core/ui/DateField.h"

#include <QCalendarWidget>

DateField::DateField(const QDate& d, QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    setMinimumDate(QDate(1900, 1, 1));
    setDate(d.isValid() ? d : QDate::currentDate());
    setAlignment(Qt::AlignRight);
    setMinimumWidth(120);
    QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    setLocale(hu);
    if (QCalendarWidget* c = calendarWidget()) {
        c->setLocale(hu);
        c->setFirstDayOfWeek(Qt::Monday);
    }
}
