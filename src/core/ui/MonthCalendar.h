#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLabel;

// A month calendar with the Hungarian month names written capitalised
// ("2011. Január") in its own navigation bar.
class MonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);
    QDate selectedDate() const;
    void setSelectedDate(const QDate& d);
    QCalendarWidget* calendar() const { return calendar_; }

signals:
    // Enter or a double click on a day.
    void activated(const QDate& d);

private:
    void updateTitle();
    QCalendarWidget* calendar_;
    QLabel* title_;
};
