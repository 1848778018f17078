#include "app/ui/WindowPlace.h"

#include "app/WindowPlaces.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QRect workAreaOf(const QWidget* w) {
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}
} // namespace

void RestoreWindowPos(QWidget* w, const QString& settingsFile, const QString& section) {
    // A place saved on a larger or another screen must not leave the window
    // out of sight: it is moved back into the work area, its size kept.
    const QSize size = w->isVisible() ? w->frameGeometry().size() : w->sizeHint();
    const QRect area = workAreaOf(w);
    const QRect r = ClampToWorkArea(QRect(LoadWindowPos(settingsFile, section), size),
                                    area.x() + area.width(), area.y() + area.height());
    w->move(r.topLeft());
}

void RestoreWindowRect(QWidget* w, const QString& settingsFile, const QString& section) {
    const QRect r = LoadWindowRect(settingsFile, section, w->width(), w->height(), workAreaOf(w));
    w->resize(r.size());
    w->move(r.topLeft());
}

void StoreWindowPos(const QWidget* w, const QString& settingsFile, const QString& section) {
    SaveWindowPos(settingsFile, section, w->x(), w->y());
}

void StoreWindowRect(const QWidget* w, const QString& settingsFile, const QString& section) {
    SaveWindowRect(settingsFile, section, QRect(w->pos(), w->size()));
}
