#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window the test waits for that never shows is a failure, not a hang.
constexpr qint64 kModalDeadlineMs = 30000;

} // namespace

void OnNextModal(std::function<void(QWidget*)> act, QWidget* other) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, act, other, started] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == other || !w->isVisible()) {
            if (started->elapsed() > kModalDeadlineMs) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no modal window showed up within " << kModalDeadlineMs << " ms";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        // Keyboard shortcuts reach only the active window.
        QApplication::setActiveWindow(w);
        const QPointer<QWidget> shown(w);
        act(w);
        // A window its action left open (a refused OK, say) would hold the test
        // for good: it fails and is closed after the deadline instead.
        if (shown && shown->isVisible())
            QTimer::singleShot(kModalDeadlineMs, [shown] {
                if (!shown || !shown->isVisible() || QApplication::activeModalWidget() != shown)
                    return;
                ADD_FAILURE() << "the modal window was still open " << kModalDeadlineMs
                              << " ms after the test's action";
                if (auto* dialog = qobject_cast<QDialog*>(shown.data()))
                    dialog->reject();
                else
                    shown->close();
            });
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
