/*
 * Paints two panels by hand onto a QImage with QPainter: the table board beside the current
 * table's order lines, bill total and group totals, and the floor plan with every table scaled to
 * fit. Both functions share the font and money helpers and the row height. Each opens its own
 * painter on the caller's image and fills the background before drawing. Positions are fixed pixel
 * offsets from the image's edges, so the caller sizes the image to match the panel being compared.
 */
#include "BareScreen.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace {

// Height in pixels of one board row and of one order line; both lists step down by it.
constexpr int kRow = 44;

// Sized in pixels, not points, so text takes the same room on the image whatever the screen's
// resolution; the sans-serif hint applies when the named family is missing.
QFont font(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Segoe UI"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Rounds to whole units with the current locale's digit grouping and adds no currency sign.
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
    // The fill covers whatever the image held, so the same image can be painted again.
    p.fillRect(image.rect(), Qt::white);
    // Title strip.
    p.fillRect(0, 0, w, 24, QColor(0, 128, 192));
    p.setPen(Qt::white);
    p.setFont(font(15, true));
    p.drawText(QRect(4, 0, w - 8, 24), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral(" Nyitott"));
    p.drawText(QRect(4, 0, w - 8, 24), Qt::AlignCenter, QStringLiteral("1. műszak"));
    // The frames of the name box, the board with its scroll bar and the
    // order view, and the logo.
    const int boardW = 309;
    // The board column is 309 pixels wide; the order view runs from just right of it to 285 pixels
    // short of the right edge, which leaves a side strip for the logo, the total and the groups.
    p.setPen(QColor(160, 160, 160));
    p.drawRect(8, 30, boardW - 16, 28);
    p.drawRect(8, 62, boardW - 16, h - 70);
    p.fillRect(boardW - 24, 63, 14, h - 72, QColor(235, 235, 235));
    p.fillRect(boardW - 22, 66, 10, 90, QColor(190, 190, 190));
    p.drawRect(boardW + 4, 28, w - 285 - boardW, h - 34);
    p.setBrush(QColor(0, 128, 192));
    p.drawEllipse(w - 200, 32, 120, 120);
    p.setBrush(Qt::NoBrush);
    // The board: the rows that fit; the name in bold over the waiter, the
    // state beside them.
    const QFont nameFont = font(17, true);
    const QFont waiterFont = font(14);
    const QFont stateFont = font(13);
    int y = 64;
    // Rows start at y 64 and the loop stops once a row would start below the image, so only rows
    // that show are drawn; the last one may be cut off by the bottom edge.
    for (const BareBoardRow& r : board) {
        if (y > h)
            break;
        // The colour is chosen in order: current, then pay-at-once, then occupied. A current
        // occupied table is therefore blue with white text, not red.
        const bool current = r.asztal == currentTable;
        const QColor bg = current       ? QColor(0, 128, 192)
                          : r.payAtOnce ? QColor(150, 200, 237)
                          : r.occupied  ? QColor(255, 128, 128)
                                        : QColor(Qt::white);
        p.fillRect(8, y, boardW - 24, kRow, bg);
        p.setPen(current ? Qt::white : Qt::black);
        p.setFont(nameFont);
        p.drawText(QRect(12, y + 2, boardW / 2 - 16, 20), Qt::AlignLeft, r.name);
        p.setFont(waiterFont);
        p.drawText(QRect(12, y + 22, boardW / 2 - 16, 20), Qt::AlignLeft, r.waiter);
        p.setFont(stateFont);
        p.drawText(QRect(boardW / 2, y, boardW / 2 - 24, kRow), Qt::AlignVCenter,
                   r.occupied ? QStringLiteral("foglalt") : QStringLiteral("szabad"));
        if (r.ready)
            p.fillRect(boardW - 30, y + 2, 12, 12, QColor(0, 128, 0));
        y += kRow;
    }
    // The order view: the item over its quantity, price and time; the amount
    // on the right.
    const int left = boardW + 6;
    const int right = w - 285;
    const QFont itemFont = font(17);
    const QFont lineFont = font(14);
    const QFont amountFont = font(15, true);
    y = 30;
    for (const BareLine& l : lines) {
        if (y > h)
            break;
        p.setPen(Qt::black);
        p.setFont(itemFont);
        p.drawText(QRect(left, y + 2, right - left - 130, 20), Qt::AlignLeft, l.item);
        p.setFont(lineFont);
        // The quantity has two decimals and the price is rounded: qty 2 at 1250 reads "2.00 x
        // 1,250.-" in an English locale, then the time as hh:mm.
        p.drawText(QRect(left, y + 22, right - left - 130, 20), Qt::AlignLeft,
                   QStringLiteral("%1 x %2.-  (%3)")
                       .arg(QLocale().toString(double(l.qty), 'f', 2), money(l.price),
                            l.recorded.toString(QStringLiteral("hh:mm"))));
        if (l.ready)
            p.drawText(QRect(left + 200, y + 22, 60, 20), Qt::AlignLeft, QStringLiteral("kész"));
        p.setFont(amountFont);
        // The amount is price times quantity, here 2500, right-aligned in the last 130 pixels.
        p.drawText(QRect(right - 130, y, 124, kRow), Qt::AlignRight | Qt::AlignVCenter,
                   money(l.price * l.qty));
        p.setPen(QColor(210, 210, 210));
        p.drawLine(left, y + kRow - 1, right, y + kRow - 1);
        y += kRow;
    }
    // The side: the total and the groups.
    p.setPen(Qt::black);
    const QFont small = font(13);
    p.setFont(font(30, true));
    p.drawRect(right + 8, 160, 260, 56);
    p.drawText(QRect(right + 8, 160, 260, 56), Qt::AlignCenter, money(total));
    p.setFont(small);
    // Group totals start 180 pixels above the bottom, 24 pixels apart.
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
    // A default QRect is null, and united() returns the other rectangle when one is null, so all
    // ends as the bounding box of every place.
    QRect all;
    for (const BareFloorTable& t : tables)
        all = all.united(t.place);
    // With no tables, or places of no area, only the background is painted; this also keeps the
    // divisions below off zero.
    if (all.isEmpty())
        return;
    // One factor for both axes keeps the plan's proportions, with 10 pixels free on every side:
    // for a 1000 by 600 image and a 1290 by 390 plan, k = min(980/1290, 580/390) ≈ 0.76.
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
        // The waiter, open total and minutes appear only for a table with an open amount or a
        // first open time.
        if (t.openTotal != 0 || t.firstOpen.isValid()) {
            p.setFont(detail);
            // Whole minutes, rounded down by integer division; 0 when there is no first time.
            const int minutes = t.firstOpen.isValid() ? t.firstOpen.secsTo(now) / 60 : 0;
            p.drawText(r.adjusted(6, 4, -6, -4), Qt::AlignBottom | Qt::AlignHCenter,
                       QStringLiteral("%1\n%2 Ft · %3 perc")
                           .arg(t.waiter, money(t.openTotal))
                           .arg(minutes));
        }
    }
}
