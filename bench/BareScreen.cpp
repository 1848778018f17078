#include "BareScreen.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kRow = 44;

QFont font(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Segoe UI"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QString money(double v) {
    return QLocale().toString(v, 'f', 0);
}

} // namespace

void PaintBareBoard(QImage& image, const std::vector<BareBoardRow>& board, int currentTable,
                    const std::vector<BareLine>& lines, double total,
                    const std::vector<std::pair<QString, double>>& groups) {
    QPainter p(&image);
    const int w = image.width();
    const int h = image.height();
    p.fillRect(image.rect(), Qt::white);
    // Title strip.
    p.fillRect(0, 0, w, 24, QColor(0, 128, 192));
    p.setPen(Qt::white);
    p.setFont(font(15, true));
    p.drawText(QRect(4, 0, w - 8, 24), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral(" Nyitott"));
    p.drawText(QRect(4, 0, w - 8, 24), Qt::AlignCenter, QStringLiteral("1. műszak"));
    // The board: the rows that fit, two columns each.
    const int boardW = 309;
    const QFont rowFont = font(27);
    p.setFont(rowFont);
    int y = 60;
    for (const BareBoardRow& r : board) {
        if (y > h)
            break;
        const bool current = r.asztal == currentTable;
        const QColor bg = current       ? QColor(0, 128, 192)
                          : r.payAtOnce ? QColor(150, 200, 237)
                          : r.occupied  ? QColor(255, 128, 128)
                                        : QColor(Qt::white);
        p.fillRect(8, y, boardW - 16, kRow, bg);
        p.setPen(current ? Qt::white : Qt::black);
        p.drawText(QRect(10, y, boardW / 2 - 12, kRow), Qt::AlignVCenter, r.name);
        p.drawText(QRect(boardW / 2, y, boardW / 2 - 10, kRow), Qt::AlignVCenter, r.waiter);
        if (r.ready)
            p.fillRect(boardW - 16, y + 4, 6, kRow - 8, QColor(0, 128, 0));
        y += kRow;
    }
    // The order view: two lines a row, the amount on the right.
    const int left = boardW + 4;
    const int right = w - 285;
    const QFont small = font(16);
    y = 30;
    for (const BareLine& l : lines) {
        if (y > h)
            break;
        p.setPen(Qt::black);
        p.setFont(rowFont);
        p.drawText(QRect(left, y, right - left - 120, kRow / 2 + 8), Qt::AlignLeft, l.item);
        p.drawText(QRect(right - 120, y, 116, kRow), Qt::AlignRight | Qt::AlignVCenter,
                   money(l.price * l.qty));
        p.setFont(small);
        p.drawText(QRect(left, y + kRow / 2 + 4, right - left, kRow / 2), Qt::AlignLeft,
                   QStringLiteral("%1 x %2.-  (%3)")
                       .arg(QLocale().toString(double(l.qty), 'f', 2), money(l.price),
                            l.recorded.toString(QStringLiteral("hh:mm"))));
        if (l.ready)
            p.fillRect(right - 8, y + 4, 6, kRow - 8, QColor(0, 128, 0));
        y += kRow;
    }
    // The side: the total and the groups.
    p.setPen(Qt::black);
    p.setFont(font(30, true));
    p.drawRect(right + 8, 160, 260, 56);
    p.drawText(QRect(right + 8, 160, 260, 56), Qt::AlignCenter, money(total));
    p.setFont(small);
    y = h - 180;
    for (const auto& [group, amount] : groups) {
        p.drawText(QRect(right + 8, y, 130, 24), Qt::AlignVCenter, group);
        p.drawText(QRect(right + 138, y, 130, 24), Qt::AlignVCenter | Qt::AlignRight,
                   money(amount));
        y += 24;
    }
}

void PaintBareFloorPlan(QImage& image, const std::vector<BareFloorTable>& tables,
                        const QTime& now) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(240, 240, 240));
    QRect all;
    for (const BareFloorTable& t : tables)
        all = all.united(t.place);
    if (all.isEmpty())
        return;
    const double k = std::min(double(image.width() - 20) / all.width(),
                              double(image.height() - 20) / all.height());
    const QFont name = font(15, true);
    const QFont detail = font(12);
    for (const BareFloorTable& t : tables) {
        const QRectF r(10 + (t.place.x() - all.x()) * k, 10 + (t.place.y() - all.y()) * k,
                       t.place.width() * k, t.place.height() * k);
        p.setPen(Qt::black);
        p.setBrush(t.occupied ? QColor(255, 128, 128) : QColor(Qt::white));
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 6, 6);
        p.setFont(name);
        p.drawText(r.adjusted(6, 4, -6, -4), Qt::AlignTop | Qt::AlignHCenter, t.name);
        if (t.openTotal != 0 || t.firstOpen.isValid()) {
            p.setFont(detail);
            const int minutes = t.firstOpen.isValid() ? t.firstOpen.secsTo(now) / 60 : 0;
            p.drawText(r.adjusted(6, 4, -6, -4), Qt::AlignBottom | Qt::AlignHCenter,
                       QStringLiteral("%1\n%2 Ft · %3 perc")
                           .arg(t.waiter, money(t.openTotal))
                           .arg(minutes));
        }
    }
}
