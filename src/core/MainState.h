#pragma once

#include <QDate>
#include <QDateTime>

// State of the main window that flows read and change.
struct MainState {
    // Business date of the open day; invalid while no day and shift is open
    // (a start whose date was refused, until "Új nap létrehozás" opens one).
    QDate BusinessDate;
    int CurrentShift = 1;
    bool DayClosed = false;
    bool StartFailed = false;
    int LastBillNo = -1;
    bool LinesLocked = false;
    // Wrong waiter PINs in a row on this till since the last right one, and
    // when the PIN may be asked again.
    int FailedPins = 0;
    QDateTime PinRetryAt;

    bool HasOpenDay() const { return BusinessDate.isValid(); }
    // The day-group actions (orders, settlement, moves, day close) may run.
    bool DayActionsEnabled() const { return HasOpenDay() && !DayClosed; }
};
