#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs act on the next modal window that shows up (other than the one given),
// from the event loop of the modal window that is running then.
inline void OnNextModal(std::function<void(QWidget*)> act, QWidget* other = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, other] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == other || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // Keyboard shortcuts reach only the active window.
        QApplication::setActiveWindow(w);
        act(w);
    });
    timer->start();
}
