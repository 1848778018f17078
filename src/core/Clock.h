#pragma once

#include <QDateTime>
#include <QThread>

// "Today" and "now" of the program. Tests fix it to a chosen moment.
class Clock {
public:
    QDateTime now() const { return fixed_.isValid() ? fixed_ : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
    QTime time() const { return now().time(); }

    void setFixed(const QDateTime& moment) { fixed_ = moment; }

    // Waits ms milliseconds; a fixed clock only adds them up (see waited()).
    void wait(int ms) {
        if (ms <= 0)
            return;
        waited_ += ms;
        if (!fixed_.isValid())
            QThread::msleep(ulong(ms));
    }
    qint64 waited() const { return waited_; }

private:
    QDateTime fixed_;
    qint64 waited_ = 0;
};
