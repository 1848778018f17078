#include "core/ui/FlatScrollBarStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace {

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// A button or the slider: light on the left to a shade darker on the right,
// one solid column at a time (a column is a plain rectangle fill, which the
// raster engine does in place).
void fillPart(QPainter* p, const QRect& r, const QColor& window, bool sunken) {
    QColor light = window.lighter(106);
    QColor dark = window.lighter(101);
    if (sunken) {
        light = light.darker(110);
        dark = dark.darker(110);
    }
    const int n = r.width();
    for (int i = 0; i < n; ++i)
        p->fillRect(QRect(r.left() + i, r.top(), 1, r.height()),
                    mix(light, dark, n > 1 ? double(i) / (n - 1) : 0));
}

} // namespace

void FlatScrollBarStyle::drawComplexControl(ComplexControl control,
                                            const QStyleOptionComplex* option, QPainter* painter,
                                            const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || bar->orientation != Qt::Vertical ||
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A bar looks the same until its size, its slider, its state or its
    // colours change: it is drawn once into a picture, and every paint after
    // that copies the picture (a refreshed grid repaints its bar each time).
    // The groove covers the whole bar, so the picture is opaque and copied
    // without blending; a see-through palette is drawn in place.
    const QRect r = bar->rect;
    if (bar->palette.window().color().alpha() != 255 || r.isEmpty()) {
        drawFlatBar(bar, painter, widget);
        return;
    }
    const QRect slider = baseStyle()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const BarLook look{r.size(),
                       slider.top() - r.top(),
                       slider.height(),
                       uint(bar->state),
                       uint(bar->activeSubControls),
                       uint(bar->subControls),
                       bar->palette.cacheKey(),
                       ratio};
    auto found = pictures_.constFind(look);
    if (found == pictures_.constEnd()) {
        // A till shows a few grids of a few sizes; a long day's other looks
        // (a slider dragged along) are dropped now and then.
        if (pictures_.size() >= 64)
            pictures_.clear();
        QPixmap picture((QSizeF(r.size()) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        QPainter p(&picture);
        p.translate(-r.topLeft());
        drawFlatBar(bar, &p, widget);
        p.end();
        found = pictures_.insert(look, picture);
    }
    painter->drawPixmap(r.topLeft(), *found);
}

bool FlatScrollBarStyle::BarLook::operator==(const BarLook& o) const {
    return size == o.size && sliderTop == o.sliderTop && sliderHeight == o.sliderHeight &&
           state == o.state && active == o.active && parts == o.parts && palette == o.palette &&
           ratio == o.ratio;
}

size_t qHash(const FlatScrollBarStyle::BarLook& k, size_t seed) {
    return qHashMulti(seed, k.size.width(), k.size.height(), k.sliderTop, k.sliderHeight, k.state,
                      k.active, k.parts, k.palette);
}

void FlatScrollBarStyle::drawFlatBar(const QStyleOptionSlider* bar, QPainter* painter,
                                     const QWidget* widget) const {
    const QStyle* base = baseStyle();
    const QRect r = bar->rect;
    const QColor window = bar->palette.window().color();
    const QColor outline = window.darker(127);
    const QColor separator = window.darker(123);
    const auto rectOf = [&](SubControl sc) {
        return base->subControlRect(CC_ScrollBar, bar, sc, widget);
    };
    const auto pressed = [&](SubControl sc) {
        return (bar->state & State_Sunken) && (bar->activeSubControls & sc);
    };

    // The groove under everything, shaded along its inner edge.
    painter->fillRect(r, window.darker(104));
    painter->fillRect(QRect(r.left() + 1, r.top(), 1, r.height()), window.darker(108));

    // The slider with its outline (its top line sits on the button's
    // separator when the slider is at the top).
    const QRect slider = rectOf(SC_ScrollBarSlider);
    if (slider.isValid() && (bar->subControls & SC_ScrollBarSlider)) {
        fillPart(painter, slider.adjusted(1, 0, 0, -1), window, pressed(SC_ScrollBarSlider));
        painter->fillRect(QRect(r.left(), slider.top() - 1, r.width(), 1), outline);
        painter->fillRect(QRect(r.left(), slider.bottom(), r.width(), 1), outline);
    }

    // The buttons at both ends with their arrows, each parted from the
    // groove by a line.
    const auto button = [&](SubControl sc, PrimitiveElement arrow, bool atTop) {
        const QRect b = rectOf(sc);
        if (!b.isValid() || !(bar->subControls & sc))
            return;
        const QRect face = atTop ? b.adjusted(1, 0, 0, -1) : b.adjusted(1, 1, 0, 0);
        fillPart(painter, face, window, pressed(sc));
        painter->fillRect(QRect(b.left(), atTop ? b.bottom() : b.top(), b.width(), 1), separator);
        QStyleOption a(*bar);
        // The arrow where Fusion puts it: centred a pixel clear of the
        // outline and of the separator.
        a.rect = atTop ? b.adjusted(1, 0, -1, -2) : b.adjusted(1, 1, -1, -1);
        a.state &= ~State_Sunken;
        base->drawPrimitive(arrow, &a, painter, widget);
    };
    button(SC_ScrollBarSubLine, PE_IndicatorArrowUp, true);
    button(SC_ScrollBarAddLine, PE_IndicatorArrowDown, false);

    painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), outline);
}

void UseFlatScrollBar(QAbstractScrollArea* view) {
    static QPointer<FlatScrollBarStyle> shared;
    if (!shared) {
        shared = new FlatScrollBarStyle;
        shared->setParent(qApp);
    }
    view->verticalScrollBar()->setStyle(shared);
}
