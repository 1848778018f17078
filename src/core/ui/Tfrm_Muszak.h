#pragma once

#include "core/ui/InputDialog.h"

#include <QDate>

class QButtonGroup;
class MonthCalendar;

// AskDayAndShift: a calendar and one radio entry per shift.
class Tfrm_Muszak : public InputDialog {
public:
    Tfrm_Muszak(QtDialogs& ui, const QDate& day, int shift, int shiftCount);
    QDate day() const;
    // The chosen shift (from 1), or 0 when none is chosen.
    int shift() const;

private:
    MonthCalendar* calendar_;
    QButtonGroup* shifts_;
};
