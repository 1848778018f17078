#pragma once

#include <QDate>

// State of the main window that flows read and change.
struct MainState {
    QDate BusinessDate;
    int CurrentShift = 1;
    bool DayClosed = false;
    bool StartFailed = false;
    int LastBillNo = -1;
    bool LinesLocked = false;
};
