/*
 * Wraps a QCalendarWidget under its own bar of previous-month and next-month arrows with a bold
 * month title. The calendar uses the Hungarian locale and starts its weeks on Monday. The title
 * follows the shown page through currentPageChanged, and the calendar's activated signal is passed
 * on as this widget's own.
 */
#include "core/ui/MonthCalendar.h"
#include "core/ui/LiveText.h"

#include "core/Format.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Only the first character is raised; an empty string comes back unchanged.
QString capitalised(QString s) {
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}
} // namespace

MonthCalendar::MonthCalendar(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* bar = new QHBoxLayout;
    auto* prev = new QToolButton(this);
    prev->setArrowType(Qt::LeftArrow);
    prev->setToolTip(QStringLiteral("Előző hónap"));
    auto* next = new QToolButton(this);
    next->setArrowType(Qt::RightArrow);
    next->setToolTip(QStringLiteral("Következő hónap"));
    // The arrows take no focus, so clicking them leaves the focus on the calendar, which is this
    // widget's focus proxy.
    for (QToolButton* b : {prev, next})
        b->setFocusPolicy(Qt::NoFocus);
    title_ = new QLabel(this);
    // The title's text is data, so the language files leave it alone.
    MarkLiveText(title_);
    title_->setObjectName(QStringLiteral("lblHonap"));
    title_->setAlignment(Qt::AlignCenter);
    QFont f = title_->font();
    f.setBold(true);
    title_->setFont(f);
    bar->addWidget(prev);
    bar->addWidget(title_, 1);
    bar->addWidget(next);
    v->addLayout(bar);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("naptar"));
    calendar_->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    // The calendar's own navigation bar is hidden because the bar above replaces it.
    calendar_->setNavigationBarVisible(false);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);
    v->addWidget(calendar_);
    setFocusProxy(calendar_);

    connect(prev, &QToolButton::clicked, calendar_, &QCalendarWidget::showPreviousMonth);
    connect(next, &QToolButton::clicked, calendar_, &QCalendarWidget::showNextMonth);
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this] { updateTitle(); });
    connect(calendar_, &QCalendarWidget::activated, this, &MonthCalendar::activated);
    updateTitle();
}

QDate MonthCalendar::selectedDate() const {
    return calendar_->selectedDate();
}

void MonthCalendar::setSelectedDate(const QDate& d) {
    calendar_->setSelectedDate(d);
    // The page is turned to the date's month explicitly, and the title is rewritten at once.
    calendar_->setCurrentPage(d.year(), d.month());
    updateTitle();
}

void MonthCalendar::updateTitle() {
    // Example: a shown year of 2011 and month 1 give "2011. " followed by that month's name with
    // its first letter raised.
    title_->setText(QStringLiteral("%1. %2")
                        .arg(calendar_->yearShown())
                        .arg(capitalised(HungarianMonthName(calendar_->monthShown()))));
}
