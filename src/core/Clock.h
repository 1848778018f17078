#pragma once

#include <QDateTime>

// "Today" and "now" of the program. Tests fix it to a chosen moment.
class Clock {
public:
    QDateTime now() const { return fixed_.isValid() ? fixed_ : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
    QTime time() const { return now().time(); }

    void setFixed(const QDateTime& moment) { fixed_ = moment; }

private:
    QDateTime fixed_;
};
