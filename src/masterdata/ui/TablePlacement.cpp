/*
 * Shows every table as a box on a painted floor. A box is moved by dragging it and resized by
 * dragging the grip at its corner, and all places are written back when the dialog finishes. The
 * boxes are children of the floor and each grip is a child of its box. So places reads only the
 * floor's direct TableBox children, and each box's geometry becomes its stored left, top, width
 * and height.
 */
#include "masterdata/ui/TablePlacement.h"
#include "core/ui/LiveText.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"
#include "masterdata/ui/MasterLists.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Shared by the box captions and the grips.
QFont panelFont() {
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPointSize(11);
    return f;
}

// The floor under the boxes: a light surface with a faint grid.
class Floor : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Draws grid lines every 20 pixels; for example, a floor 900 pixels wide gets vertical lines
    // at 0, 20, … 880.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(238, 234, 224));
        p.setPen(QColor(226, 221, 208));
        for (int x = 0; x < width(); x += 20)
            p.drawLine(x, 0, x, height());
        for (int y = 0; y < height(); y += 20)
            p.drawLine(0, y, width(), y);
    }
};

} // namespace

TableBox::TableBox(const TablePlace& place, QWidget* parent) : QFrame(parent) {
    // The key is kept in the object name and in the "tag" property, which key() reads back.
    setObjectName(QStringLiteral("p%1").arg(place.asztal));
    setProperty("tag", place.asztal);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(250, 248, 242));
    setPalette(pal);
    setGeometry(place.l, place.t, place.w, place.h);
    setCursor(Qt::SizeAllCursor);
    auto* caption = new QLabel(place.name, this);
    MarkLiveText(caption);
    caption->setFont(panelFont());
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    // The caption lets mouse presses through, so grabbing its text drags the box.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(caption);
    // The grip is created after setGeometry, so it starts at the box's bottom-right corner.
    new TableBoxGrip(place.asztal, this);
}

void TableBox::mousePressEvent(QMouseEvent* event) {
    // Any button brings the box in front of its siblings; only the left button starts a drag.
    raise();
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        pressGlobal_ = event->globalPosition().toPoint();
        startPos_ = pos();
    }
}

void TableBox::mouseMoveEvent(QMouseEvent* event) {
    // Global positions are used because the box's own coordinates move with it. For example, with
    // a press at global (500,300) and the box at (40,60), the mouse at (530,290) moves the box to
    // (70,50).
    if (dragging_)
        move(startPos_ + event->globalPosition().toPoint() - pressGlobal_);
}

void TableBox::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

TableBoxGrip::TableBoxGrip(int key, TableBox* panel) : QFrame(panel), panel_(panel) {
    setObjectName(QStringLiteral("pa%1").arg(key));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(205, 205, 200));
    setPalette(pal);
    setFont(panelFont());
    setToolTip(QStringLiteral("X"));
    setCursor(Qt::SizeFDiagCursor);
    setGeometry(panel->width() - 10, panel->height() - 10, 10, 10);
}

void TableBoxGrip::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawLine(3, 3, width() - 4, height() - 4);
    p.drawLine(width() - 4, 3, 3, height() - 4);
}

void TableBoxGrip::mousePressEvent(QMouseEvent* event) {
    raise();
    panel_->raise();
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        pressGlobal_ = event->globalPosition().toPoint();
        startPos_ = pos();
    }
}

void TableBoxGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    move(startPos_ + event->globalPosition().toPoint() - pressGlobal_);
    // The box is sized to end at the grip's bottom-right corner. For example, a 120x80 box has its
    // grip at (110,70); dragging 30 right and 20 down puts the grip at (140,90) and makes the box
    // 150x100.
    panel_->resize(x() + width(), y() + height());
}

void TableBoxGrip::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

Tfrm_Elhelyez::Tfrm_Elhelyez(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("Tfrm_Elhelyez"));
    setWindowTitle(QStringLiteral("Elhelyezés"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    ApplyFontSize(app, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    floor_ = new Floor(this);
    floor_->setObjectName(QStringLiteral("floor"));
    l->addWidget(floor_, 1);
    auto* hint = new QLabel(QStringLiteral("Az asztalokat egérrel húzza a helyükre; a jobb alsó "
                                           "sarokban lévő jellel méretezheti őket. A helyek "
                                           "bezáráskor mentődnek."),
                            this);
    hint->setContentsMargins(8, 4, 8, 4);
    l->addWidget(hint);
    for (const TablePlace& p : LoadTablePlaces(app.db))
        new TableBox(p, floor_);
    resize(900, 620);
}

std::vector<TablePlace> Tfrm_Elhelyez::places() const {
    std::vector<TablePlace> out;
    // The lookup takes only direct children, so nothing nested inside a box is counted.
    for (TableBox* p : floor_->findChildren<TableBox*>(Qt::FindDirectChildrenOnly)) {
        TablePlace t;
        t.asztal = p->key();
        t.l = p->x();
        t.t = p->y();
        t.w = p->width();
        t.h = p->height();
        out.push_back(t);
    }
    return out;
}

// QDialog sends accept, reject and closing the window through done, so the places are saved
// however the dialog closes. A save error is only shown, and the dialog closes anyway.
void Tfrm_Elhelyez::done(int result) {
    try {
        SaveTablePlaces(app_.db, places());
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
    QDialog::done(result);
}

void OpenTablePlacement(AppContext& app, QWidget* parent) {
    Tfrm_Elhelyez w(app, parent);
    // The window's place is kept under the "frm_Elhelyez" section, not under the object name.
    KeepWindowPlace(&w, app.paths.settingsFile, QStringLiteral("frm_Elhelyez"), PlaceKind::Rect);
    w.exec();
}
