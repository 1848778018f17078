#pragma once

#include "tools/Progress.h"

#include <QPointer>

class QAbstractButton;
class QProgressBar;

// Progress shown on a window's progress bar. While the work runs the window
// stays responsive (pending events run at every step) and an optional stop
// button asks the work to stop.
class BarProgress : public Progress {
public:
    BarProgress(QProgressBar* bar, QAbstractButton* stopButton = nullptr,
                bool hideWhenDone = false);
    ~BarProgress() override;

    void start(int maximum) override;
    void step(int value) override;
    bool stopRequested() override { return stop_; }
    void finish() override;

private:
    QPointer<QProgressBar> bar_;
    QPointer<QAbstractButton> stopButton_;
    bool hideWhenDone_;
    bool stop_ = false;
    int lastShown_ = -1;
};
