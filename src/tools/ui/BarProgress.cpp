/*
 * Shows a Progress run on a QProgressBar. start sets the range and shows the bar, step moves it
 * only about every hundredth of the range, and finish resets it. Each visible update runs pending
 * events, so a click on the stop button can set the flag that stopRequested returns. The button is
 * enabled and connected only while the object lives.
 */
#include "tools/ui/BarProgress.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProgressBar>

BarProgress::BarProgress(QProgressBar* bar, QAbstractButton* stopButton, bool hideWhenDone)
    : bar_(bar), stopButton_(stopButton), hideWhenDone_(hideWhenDone) {
    if (stopButton_) {
        QObject::connect(stopButton_, &QAbstractButton::clicked, bar_, [this] { stop_ = true; });
        stopButton_->setEnabled(true);
    }
}

BarProgress::~BarProgress() {
    if (stopButton_) {
        stopButton_->setEnabled(false);
        QObject::disconnect(stopButton_, &QAbstractButton::clicked, bar_, nullptr);
    }
}

void BarProgress::start(int maximum) {
    if (!bar_)
        return;
    bar_->setRange(0, std::max(maximum, 0));
    bar_->setValue(0);
    bar_->show();
    QCoreApplication::processEvents();
}

void BarProgress::step(int value) {
    if (!bar_)
        return;
    // Repaint about a hundred times over the work, not at every row.
    const int max = bar_->maximum();
    // With maximum 5000 the stride is 50. Since lastShown_ starts at -1, the bar moves at 49, 99,
    // 149 and so on, and at 5000 itself. Below 100 the stride is 1 and every step shows.
    const int stride = std::max(1, max / 100);
    if (value == max || value - lastShown_ >= stride) {
        lastShown_ = value;
        bar_->setValue(std::min(value, max));
        QCoreApplication::processEvents();
    }
}

void BarProgress::finish() {
    if (stopButton_)
        stopButton_->setEnabled(false);
    if (!bar_)
        return;
    bar_->setValue(0);
    if (hideWhenDone_)
        bar_->hide();
}
