/*
 * Borderless logo window that stays over everything and takes no focus or clicks. It waits one
 * second, then fades out and deletes itself. showEvent centres it and arms the fade timer,
 * fadeStep lowers the opacity until the window closes, and paintEvent draws the rounded plate with
 * its two texts.
 */
#include "app/ui/SplashWindow.h"

#include "core/Version.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>

Tfrm_Logo::Tfrm_Logo()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                           Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("frm_Logo"));
    // Deleted on close, so ShowSplash can create it with new and keep no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(600, 200);
    // Only the plate is the window, also where the desktop has no compositor.
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 28, 28);
    setMask(QRegion(plate.toFillPolygon().toPolygon()));
    fade_ = new QTimer(this);
    fade_->setInterval(21);
    connect(fade_, &QTimer::timeout, this, &Tfrm_Logo::fadeStep);
}

void Tfrm_Logo::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - QPoint(width() / 2, height() / 2));
    setWindowOpacity(1.0);
    // The fade starts one second after showing. Because fade_ is the context object, the call is
    // dropped if the window is already gone.
    QTimer::singleShot(1000, fade_, qOverload<>(&QTimer::start));
}

void Tfrm_Logo::fadeStep() {
    alpha_ -= 10;
    // Starting from 255 in steps of 10, the 23rd step reaches 25, the first value at or below 33.
    // The fade therefore lasts about 23 × 21 ms, roughly half a second.
    if (alpha_ <= 33) {
        fade_->stop();
        close();
        return;
    }
    setWindowOpacity(alpha_ / 255.0);
}

void Tfrm_Logo::paintEvent(QPaintEvent*) {
    // The logo: a rounded plate; what lies outside it stays transparent.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 2 pixels so the 3-pixel outline stays inside the mask.
    const QRectF plate = QRectF(rect()).adjusted(2, 2, -2, -2);
    QLinearGradient g(plate.topLeft(), plate.bottomRight());
    g.setColorAt(0, QColor(0, 96, 150));
    g.setColorAt(1, QColor(0, 150, 200));
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(g);
    p.drawRoundedRect(plate, 28, 28);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(72);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(plate.adjusted(0, 10, 0, -60), Qt::AlignCenter, QStringLiteral("Zelmo.One"));
    f.setBold(false);
    f.setPixelSize(20);
    p.setFont(f);
    p.setPen(QColor(225, 240, 250));
    p.drawText(plate.adjusted(0, 120, 0, -20), Qt::AlignCenter,
               QStringLiteral("V") + ProgramVersion() +
                   QStringLiteral("  ·  éttermi és szállodai pénztárprogram"));
}

void ShowSplash() {
    auto* logo = new Tfrm_Logo;
    logo->show();
}
