#pragma once

#include <QString>

// What the version change and the maintenance show while they run: the status
// line, the main progress bar (one unit per step) and the small second bar of
// the debt balance recomputation. The window drives its widgets with it, the
// command line prints to the terminal, the tests record it.
class MaintenanceView {
public:
    virtual ~MaintenanceView() = default;
    // The status line; empty clears it.
    virtual void status(const QString& text) { (void)text; }
    // The main bar: work of `maximum` steps begins; `value` steps are done.
    virtual void start(int maximum) { (void)maximum; }
    virtual void step(int value) { (void)value; }
    // The second bar; maximum 0 hides it.
    virtual void subStep(int value, int maximum) {
        (void)value;
        (void)maximum;
    }
    // The work ended: the bar returns to 0 and the status line is cleared.
    virtual void finish() {}
};
