/*
 * Turns each mouse-wheel event into an arrow-key press and release sent to the focused widget, and
 * swallows the wheel event; with nothing focused, the event passes on unchanged.
 */
#include "service/ui/WheelToArrows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

bool WheelToArrows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        QWidget* target = QApplication::focusWidget();
        if (target) {
            const auto* we = static_cast<QWheelEvent*>(event);
            // A zero vertical delta, as from a purely sideways scroll, counts as Down.
            const int key = we->angleDelta().y() <= 0 ? Qt::Key_Down : Qt::Key_Up;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
