#include "ModalDriver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

void OnNextModal(std::function<void(QWidget*)> act, QWidget* other) {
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

void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
