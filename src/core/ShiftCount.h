#pragma once

#include <algorithm>

// Shifts per day the date-and-shift dialog offers: one radio button each, so
// the count stays small enough for the dialog to fit the till's screen.
inline constexpr int kMaxShiftsPerDay = 10;

// A shift count from the settings file or a window, within 1 and the maximum.
inline int BoundedShiftCount(int count) {
    return std::clamp(count, 1, kMaxShiftsPerDay);
}
