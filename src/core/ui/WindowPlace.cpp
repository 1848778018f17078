#include "core/ui/WindowPlace.h"

#include "core/WindowPlaces.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace {

QRect workAreaOf(const QWidget* w) {
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The frame around the inside of a window, as far as it is known yet.
QMargins frameOf(const QWidget* w) {
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

QSize insideSize(const QWidget* w) {
    return w->isVisible() || w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
}

// Puts the window's frame at the given place, inside the work area: the
// stored places are frame places, read and written as the same thing so that
// a window shown and closed again stays where it was.
const char* const kPlacedFrame = "zoPlacedFrame";
const char* const kPlacedInside = "zoPlacedInside";

void placeFrame(QWidget* w, QRect frame, const QMargins& m) {
    const QRect area = workAreaOf(w);
    frame = ClampToWorkArea(frame, area.x() + area.width(), area.y() + area.height());
    w->resize(frame.size().shrunkBy(m));
    w->move(frame.topLeft());
    // A window that already exists when it is placed (placed from its show
    // event) may get its frame from the window manager only later, around an
    // inside that stays where it is: its frame then sits a little up and left
    // of the place. Remembering what was placed keeps the stored place from
    // creeping by the frame at every opening.
    w->setProperty(kPlacedFrame, frame.topLeft());
    w->setProperty(kPlacedInside, w->geometry().topLeft());
}

QRect centred(const QWidget* w, const QSize& frameSize) {
    QRect r(QPoint(), frameSize);
    r.moveCenter(workAreaOf(w).center());
    return r;
}

// Restores the place of its window at the first show and stores it at every
// hide the program asks for (not one the window system makes, as when the
// window is minimised).
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* w, const QString& settingsFile, const QString& section, PlaceKind kind)
        : QObject(w), window_(w), file_(settingsFile), section_(section), kind_(kind) {
        w->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->spontaneous())
            return false;
        if (event->type() == QEvent::Show && !placed_) {
            placed_ = true;
            if (kind_ == PlaceKind::Rect)
                RestoreWindowRect(window_, file_, section_);
            else
                RestoreWindowPos(window_, file_, section_);
        } else if (event->type() == QEvent::Hide && placed_) {
            if (kind_ == PlaceKind::Rect)
                StoreWindowRect(window_, file_, section_);
            else
                StoreWindowPos(window_, file_, section_);
        }
        return false;
    }

private:
    QWidget* window_;
    QString file_;
    QString section_;
    PlaceKind kind_;
    bool placed_ = false;
};

} // namespace

void KeepWindowPlace(QWidget* w, const QString& settingsFile, const QString& section,
                     PlaceKind kind) {
    if (!settingsFile.isEmpty())
        new PlaceKeeper(w, settingsFile, section, kind);
}

void RestoreWindowPos(QWidget* w, const QString& settingsFile, const QString& section) {
    // A place saved on a larger or another screen must not leave the window
    // out of sight: it is moved back into the work area, its size kept. A
    // window without a stored place opens in the middle of the screen.
    const QMargins m = frameOf(w);
    const QSize frameSize = insideSize(w).grownBy(m);
    const QRect frame = HasWindowPlace(settingsFile, section)
                            ? QRect(LoadWindowPos(settingsFile, section), frameSize)
                            : centred(w, frameSize);
    placeFrame(w, frame, m);
}

void RestoreWindowRect(QWidget* w, const QString& settingsFile, const QString& section) {
    const QMargins m = frameOf(w);
    const QSize design = insideSize(w);
    if (!HasWindowPlace(settingsFile, section)) {
        placeFrame(w, centred(w, design.grownBy(m)), m);
        return;
    }
    // Read unclamped (an area that holds anything); the frame is clamped below.
    const QRect stored = LoadWindowRect(settingsFile, section, design.width(), design.height(),
                                        QRect(-100000, -100000, 200000, 200000));
    placeFrame(w, QRect(stored.topLeft(), stored.size().grownBy(m)), m);
}

QPoint FramePlace(const QWidget* w) {
    const QVariant placed = w->property(kPlacedFrame);
    if (placed.isValid() && w->geometry().topLeft() == w->property(kPlacedInside).toPoint())
        return placed.toPoint(); // not moved since it was placed
    return w->frameGeometry().topLeft();
}

void StoreWindowPos(const QWidget* w, const QString& settingsFile, const QString& section) {
    const QPoint p = FramePlace(w);
    SaveWindowPos(settingsFile, section, p.x(), p.y());
}

void StoreWindowRect(const QWidget* w, const QString& settingsFile, const QString& section) {
    SaveWindowRect(settingsFile, section, QRect(FramePlace(w), w->size()));
}

void FillWorkArea(QWidget* w) {
    const QMargins m = frameOf(w);
    const QRect area = workAreaOf(w);
    w->resize(area.size().shrunkBy(m));
    w->move(area.topLeft());
    // With a window manager the frame is known only later; maximised, the
    // window keeps to the work area whatever its frame.
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
}
