/*
 * A widget that draws the tables' saved places scaled into the area below a hint strip, each table
 * as a rounded box of stacked text lines. layout() works out one scale and offset from the
 * bounding box of all places; painting, hit testing and tableRect all map places through drawnRect
 * with it, so they agree. current_ indexes tables_; setCurrentIndex is the path that emits
 * currentTableChanged, while a click, Enter, Return or Space emits tableOpened. setNow repaints
 * only when the minute changes.
 */
#include "service/ui/FloorPlanView.h"

#include "core/Format.h"
#include "core/ui/LaidOutText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int kMargin = 12;
// Height reserved at the top for the hint line, kept out of the area the plan is scaled into.
constexpr int kHintHeight = 28;
// Boxes grow to at most twice the size they were placed at.
constexpr double kLargestScale = 2.0;
const QColor kFreeColor(250, 248, 242);
const QColor kFloorColor(238, 234, 224);

QString amountText(double v) {
    return FormatNumber(v, QStringLiteral("### ### ##0")) + QStringLiteral(" Ft");
}

} // namespace

FloorPlanView::FloorPlanView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("floorPlan"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole widget with the floor colour, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FloorPlanView::setTables(std::vector<FloorTable> tables) {
    // The current table is remembered by its asztal before the list is replaced. If it is gone the
    // first table becomes current, and with no tables current_ stays -1; no signal is emitted
    // either way.
    const int keep = currentTable();
    tables_ = std::move(tables);
    ArrangeUnplaced(tables_);
    current_ = -1;
    if (!setCurrentTable(keep) && !tables_.empty())
        current_ = 0;
    update();
}

void FloorPlanView::setNow(const QTime& now) {
    // The minutes change once a minute; nothing else needs a repaint.
    const bool newMinute = !now_.isValid() || now.minute() != now_.minute();
    now_ = now;
    if (newMinute)
        update();
}

int FloorPlanView::currentTable() const {
    return current_ >= 0 && current_ < int(tables_.size()) ? tables_[size_t(current_)].board.asztal
                                                           : 0;
}

// Unlike setCurrentIndex this emits no currentTableChanged; an unknown asztal returns false and
// leaves the current table as it was.
bool FloorPlanView::setCurrentTable(int asztal) {
    for (size_t i = 0; i < tables_.size(); ++i) {
        if (tables_[i].board.asztal == asztal) {
            if (current_ != int(i)) {
                current_ = int(i);
                update();
            }
            return true;
        }
    }
    return false;
}

void FloorPlanView::setCurrentIndex(int index) {
    // Out-of-range indices, such as -1 from NeighbourTable, and the current index are ignored, so
    // no signal is sent.
    if (index < 0 || index >= int(tables_.size()) || index == current_)
        return;
    current_ = index;
    update();
    emit currentTableChanged(currentTable());
}

FloorPlanView::Layout FloorPlanView::layout() const {
    Layout l;
    if (tables_.empty())
        return l;
    // The plan's extent is the union of all places, so an empty or offset corner of the saved plan
    // is not drawn.
    QRect box = tables_.front().place;
    for (const FloorTable& t : tables_)
        box = box.united(t.place);
    // The max(1, ...) guards keep the scale positive on a tiny widget and avoid dividing by zero
    // for a zero-sized box.
    const double w = std::max(1, width() - 2 * kMargin);
    const double h = std::max(1, height() - 2 * kMargin - kHintHeight);
    // For an 800 by 600 view, w = 776 and h = 548; a 400 by 200 box gives min(1.94, 2.74, 2) =
    // 1.94. The plan then fills 776 by 388 and sits 80 pixels lower to centre it vertically.
    l.scale =
        std::min({w / std::max(1, box.width()), h / std::max(1, box.height()), kLargestScale});
    // The plan sits in the middle of the free room.
    const double usedW = box.width() * l.scale;
    const double usedH = box.height() * l.scale;
    l.offset = QPointF(kMargin + (w - usedW) / 2 - box.x() * l.scale,
                       kHintHeight + kMargin + (h - usedH) / 2 - box.y() * l.scale);
    return l;
}

QRect FloorPlanView::drawnRect(const QRect& place, const Layout& l) const {
    // The scaled rectangle is rounded out to whole pixels, then shrunk 2 pixels on each side so
    // touching tables keep a visible gap.
    return QRectF(place.x() * l.scale + l.offset.x(), place.y() * l.scale + l.offset.y(),
                  place.width() * l.scale, place.height() * l.scale)
        .toAlignedRect()
        .adjusted(2, 2, -2, -2);
}

QRect FloorPlanView::tableRect(int asztal) const {
    const Layout l = layout();
    for (const FloorTable& t : tables_)
        if (t.board.asztal == asztal)
            return drawnRect(t.place, l);
    return {};
}

int FloorPlanView::indexAt(const QPoint& pos) const {
    const Layout l = layout();
    // The last drawn is on top.
    for (int i = int(tables_.size()) - 1; i >= 0; --i)
        if (drawnRect(tables_[size_t(i)].place, l).contains(pos))
            return i;
    return -1;
}

void FloorPlanView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kFloorColor);
    QFont hintFont = font();
    p.setFont(hintFont);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(kMargin, 4, width() - 2 * kMargin, kHintHeight - 4),
               Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Asztaltérkép – F10: asztallista · nyilak: másik asztal · Enter vagy "
                              "érintés: asztal megnyitása"));
    if (tables_.empty()) {
        p.drawText(rect(), Qt::AlignCenter,
                   QStringLiteral("Nincs asztal. Az asztalokat a Törzsadatok › Asztalok "
                                  "ablakban lehet felvenni."));
        return;
    }
    const Layout l = layout();
    for (int i = 0; i < int(tables_.size()); ++i)
        if (i != current_)
            paintTable(p, tables_[size_t(i)], drawnRect(tables_[size_t(i)].place, l), false);
    // The current table on top of any it overlaps.
    if (current_ >= 0)
        paintTable(p, tables_[size_t(current_)], drawnRect(tables_[size_t(current_)].place, l),
                   true);
}

