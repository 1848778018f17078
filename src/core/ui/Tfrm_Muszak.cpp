/*
 * Builds a dialog that asks for a day on a month calendar and a shift chosen from radio buttons
 * numbered from 1. The caller constructs it, runs it, then reads day() and shift(). Activating a
 * date on the calendar accepts the dialog straight away, just like the OK button. Each button's id
 * is its shift number, so shift() passes the group's checked id through unchanged.
 */
#include "core/ui/Tfrm_Muszak.h"

#include "core/ShiftCount.h"
#include "core/ui/MonthCalendar.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrm_Muszak::Tfrm_Muszak(QtDialogs& ui, const QDate& day, int shift, int shiftCount)
    : InputDialog(ui, QStringLiteral("frm_Muszak"), QStringLiteral("Dátum, műszak megadása")) {
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    calendar_ = new MonthCalendar(this);
    // An invalid day, such as a default-constructed QDate, falls back to today's date.
    calendar_->setSelectedDate(day.isValid() ? day : QDate::currentDate());
    connect(calendar_, &MonthCalendar::activated, this, [this] { accept(); });
    h->addWidget(calendar_, 1);

    auto* box = new QGroupBox(QStringLiteral("műszak"), this);
    box->setObjectName(QStringLiteral("gbMuszak"));
    auto* bv = new QVBoxLayout(box);
    shifts_ = new QButtonGroup(this);
    // BoundedShiftCount sets how many buttons are made. Ids run from 1 to count, matching the
    // numbers in the captions.
    const int count = BoundedShiftCount(shiftCount);
    for (int i = 1; i <= count; ++i) {
        auto* r = new QRadioButton(QStringLiteral("%1. műszak").arg(i), box);
        shifts_->addButton(r, i);
        bv->addWidget(r);
    }
    bv->addStretch(1);
    // A shift of 0 or less leaves every button unchecked. A shift above the count checks the last
    // button: for example, shift 5 with 3 shifts checks "3. műszak".
    if (shift > 0)
        shifts_->button(qMin(shift, count))->setChecked(true);
    h->addWidget(box);
    v->addLayout(h);
    v->addSpacing(6);
    v->addWidget(makeButtons(true));
    calendar_->setFocus();
}

QDate Tfrm_Muszak::day() const {
    return calendar_->selectedDate();
}

int Tfrm_Muszak::shift() const {
    // checkedId() is -1 when no button is checked, and qMax turns that into 0.
    return qMax(0, shifts_->checkedId());
}