void FloorPlanView::paintTable(QPainter& p, const FloorTable& t, const QRect& r,
                               bool current) const {
    // An invalid colour from BoardRowColor means the table has no state colour, and the free
    // colour is used.
    QColor fill = BoardRowColor(t.board, false);
    if (!fill.isValid())
        fill = kFreeColor;
    QPainterPath path;
    path.addRoundedRect(QRectF(r), 6, 6);
    p.fillPath(path, fill);
    p.setPen(current ? QPen(kSelectedRowColor, 5) : QPen(QColor(120, 110, 95), 1.5));
    p.drawPath(path);

    // Lines from top to bottom: name, waiter, open total, minutes. The font
    // follows the view's (the font size setting) and shrinks to the box.
    QStringList lines = {t.board.nev};
    if (!t.board.pincerNev.isEmpty())
        lines << t.board.pincerNev;
    if (t.openLines > 0) {
        lines << amountText(t.openTotal);
        if (t.firstOpen.isValid())
            lines << QStringLiteral("%1 perce").arg(MinutesSince(t.firstOpen, now_));
    }
    const QRect inner = r.adjusted(6, 4, -6, -4);
    const QFont f = font();
    // Font size: base is the view's pixel size plus 2, at least 10, capped by what fits. An inner
    // height of 60 with 4 lines gives 60 / 4 - 3 = 12 px and a 15 px line, which fits. A height of
    // 40 gives 7, raised to 8, so 4 lines need 44; the last is dropped, leaving 3.
    const int base = std::max(QFontInfo(f).pixelSize() + 2, 10);
    const int px = std::max(8, std::min(base, inner.height() / int(lines.size()) - 3));
    // Lines that still do not fit are left out from the bottom, the name last.
    const int lineHeight = px + 3;
    while (lines.size() > 1 && int(lines.size()) * lineHeight > inner.height())
        lines.removeLast();
    p.setPen(Qt::black);
    int y = inner.top();
    for (int i = 0; i < lines.size(); ++i) {
        QFont lf = f;
        lf.setPixelSize(px);
        lf.setBold(i == 0);
        // The plan is repainted with the same texts on every refresh: their
        // elided forms and layouts are kept.
        DrawLaidOutText(&p, QRect(inner.left(), y, inner.width(), lineHeight), lf,
                        Qt::AlignLeft | Qt::AlignVCenter, ElidedText(lf, lines[i], inner.width()));
        y += lineHeight;
    }
}

void FloorPlanView::mousePressEvent(QMouseEvent* event) {
    // A press outside any box goes to QWidget. A hit takes focus, selects the table (signalling
    // only if it changed) and always opens it.
    const int i = indexAt(event->position().toPoint());
    if (i < 0)
        return QWidget::mousePressEvent(event);
    setFocus();
    setCurrentIndex(i);
    emit tableOpened(currentTable());
}

void FloorPlanView::keyPressEvent(QKeyEvent* event) {
    // The places are in the same order as tables_, so the index NeighbourTable returns can go
    // straight to setCurrentIndex.
    std::vector<QRect> places;
    places.reserve(tables_.size());
    for (const FloorTable& t : tables_)
        places.push_back(t.place);
    auto move = [&](FloorDirection d) { setCurrentIndex(NeighbourTable(places, current_, d)); };
    switch (event->key()) {
    case Qt::Key_Left:
        move(FloorDirection::Left);
        return;
    case Qt::Key_Right:
        move(FloorDirection::Right);
        return;
    case Qt::Key_Up:
        move(FloorDirection::Up);
        return;
    case Qt::Key_Down:
        move(FloorDirection::Down);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // currentTable() is 0 when there is no table, and nothing is opened then.
        if (currentTable() != 0)
            emit tableOpened(currentTable());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool FloorPlanView::focusNextPrevChild(bool) {
    // Tab stays on the plan (the arrows move; F10 goes back to the list).
    return false;
}
